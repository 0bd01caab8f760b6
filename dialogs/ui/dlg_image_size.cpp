/*
 * Builds the Image Size dialog, loads the image's size from the host once, keeps the two fields in
 * proportion while the user edits, and hands the final size to the host on OK. The fields accept
 * at most nine digits, and RoundedSide clamps computed sides to the same bound, so every side fits
 * an unsigned. m_fAspect is fixed at load time; SizeEdited reads both fields and, when
 * constrained, rewrites only the other one. accept checks the fields, resizes under a wait cursor
 * when the host is ready, then closes.
 */
#include "dialogs/ui/dlg_image_size.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/ui/dialog_controls.h"
#include "dialogs/ui/image_dialog_host.h"
#include "platform/messages/message_service.h"

namespace dialogs {

namespace {

// Largest value a size field takes; far above any side an image may have.
constexpr double kMaxFieldValue = 999999999.0;

unsigned RoundedSide(double value) {
  // Non-positive values and NaN give 0, since the comparison is false for NaN.
  if (!(value > 0)) return 0;
  return static_cast<unsigned>(std::llround(std::min(value, kMaxFieldValue)));
}

}  // namespace

DlgImageSize::DlgImageSize(CImageDialogHost& host, QWidget* parent) : QDialog(parent), m_host(host) {
  setWindowTitle("Image Size");
  setAccessibleName(windowTitle());

  // Allows nine digits at most, so toUInt never exceeds 999999999; an empty field is allowed while
  // typing.
  auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), this);
  m_pWidth = Identify(new QLineEdit(this), "1017", "Width :");
  m_pHeight = Identify(new QLineEdit(this), "1018", "Height :");
  m_pWidth->setValidator(digits);
  m_pHeight->setValidator(digits);
  m_pConstrain = Identify(new QCheckBox("Constrain Proportion", this), "1016", "Constrain Proportion");
  m_pOverwrite = Identify(new QCheckBox("Overwrite ", this), "1022", "Overwrite Existing File");

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Width :", this), 0, 0);
  grid->addWidget(m_pWidth, 0, 1);
  grid->addWidget(new QLabel("pixels", this), 0, 2);
  grid->addWidget(new QLabel("Height :", this), 1, 0);
  grid->addWidget(m_pHeight, 1, 1);
  grid->addWidget(new QLabel("pixels", this), 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(m_pConstrain);
  layout->addWidget(m_pOverwrite);
  auto* existing = new QLabel("Existing File", this);
  layout->addWidget(existing);
  auto* buttons = new QDialogButtonBox(this);
  AddDialogButton(buttons, "OK", "1", QDialogButtonBox::AcceptRole)->setDefault(true);
  AddDialogButton(buttons, "Cancel", "2", QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &DlgImageSize::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  if (m_host.OverwriteSelectable()) {
    m_pOverwrite->setChecked(true);
  } else {
    // A fixed tick, not shown: the editor never writes a file here.
    m_pOverwrite->setTristate(true);
    // Because the box is partially checked, accept's test against Unchecked still reads it as
    // overwrite.
    m_pOverwrite->setCheckState(Qt::PartiallyChecked);
    m_pOverwrite->setEnabled(false);
    m_pOverwrite->hide();
    existing->hide();
  }
  m_pConstrain->setChecked(true);

  int width = 0, height = 0;
  m_bLoaded = m_host.LoadImageToResize(width, height);
  if (m_bLoaded) {
    // A negative size from the host is treated as 0.
    m_nWidth = static_cast<unsigned>(std::max(width, 0));
    m_nHeight = static_cast<unsigned>(std::max(height, 0));
    // For example, 4000 x 3000 gives 1.333; a height of 0 gives 0, which turns the proportion off.
    m_fAspect = m_nHeight != 0 ? static_cast<float>(m_nWidth) / static_cast<float>(m_nHeight) : 0.0f;
    ShowSize();
  }

  // textEdited fires only for the user's own typing, so the setText calls in SizeEdited do not
  // re-enter it; editingFinished applies the rule once more when the field is left.
  connect(m_pWidth, &QLineEdit::textEdited, this, [this] { SizeEdited(true); });
  connect(m_pHeight, &QLineEdit::textEdited, this, [this] { SizeEdited(false); });
  connect(m_pWidth, &QLineEdit::editingFinished, this, [this] { SizeEdited(true); });
  connect(m_pHeight, &QLineEdit::editingFinished, this, [this] { SizeEdited(false); });
}

void DlgImageSize::ShowSize() {
  m_pWidth->setText(QString::number(m_nWidth));
  m_pHeight->setText(QString::number(m_nHeight));
}

void DlgImageSize::SizeEdited(bool widthChanged) {
  m_nWidth = m_pWidth->text().toUInt();
  m_nHeight = m_pHeight->text().toUInt();
  // Without a proportion (an image of height 0) the sides stay independent.
  if (m_pConstrain->isChecked() && m_fAspect > 0) {
    if (widthChanged) {
      // For example, with aspect 1.333 a width of 1000 gives a height of 750, and a height of 500
      // gives a width of 666.67, rounded to 667. An emptied field reads as 0 and sets the other
      // side to 0.
      m_nHeight = RoundedSide(static_cast<double>(m_nWidth) / m_fAspect);
    } else {
      m_nWidth = RoundedSide(static_cast<double>(m_nHeight) * m_fAspect);
    }
  }
  // Re-showing while the user types would move the cursor; only the other field changes.
  if (widthChanged) {
    if (m_pConstrain->isChecked() && m_fAspect > 0) m_pHeight->setText(QString::number(m_nHeight));
  } else if (m_pConstrain->isChecked() && m_fAspect > 0) {
    m_pWidth->setText(QString::number(m_nWidth));
  }
}

void DlgImageSize::accept() {
  if (m_pWidth->text().isEmpty() || m_pHeight->text().isEmpty()) {
    // An empty field keeps the dialog open only when an image is loaded; otherwise the dialog
    // closes without resizing.
    if (m_bLoaded) {
      tandrel::ShowMessage("Please enter an integer.");
      return;
    }
  } else {
    m_nWidth = m_pWidth->text().toUInt();
    m_nHeight = m_pHeight->text().toUInt();
  }
  // An image that could not be loaded is never saved in its place.
  if (m_bLoaded && m_host.IsReady()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool overwrite = m_pOverwrite->checkState() != Qt::Unchecked;
    // Clamping to a billion keeps the cast to int in range.
    m_host.ResizeImage(static_cast<int>(std::min(m_nWidth, 1000000000u)),
                       static_cast<int>(std::min(m_nHeight, 1000000000u)), overwrite);
    QApplication::restoreOverrideCursor();
  }
  QDialog::accept();
}

}  // namespace dialogs
