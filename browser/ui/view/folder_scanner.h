// FolderScanner: lists one folder with the stamps of its images on a worker thread
// (a folder of 10,000 photos takes 10,000 opens) and hands the listing back by queued
// signal. One scan at a time; a request during a scan runs once that one is done.
#pragma once

#include <QObject>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "browser/document/folder_listing.h"

Q_DECLARE_METATYPE(browser::FolderListing)

namespace browser {

class FolderScanner : public QObject {
  Q_OBJECT

 public:
  explicit FolderScanner(QObject* parent = nullptr);
  ~FolderScanner() override;

  // Lists folder soon; a request not yet started is replaced.
  void Request(const std::string& folder);

 signals:
  void listed(const browser::FolderListing& listing);

 private:
  void Run();

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::optional<std::string> m_request;  // guarded by m_lock
  bool m_quit = false;                   // guarded by m_lock
  std::thread m_thread;
};

}  // namespace browser
