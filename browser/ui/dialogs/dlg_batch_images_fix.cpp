/*
 * Runs the Batch Image Processing dialog: it picks a source folder or the document's selection and
 * a destination folder, counts the photos, and on Process Images hands the list to
 * RunBatchAutoImage on a std::thread. The worker reports back only through queued calls, so
 * Progress and RunFinished run on the GUI thread. RunFinished joins the thread, shows the failure
 * summary, reopens the folder and closes the dialog. Cancel during a run only raises the atomic
 * flag the job polls, and the dialog stays open until RunFinished; IsRunning stays true from
 * accept() until that join.
 */
#include "browser/ui/dialogs/dlg_batch_images_fix.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "photofile/path_text.h"
#include "dialogs/ui/control_fit.h"
#include "dialogs/ui/dialog_controls.h"
#include "platform/messages/message_service.h"
#include "settings/program_settings.h"

namespace browser {

namespace {

// Lines of the failure summary before the rest is only counted.
constexpr std::size_t kSummaryLines = 20;

// Example: 25 failures out of 40 give the heading "25 of 40 photos could not be processed:", the
// first 20 names with their reasons, then "... and 5 more".
std::string FailureSummary(const BatchResult& result) {
  std::string text = std::to_string(result.failures.size()) + " of " + std::to_string(result.total) +
                     " photos could not be processed:\n";
  for (std::size_t i = 0; i < result.failures.size() && i < kSummaryLines; ++i) {
    text += "\n" + std::string(photofile::NameOfPath(result.failures[i].path)) + ": " + result.failures[i].reason;
  }
  if (result.failures.size() > kSummaryLines)
    text += "\n... and " + std::to_string(result.failures.size() - kSummaryLines) + " more";
  return text;
}

}  // namespace

DlgBatchImagesFix::DlgBatchImagesFix(CDabrinDoc& doc, BatchDialogHooks hooks, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_hooks(std::move(hooks)) {
  setWindowTitle("Batch Image Processing");
  setAccessibleName(windowTitle());

  m_pSource = dialogs::Identify(new QLineEdit(this), "1005", "Source Folder");
  m_pDestination = dialogs::Identify(new QLineEdit(this), "1006", "Destination Folder");
  m_pCount = dialogs::Identify(new QLineEdit(this), "1047", "No. of files:");
  for (QLineEdit* edit : {m_pSource, m_pDestination, m_pCount}) edit->setReadOnly(true);
  m_pBrowseSource = dialogs::Identify(new QPushButton("Browse ...", this), "1045", "Browse source folder");
  m_pBrowseDestination =
      dialogs::Identify(new QPushButton("Browse ...", this), "1046", "Browse destination folder");
  m_pSelectedOnly = dialogs::Identify(new QCheckBox("Process selected files only", this), "1041",
                                      "Process selected files only");
  m_pProgress = dialogs::Identify(new QProgressBar(this), "1049", "Progress");
  m_pProgress->setRange(0, 100);
  m_pProgress->setValue(0);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Source Folder", this), 0, 0);
  grid->addWidget(m_pSource, 0, 1);
  grid->addWidget(m_pBrowseSource, 0, 2);
  grid->addWidget(new QLabel("Destination Folder", this), 1, 0);
  grid->addWidget(m_pDestination, 1, 1);
  grid->addWidget(m_pBrowseDestination, 1, 2);
  grid->addWidget(new QLabel("No. of files:", this), 2, 0);
  grid->addWidget(m_pCount, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(m_pSelectedOnly);
  layout->addWidget(m_pProgress);
  auto* buttons = new QDialogButtonBox(this);
  m_pProcess = dialogs::AddDialogButton(buttons, "Process Images", "1", QDialogButtonBox::AcceptRole);
  m_pProcess->setDefault(true);
  dialogs::AddDialogButton(buttons, "Cancel", "2", QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);

  connect(m_pBrowseSource, &QPushButton::clicked, this, &DlgBatchImagesFix::ChooseSource);
  connect(m_pBrowseDestination, &QPushButton::clicked, this, &DlgBatchImagesFix::ChooseDestination);
  connect(m_pSelectedOnly, &QCheckBox::clicked, this, &DlgBatchImagesFix::SelectedOnlyClicked);
  connect(buttons, &QDialogButtonBox::accepted, this, &DlgBatchImagesFix::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &DlgBatchImagesFix::reject);

  // Source and destination start equal, so copies are written beside the originals unless a
  // destination is chosen.
  m_strSource = m_doc.CurrentFolder().empty() ? settings::Settings().directory : m_doc.CurrentFolder();
  m_strDestination = m_strSource;
  m_nFileCount = CountBatchFiles(m_strSource);
  ShowCount();
}

DlgBatchImagesFix::~DlgBatchImagesFix() {
  // Destroyed in the middle of a run (its owner closing): stop after the current photo.
  if (m_worker.joinable()) {
    // The worker reads m_bCancel between photos, so the join waits at most for the photo in
    // progress; restoring the cursor matches the override set in accept().
    m_bCancel = true;
    m_worker.join();
    QApplication::restoreOverrideCursor();
  }
}

QString DlgBatchImagesFix::Source() const { return QString::fromStdString(m_strSource); }
QString DlgBatchImagesFix::Destination() const { return QString::fromStdString(m_strDestination); }

void DlgBatchImagesFix::ShowCount() {
  m_pSource->setText(Source());
  m_pDestination->setText(Destination());
  m_pCount->setText(QString::number(m_nFileCount));
  // The folders show whole, within most of the screen.
  const QScreen* shown = screen();
  // Example: 1920 pixels of available width allow 1152 for each path field; without a screen, 800.
  const int widest = shown != nullptr ? shown->availableGeometry().width() * 3 / 5 : 800;
  for (QLineEdit* path : {m_pSource, m_pDestination}) dialogs::FitFieldToText(path, widest);
}

QString DlgBatchImagesFix::AskFolder(const QString& title, const QString& start) {
  // A set hook replaces the Qt folder chooser.
  if (m_hooks.chooseFolder) return m_hooks.chooseFolder(this, title, start);
  return QFileDialog::getExistingDirectory(this, title, start, QFileDialog::ShowDirsOnly);
}

void DlgBatchImagesFix::ChooseSource() {
  // With the selection in use the source folder plays no part, so it may not be changed.
  if (m_pSelectedOnly->isChecked()) {
    tandrel::ShowMessage("Please uncheck 'Process selected files only'");
    return;
  }
  const QString chosen = AskFolder("Select Source Folder", Source());
  if (!chosen.isEmpty()) {
    if (!QFileInfo(chosen).isDir()) {
      tandrel::ShowMessage("Invalid selection!");
      return;
    }
    m_strSource = chosen.toStdString();
    m_strDestination = m_strSource;  // copies land beside the originals unless told otherwise
  }
  // Also reached when the chooser was cancelled: the same folder is counted again.
  m_nFileCount = CountBatchFiles(m_strSource);
  ShowCount();
}

void DlgBatchImagesFix::ChooseDestination() {
  const QString chosen = AskFolder("Select Destination Folder", Destination());
  if (chosen.isEmpty()) return;
  if (!QFileInfo(chosen).isDir()) {
    tandrel::ShowMessage("Invalid selection!");
    return;
  }
  m_strDestination = chosen.toStdString();
  ShowCount();
}

void DlgBatchImagesFix::SelectedOnlyClicked(bool checked) {
  if (checked) {
    // The box is cleared again, since the run would have nothing to process.
    if (m_doc.Selection().empty()) {
      tandrel::ShowMessage("No files selected");
      m_pSelectedOnly->setChecked(false);
      return;
    }
    m_nFileCount = static_cast<int>(m_doc.Selection().size());
  } else {
    // Unchecking goes back to counting the source folder.
    m_nFileCount = CountBatchFiles(m_strSource);
  }
  ShowCount();
}

void DlgBatchImagesFix::accept() {
  // A second Process Images during a run is ignored.
  if (IsRunning()) return;
  if (m_nFileCount == 0) {
    // Nothing to process: closes with OK without starting a thread.
    QDialog::accept();
    return;
  }
  if (m_hooks.stopSheetBuilder) m_hooks.stopSheetBuilder();
  std::vector<BatchItem> items = m_pSelectedOnly->isChecked()
                                     ? BatchItemsFromPaths(m_doc.Selection(), m_strDestination)
                                     : BatchItemsFromFolder(m_strSource, m_strDestination);
  // The built list can differ from the count shown before, so the shown count becomes its size.
  m_nFileCount = static_cast<int>(items.size());
  ShowCount();
  // Cancel stays enabled because it is the way to stop the run.
  for (QWidget* w : std::initializer_list<QWidget*>{m_pProcess, m_pBrowseSource, m_pBrowseDestination,
                                                     m_pSelectedOnly})
    w->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Cleared before the thread starts, so Result() never mixes two runs.
  m_result = BatchResult{};
  m_bCancel = false;

  // The whole list in one run of the batch pipeline, with the document carrying the
  // white-balance levels from photo to photo; a cancel takes effect between photos. What
  // went wrong stays in the photos' results (the summary names the failures).
  BatchJob job;
  job.items = std::move(items);
  job.cancel = [this] { return m_bCancel.load(); };
  // Called on the worker; the queued call moves the widget update onto the GUI thread.
  job.callbacks.progress = [this](long done, long total) {
    QMetaObject::invokeMethod(this, [this, done, total] { Progress(done, total); }, Qt::QueuedConnection);
  };
  // The job is moved into the thread, and the destructor's join keeps this dialog alive for as
  // long as the thread runs.
  m_worker = std::thread([this, job = std::move(job)] {
    m_result = RunBatchAutoImage(m_doc, job);  // read by the GUI thread only after the join
    // Posted after the result is stored, so the join in RunFinished waits only for the thread to
    // return.
    QMetaObject::invokeMethod(this, [this] { RunFinished(); }, Qt::QueuedConnection);
  });
}

void DlgBatchImagesFix::Progress(long done, long total) {
  // Keeps the division away from an empty list.
  if (total <= 0) return;
  const int lower = m_pProgress->minimum(), upper = m_pProgress->maximum();
  // Example: 3 of 8 photos done on the 0 to 100 bar gives 37 (37.5 truncated).
  m_pProgress->setValue(lower + static_cast<int>(static_cast<double>(done) / static_cast<double>(total) *
                                                 (upper - lower)));
}

void DlgBatchImagesFix::RunFinished() {
  // The worker posts this call as its last step, so the join returns promptly.
  m_worker.join();
  QApplication::restoreOverrideCursor();
  if (!m_result.failures.empty()) tandrel::ShowMessage(FailureSummary(m_result), "Batch Image Processing");
  // Only when at least one copy was written.
  if (!m_result.written.empty() && m_hooks.reopenFolder) m_hooks.reopenFolder();
  emit runFinished();
  // A Cancel pressed during the run closes with reject, even though the photos finished before it
  // were written.
  if (m_bCancelled) {
    QDialog::reject();
  } else {
    QDialog::accept();
  }
}

void DlgBatchImagesFix::reject() {
  if (IsRunning()) {
    // Recorded so that RunFinished closes with reject instead of OK.
    m_bCancelled = true;
    m_bCancel = true;  // the worker stops before its next photo
    return;
  }
  QDialog::reject();
}

}  // namespace browser
