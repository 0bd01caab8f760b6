/*
 * Builds the Advanced Options dialog over a caller's AutoImage settings: seven sliders, each bound
 * to a float copy of one setting, and three mode boxes that behave as one exclusive choice. Moving
 * a slider writes only its copy, and accept() copies all seven back into the settings. SetMode and
 * Default write the settings directly, so Cancel does not undo them. ShowValues pushes the copies
 * onto the sliders and their labels with signals blocked, so showing a value never rounds the copy
 * it came from.
 */
#include "browser/ui/dialogs/dlg_auto_color_options.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "browser/batch/scene_presets.h"
#include "dialogs/ui/control_fit.h"
#include "dialogs/ui/dialog_controls.h"

namespace browser {

namespace {

struct SliderRow {
  const char* id;
  const char* label;
  int minimum, maximum;
  float scale;  // shown = value x scale; stored = position / scale
};

// Red, Green, Blue, Contrast, Saturation, Sharpen, Radius.
constexpr SliderRow kSliders[7] = {
    {"1010", "Red", 0, 100, 100.0f},       {"1014", "Green", 0, 100, 100.0f},
    {"1015", "Blue", 0, 100, 100.0f},      {"1005", "Contrast", 0, 100, 100.0f},
    {"1008", "Saturation", 0, 20, 1.0f},   {"1023", "Soften - Sharpen", 0, 20, 1.0f},
    {"1006", "Radius", 1, 5, 1.0f}};

// The three mode boxes by mode number.
constexpr const char* kModeIds[3] = {"1020", "1017", "1019"};
constexpr const char* kModeTexts[3] = {"Automatic", "AutoContrast Only", "AutoLevels Only"};

// A shown value is truncated to the slider's integer position.
int Position(float value, float scale) { return static_cast<int>(value * scale); }

// The number beside a slider, as the setting is stored: hundredths for the 0..1
// settings, whole numbers for the rest.
QString ValueText(int position, float scale) {
  // Example: position 45 at scale 100 shows "0.45"; Saturation at scale 1 shows position 12 as
  // "12".
  return scale == 1.0f ? QString::number(position) : QString::number(position / scale, 'f', 2);
}

}  // namespace

DlgAutoColorOptions::DlgAutoColorOptions(engine::AutoImageSettings& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_fRedRef(settings.RedRef),
      m_fGreenRef(settings.GreenRef),
      m_fBlueRef(settings.BlueRef),
      m_fContrast(settings.Contrast),
      m_fSat(settings.Sat),
      m_fSharpSoft(settings.SharpSoft),
      m_fRadius(settings.Radius) {
  setWindowTitle("Advanced Options");
  setAccessibleName(windowTitle());

  // Indexed like kSliders, so slider i writes copies[i]; the pointers reach this dialog's own
  // members, and the connections made with this as context end with the dialog.
  float* copies[7] = {&m_fRedRef, &m_fGreenRef, &m_fBlueRef, &m_fContrast, &m_fSat, &m_fSharpSoft, &m_fRadius};
  auto* balance = new QGroupBox("White Balance", this);
  auto* balanceGrid = new QGridLayout(balance);
  auto* others = new QGridLayout;
  for (int i = 0; i < 7; ++i) {
    const SliderRow& entry = kSliders[i];
    auto* slider = dialogs::Identify(new QSlider(Qt::Horizontal, this), entry.id, entry.label);
    slider->setRange(entry.minimum, entry.maximum);
    m_pSliders[i] = slider;
    // The first three rows, the white-balance channels, go in the group box at rows 0 to 2; the
    // other four go in the plain grid at rows 0 to 3.
    QGridLayout* grid = i < 3 ? balanceGrid : others;
    const int row = i < 3 ? i : i - 3;
    grid->addWidget(new QLabel(entry.label, this), row, 0);
    grid->addWidget(slider, row, 1);
    const float scale = entry.scale;
    // The label formats with its row's scale, so the colour rows show two decimals and the others
    // whole numbers.
    m_pValues[i] = dialogs::SliderValueLabel(slider, [scale](int position) { return ValueText(position, scale); });
    grid->addWidget(m_pValues[i], row, 2);
  }
  // Runs before the valueChanged connections below, and blocks signals as well, so setting the
  // starting positions leaves the copies at the settings' exact values.
  ShowValues();
  for (int i = 0; i < 7; ++i) {
    // Example: Red moved to position 45 stores 0.45 in m_fRedRef; Radius moved to 3 stores 3.0.
    float* copy = copies[i];
    const float scale = kSliders[i].scale;
    connect(m_pSliders[i], &QSlider::valueChanged, this,
            [copy, scale](int position) { *copy = static_cast<float>(position) / scale; });
  }

  auto* modes = new QGroupBox("Contrast", this);
  auto* modeLayout = new QVBoxLayout(modes);
  for (int mode = 0; mode < 3; ++mode) {
    m_pModes[mode] = dialogs::Identify(new QCheckBox(kModeTexts[mode], this), kModeIds[mode], kModeTexts[mode]);
    modeLayout->addWidget(m_pModes[mode]);
    // Connected to clicked, not toggled, so SetMode's own setChecked calls do not re-enter it.
    // Clicking the box that is already checked unchecks it, and SetMode then checks it again, so
    // one box stays on.
    connect(m_pModes[mode], &QCheckBox::clicked, this, [this, mode] { SetMode(mode); });
  }
  // A stored Mode outside 0 to 2 leaves every box unchecked until one is clicked.
  for (int mode = 0; mode < 3; ++mode) m_pModes[mode]->setChecked(mode == m_settings.Mode);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(balance);
  layout->addLayout(others);
  layout->addWidget(modes);
  auto* buttons = new QDialogButtonBox(this);
  auto* defaults = dialogs::AddDialogButton(buttons, "Default ", "1036", QDialogButtonBox::ResetRole);
  dialogs::AddDialogButton(buttons, "OK", "1", QDialogButtonBox::AcceptRole)->setDefault(true);
  dialogs::AddDialogButton(buttons, "Cancel", "2", QDialogButtonBox::RejectRole);
  connect(defaults, &QPushButton::clicked, this, &DlgAutoColorOptions::Default);
  connect(buttons, &QDialogButtonBox::accepted, this, &DlgAutoColorOptions::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void DlgAutoColorOptions::ShowValues() {
  const float values[7] = {m_fRedRef, m_fGreenRef, m_fBlueRef, m_fContrast, m_fSat, m_fSharpSoft, m_fRadius};
  for (int i = 0; i < 7; ++i) {
    // Showing a value is not moving the slider: the exact copy stays.
    const QSignalBlocker quiet(m_pSliders[i]);
    // Truncated: a stored 0.456 sets position 45, and the label then reads 0.45 while m_fRedRef
    // keeps 0.456 unless the slider is moved.
    m_pSliders[i]->setValue(Position(values[i], kSliders[i].scale));
    // The blocker also keeps the value label from hearing the change, so its text is set here.
    m_pValues[i]->setText(ValueText(m_pSliders[i]->value(), kSliders[i].scale));
  }
}

void DlgAutoColorOptions::SetMode(int mode) {
  for (int i = 0; i < 3; ++i) m_pModes[i]->setChecked(i == mode);
  // Stored in the settings at once, not at OK.
  m_settings.Mode = mode;
}

void DlgAutoColorOptions::Default() {
  // The defaults go into the settings themselves and then into the copies, so a later Cancel keeps
  // the defaults.
  ApplyDefaultAutoImageSettings(m_settings);
  m_fRedRef = m_settings.RedRef;
  m_fGreenRef = m_settings.GreenRef;
  m_fBlueRef = m_settings.BlueRef;
  m_fContrast = m_settings.Contrast;
  m_fSat = m_settings.Sat;
  m_fSharpSoft = m_settings.SharpSoft;
  m_fRadius = m_settings.Radius;
  ShowValues();
  SetMode(engine::kModeAutomatic);
}

void DlgAutoColorOptions::accept() {
  // Only the seven slider values are written here; Mode was already stored by SetMode.
  m_settings.RedRef = m_fRedRef;
  m_settings.GreenRef = m_fGreenRef;
  m_settings.BlueRef = m_fBlueRef;
  m_settings.Contrast = m_fContrast;
  m_settings.Sat = m_fSat;
  m_settings.SharpSoft = m_fSharpSoft;
  m_settings.Radius = m_fRadius;
  QDialog::accept();
}

}  // namespace browser
