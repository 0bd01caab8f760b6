/*
 * Builds the Image Adjustment dialog and ties its controls to the document's current plan. The
 * three range boxes choose which of the shadow, midtone or highlight arrays the colour sliders
 * show and edit. Each slider move writes its level into the current plan, turns on colour
 * correction and redisplays; each release commits the plan through the document. The sharpen box
 * sets the plan's sharpen stage directly.
 */
#include "editor/ui/dlg_adjust_image.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/morvik_doc.h"
#include "editor/ui/slider_wnd.h"

namespace editor {

namespace {

QCheckBox* MakeBox(const char* text, int id, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromLatin1(text), parent);
  // The id is stored as the object name, in decimal.
  box->setObjectName(QString::number(id));
  box->setAccessibleName(box->text());
  return box;
}

}  // namespace

DlgAdjustImage::DlgAdjustImage(CMorvikDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc) {
  setObjectName(QStringLiteral("181"));
  setWindowTitle(QStringLiteral("Image Adjustment"));
  setAccessibleName(windowTitle());

  m_pShadows = MakeBox("Shadows", 1008, this);
  m_pMid = MakeBox("Mid", 1009, this);
  m_pHigh = MakeBox("High", 1010, this);
  m_pSharpen = MakeBox("Sharpen/Soften", 1011, this);
  m_pColour[0] = new CSliderWnd(1002, QStringLiteral("Cyan - Red"), this);
  m_pColour[1] = new CSliderWnd(1006, QStringLiteral("Magenta - Green"), this);
  m_pColour[2] = new CSliderWnd(1007, QStringLiteral("Yellow - Blue"), this);
  m_pSaturation = new CSliderWnd(1003, QStringLiteral("Saturation"), this);
  m_pBrightness = new CSliderWnd(1004, QStringLiteral("Brightness"), this);
  m_pContrast = new CSliderWnd(1005, QStringLiteral("Contrast"), this);
  auto* exit = new QPushButton(QStringLiteral("Exit"), this);
  exit->setObjectName(QStringLiteral("1000"));
  exit->setAccessibleName(exit->text());

  auto* balance = new QGroupBox(QStringLiteral("Color Balance"), this);
  balance->setAccessibleName(balance->title());
  auto* balanceLayout = new QVBoxLayout(balance);
  auto* ranges = new QHBoxLayout;
  // The three range boxes sit in one row, and the stretch pushes them to the left.
  for (QCheckBox* b : {m_pShadows, m_pMid, m_pHigh}) ranges->addWidget(b);
  ranges->addStretch(1);
  balanceLayout->addLayout(ranges);
  auto* colours = new QGridLayout;
  balanceLayout->addLayout(colours);
  AddLabelledRow(*colours, 0, m_pColour[0], "Cyan", "Red");
  AddLabelledRow(*colours, 1, m_pColour[1], "Magenta", "Green");
  AddLabelledRow(*colours, 2, m_pColour[2], "Yellow", "Blue");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(balance);
  // Each level slider gets a title label above its row, with Min and Max passed as the end labels.
  for (auto [slider, title] : {std::pair{m_pSaturation, "Saturation"}, std::pair{m_pBrightness, "Brightness"},
                               std::pair{m_pContrast, "Contrast"}}) {
    layout->addWidget(new QLabel(QString::fromLatin1(title), this));
    layout->addWidget(LabelledRow(slider, "Min", "Max", this));
  }
  layout->addWidget(m_pSharpen);
  layout->addWidget(exit);

  // Opening state: "Mid" chosen, the sharpen box ticked whatever the plan says.
  engine::AutoImagePlan& plan = m_doc.Plans().Current();
  m_pMid->setChecked(true);
  m_pSharpen->setChecked(true);
  // m_nRange must agree with the ticked Mid box, because RangeLevels reads m_nRange to find the
  // levels the colour sliders edit.
  m_nRange = 2;
  // All six sliders run from 0 to 20; the colour sliders start on the midtone levels to match the
  // Mid box.
  for (int c = 0; c < 3; ++c) m_pColour[c]->SetRangeAndPosition(0, 20, plan.balance.midtone[c]);
  m_pSaturation->SetRangeAndPosition(0, 20, plan.saturation);
  m_pBrightness->SetRangeAndPosition(0, 20, plan.brightness);
  m_pContrast->SetRangeAndPosition(0, 20, plan.contrast);

  // Clicking a box always selects its range, even when it was already ticked: the click unticks
  // it, and ChooseRange ticks it again.
  connect(m_pShadows, &QCheckBox::clicked, this, [this] { ChooseRange(1); });
  connect(m_pMid, &QCheckBox::clicked, this, [this] { ChooseRange(2); });
  connect(m_pHigh, &QCheckBox::clicked, this, [this] { ChooseRange(3); });
  for (int c = 0; c < 3; ++c) {
    connect(m_pColour[c], &CSliderWnd::scrolled, this, [this, c](int p) { OnColourScroll(c, p); });
  }
  // The level's address is taken from the current plan at each scroll, not once at construction.
  connect(m_pSaturation, &CSliderWnd::scrolled, this, [this](int p) { OnLevelScroll(&m_doc.Plans().Current().saturation, p); });
  connect(m_pBrightness, &CSliderWnd::scrolled, this, [this](int p) { OnLevelScroll(&m_doc.Plans().Current().brightness, p); });
  connect(m_pContrast, &CSliderWnd::scrolled, this, [this](int p) { OnLevelScroll(&m_doc.Plans().Current().contrast, p); });
  for (CSliderWnd* s : {m_pColour[0], m_pColour[1], m_pColour[2], m_pSaturation, m_pBrightness, m_pContrast}) {
    // A release on any slider commits the plan, whichever slider moved.
    connect(s, &CSliderWnd::mouseUp, this, &DlgAdjustImage::OnMouseUp);
  }
  // The box is ticked before this connection is made, so the opening state does not reach
  // OnSharpenToggled.
  connect(m_pSharpen, &QCheckBox::toggled, this, &DlgAdjustImage::OnSharpenToggled);
  // Exit rejects the dialog, but edits made meanwhile are already in the plan.
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

int32_t* DlgAdjustImage::RangeLevels() {
  engine::BalanceLevels& b = m_doc.Plans().Current().balance;
  // Any range other than 1 or 3 falls to the midtones.
  return m_nRange == 1 ? b.shadow : m_nRange == 3 ? b.highlight : b.midtone;
}

void DlgAdjustImage::ChooseRange(int range) {
  // The three boxes act as one choice; nothing is redrawn.
  m_pShadows->setChecked(range == 1);
  m_pMid->setChecked(range == 2);
  m_pHigh->setChecked(range == 3);
  m_nRange = range;
  const int32_t* levels = RangeLevels();
  // The sliders show the stored levels of the chosen range, so each range keeps its own balance.
  for (int c = 0; c < 3; ++c) m_pColour[c]->SetPosition(levels[c]);
}

void DlgAdjustImage::OnColourScroll(int channel, int position) {
  // Without a valid canvas, the move is ignored and the plan stays as it was.
  if (!m_doc.Images().Canvas().IsValid()) return;
  m_doc.OnPlanEdited();
  RangeLevels()[channel] = position;
  // Any move turns on colour correction, even a move back to the starting level.
  m_doc.Plans().Current().runColorCorrection = true;
  m_doc.ShowImage(m_doc.Layout().Mode());
}

void DlgAdjustImage::OnLevelScroll(int32_t* level, int position) {
  if (!m_doc.Images().Canvas().IsValid()) return;
  m_doc.OnPlanEdited();
  *level = position;
  m_doc.Plans().Current().runColorCorrection = true;
  m_doc.ShowImage(m_doc.Layout().Mode());
}

void DlgAdjustImage::OnMouseUp() {
  m_doc.CommitPlan();
  // The frame opened the dialog over the Adjusted mode; an Original left from elsewhere
  // turns to Adjusted at the next composition.
  if (m_doc.Layout().Mode() == DisplayMode::Original) m_doc.ShowImage(DisplayMode::Adjusted);
}

void DlgAdjustImage::OnSharpenToggled(bool checked) {
  // The switch is written without CommitPlan, unlike a slider release.
  m_doc.Plans().Current().runSharpenSoften = checked;
  // An Original display turns to Adjusted so the change shows; any other mode is kept.
  m_doc.ShowImage(m_doc.Layout().Mode() == DisplayMode::Original ? DisplayMode::Adjusted : m_doc.Layout().Mode());
}

}  // namespace editor
