/*
 * Starts one worker thread at construction, which sleeps until Request stores a folder or the
 * destructor sets quit; it then takes the folder, lists it with stamps and emits listed. Because
 * m_request holds one folder under m_lock, a newer request overwrites one not yet taken.
 */
#include "browser/ui/view/folder_scanner.h"

namespace browser {

FolderScanner::FolderScanner(QObject* parent) : QObject(parent) {
  qRegisterMetaType<browser::FolderListing>("browser::FolderListing");
  m_thread = std::thread(&FolderScanner::Run, this);
}

FolderScanner::~FolderScanner() {
  {
    std::lock_guard lock(m_lock);
    m_quit = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void FolderScanner::Request(const std::string& folder) {
  {
    std::lock_guard lock(m_lock);
    m_request = folder;
  }
  m_wake.notify_all();
}

void FolderScanner::Run() {
  for (;;) {
    std::string folder;
    {
      std::unique_lock lock(m_lock);
      m_wake.wait(lock, [this] { return m_quit || m_request.has_value(); });
      // Quit is checked first, so a request still waiting is dropped at shutdown.
      if (m_quit) return;
      folder = std::move(*m_request);
      m_request.reset();
    }
    // The receiver lives on the user-interface thread: the signal is queued.
    emit listed(ListFolderWithStamps(folder));
  }
}

}  // namespace browser
