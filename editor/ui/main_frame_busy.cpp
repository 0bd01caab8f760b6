// CMainFrame: running a document's job (a save) on a worker thread while the window stays
// responsive: it repaints, resizes and reads the pointer, the status bar shows the job's
// progress, and no command runs (the document's image stays as the job reads it). The job
// shows nothing itself: its failures come back as values and the document shows them after.
#include <QEventLoop>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <thread>

#include "editor/ui/main_frame.h"

namespace editor {

void CMainFrame::CreateBusyProgress() {
  m_busyProgress = new QProgressBar(statusBar());
  m_busyProgress->setObjectName(QStringLiteral("busy-progress"));
  m_busyProgress->setRange(0, 1000);
  m_busyProgress->setTextVisible(false);
  m_busyProgress->setMaximumWidth(160);
  statusBar()->addPermanentWidget(m_busyProgress);
  m_busyProgress->hide();
}

void CMainFrame::RunBusy(const std::function<void()>& work, const std::atomic<int>& progress) {
  ++m_nBusy;
  if (m_busyProgress != nullptr) {
    m_busyProgress->setValue(0);
    m_busyProgress->show();
  }
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(100);
  connect(&poll, &QTimer::timeout, &loop, [this, &progress] {
    if (m_busyProgress != nullptr) m_busyProgress->setValue(progress.load());
  });
  poll.start();
  std::thread worker;
  try {
    worker = std::thread([&work, &loop] {
      work();
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (...) {  // no thread: the job runs here
    work();
  }
  if (worker.joinable()) {
    loop.exec();
    worker.join();
  }
  poll.stop();
  if (m_busyProgress != nullptr) m_busyProgress->hide();
  --m_nBusy;
}

}  // namespace editor
