#include "browser/ui/view/off_ui_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <system_error>
#include <thread>

namespace browser {

void RunOffUiThread(const std::function<void()>& work) {
  if (QCoreApplication::instance() == nullptr) {
    work();
    return;
  }
  QEventLoop loop;
  std::thread worker;
  // What the work throws (an allocation that fails) comes out here, as if it ran here.
  std::exception_ptr thrown;
  try {
    worker = std::thread([&work, &loop, &thrown] {
      try {
        work();
      } catch (...) {
        thrown = std::current_exception();
      }
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    work();
    return;
  }
  // The quit is queued to the loop: it cannot be lost however fast the work ends. Nor do
  // the folder watches or the editor's socket run meanwhile: what they report (often the
  // work's own changes) is taken once the command's step is over, as it always was.
  loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  worker.join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace browser
