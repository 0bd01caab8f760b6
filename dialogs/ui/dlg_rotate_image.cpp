/*
 * Builds the Rotate Image dialog: three preview buttons over three radio buttons, one per turn,
 * plus an overwrite box and a progress bar. The radios set m_nChoice to 1, 2 or 3, their position
 * in kChoices plus one, and Choose keeps the radios in step with it. The previews are made once in
 * the constructor from the host's source image. accept asks the host to rotate with the chosen
 * turn and passes a callback that moves the bar.
 */
#include "dialogs/ui/dlg_rotate_image.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/ui/dialog_controls.h"
#include "dialogs/ui/image_dialog_host.h"
#include "dialogs/ui/rotate_preview.h"
#include "dialogs/ui/rotate_preview_button.h"

namespace dialogs {

namespace {

struct Choice {
  const char* radioId;
  const char* previewId;
  const char* text;
};

constexpr Choice kChoices[3] = {{"1033", "1036", "Rotate Clockwise"},
                                {"1034", "1037", "Rotate AntiClockwise"},
                                {"1035", "1038", "Rotate 180 deg"}};

}  // namespace

DlgRotateImage::DlgRotateImage(CImageDialogHost& host, QWidget* parent) : QDialog(parent), m_host(host) {
  setWindowTitle("Rotate Image");
  setAccessibleName(windowTitle());

  auto* grid = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    m_pPreviews[i] = Identify(new CRotatePreviewButton(this), kChoices[i].previewId,
                              QString("%1 preview").arg(kChoices[i].text));
    m_pRadios[i] = Identify(new QRadioButton(kChoices[i].text, this), kChoices[i].radioId, kChoices[i].text);
    grid->addWidget(m_pPreviews[i], 0, i);
    grid->addWidget(m_pRadios[i], 1, i);
    const int choice = i + 1;
    // Each radio passes its own choice, captured by value, because i no longer exists once the
    // loop ends.
    connect(m_pRadios[i], &QRadioButton::clicked, this, [this, choice] { Choose(choice); });
  }
  m_pOverwrite = Identify(new QCheckBox("OverWrite", this), "1017", "OverWrite Existing File");
  auto* existing = new QLabel("Existing File", this);
  m_pProgress = Identify(new QProgressBar(this), "1049", "Processing ...");
  m_pProgress->setRange(0, 100);
  m_pProgress->setValue(0);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(m_pOverwrite);
  layout->addWidget(existing);
  auto* processing = new QLabel("Processing ...", this);
  layout->addWidget(processing);
  layout->addWidget(m_pProgress);
  auto* buttons = new QDialogButtonBox(this);
  AddDialogButton(buttons, "OK", "1", QDialogButtonBox::AcceptRole)->setDefault(true);
  AddDialogButton(buttons, "Cancel", "2", QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &DlgRotateImage::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  if (m_host.OverwriteSelectable()) {
    m_pOverwrite->setChecked(true);
  } else {
    // The editor turns the image in memory at once: there is no file to overwrite and no
    // progress to follow.
    m_pOverwrite->setTristate(true);
    // A partial tick still counts as overwrite in accept.
    m_pOverwrite->setCheckState(Qt::PartiallyChecked);
    m_pOverwrite->hide();
    existing->hide();
    processing->hide();
    m_pProgress->hide();
  }

  // The previews are made once: a photo of many megapixels is not shrunk on every paint.
  const imagekit::CImage& source = m_host.PreviewSource();
  for (int i = 0; i < 3; ++i) {
    imagekit::CImage preview;
    // A preview that cannot be made leaves its button without an image.
    if (MakeRotatePreview(source, i + 1, preview)) m_pPreviews[i]->SetPreview(ToQImage(preview));
  }
  // The dialog starts with the clockwise turn selected and its radio checked.
  Choose(kRotateClockwise);
}

void DlgRotateImage::Choose(int choice) {
  m_nChoice = choice;
  // Every radio is set explicitly, so all but the chosen one are unchecked even when Choose is
  // called from code.
  for (int i = 0; i < 3; ++i) m_pRadios[i]->setChecked(i + 1 == choice);
}

void DlgRotateImage::accept() {
  if (m_host.IsReady()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool overwrite = m_pOverwrite->checkState() != Qt::Unchecked;
    const int lower = m_pProgress->minimum(), upper = m_pProgress->maximum();
    m_host.RotateImages(m_nChoice, overwrite, [this, lower, upper](int done, int count) {
      // A count of zero or less is ignored, so the next line never divides by zero.
      if (count <= 0) return;
      // Maps done of count onto the bar's range: 3 of 12 photos on 0..100 gives 25.
      m_pProgress->setValue(lower + static_cast<int>(static_cast<double>(done) / count * (upper - lower)));
      // The window repaints between photos (the bar moves); clicks wait until the end.
      m_pProgress->repaint();
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
  }
  // The dialog closes whether or not the host was ready.
  QDialog::accept();
}

}  // namespace dialogs
