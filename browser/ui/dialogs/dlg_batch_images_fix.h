// "Batch Image Processing" (dialog 106): AutoImage over every photo of a source folder,
// or over the selected photos, writing "<name>_tdv.<ext>" copies into a destination
// folder. The batch pipeline runs on a worker thread so the window keeps repainting;
// Cancel stops it between photos; photos that fail are listed once at the end.
#pragma once

#include <QDialog>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "browser/batch/batch_autoimage.h"
#include "browser/document/dabrin_doc.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace browser {

struct BatchDialogHooks {
  // Stops the sheet builder before the run (it shares the document).
  std::function<bool()> stopSheetBuilder;
  // Opens the folder on display again after a run that wrote files.
  std::function<void()> reopenFolder;
  // The folder chooser: returns the chosen folder, empty when cancelled. Empty hook:
  // QFileDialog::getExistingDirectory.
  std::function<QString(QWidget* parent, const QString& title, const QString& start)> chooseFolder;
};

class DlgBatchImagesFix : public QDialog {
  Q_OBJECT

 public:
  // The source and destination start as the folder the document shows (else the
  // "Directory" setting).
  DlgBatchImagesFix(CDabrinDoc& doc, BatchDialogHooks hooks, QWidget* parent = nullptr);
  ~DlgBatchImagesFix() override;

  // "Process Images": starts the run; the dialog closes with OK when it is over.
  void accept() override;
  // Cancel: closes, or during a run stops it after the current photo.
  void reject() override;

  bool IsRunning() const { return m_worker.joinable(); }
  int FileCount() const { return m_nFileCount; }
  QString Source() const;
  QString Destination() const;
  // What the last run did (valid once it is over).
  const BatchResult& Result() const { return m_result; }

 signals:
  void runFinished();

 private:
  void ChooseSource();
  void ChooseDestination();
  void SelectedOnlyClicked(bool checked);
  void ShowCount();
  QString AskFolder(const QString& title, const QString& start);
  void Progress(long done, long total);
  void RunFinished();

  CDabrinDoc& m_doc;
  BatchDialogHooks m_hooks;
  std::string m_strSource;
  std::string m_strDestination;
  int m_nFileCount = 0;
  QLineEdit* m_pSource = nullptr;
  QLineEdit* m_pDestination = nullptr;
  QLineEdit* m_pCount = nullptr;
  QCheckBox* m_pSelectedOnly = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QPushButton* m_pProcess = nullptr;
  QPushButton* m_pBrowseSource = nullptr;
  QPushButton* m_pBrowseDestination = nullptr;

  std::thread m_worker;
  std::atomic<bool> m_bCancel{false};
  bool m_bCancelled = false;
  BatchResult m_result;
};

}  // namespace browser
