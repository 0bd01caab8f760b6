#include "browser/ui/watch/folder_watch.h"

#include <algorithm>

namespace browser {

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {
  m_quiet.setSingleShot(true);
  connect(&m_quiet, &QTimer::timeout, this, &FolderWatch::Flush);
  connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::OnEvent);
}

void FolderWatch::SetFolders(const QStringList& folders) {
  const QStringList current = m_watcher.directories();
  QStringList gone, added;
  for (const QString& f : current) {
    if (!folders.contains(f)) gone.push_back(f);
  }
  for (const QString& f : folders) {
    if (!f.isEmpty() && !current.contains(f) && !added.contains(f)) added.push_back(f);
  }
  if (!gone.isEmpty()) m_watcher.removePaths(gone);
  // A folder that cannot be watched (gone, no permission) is simply not reported.
  if (!added.isEmpty()) m_watcher.addPaths(added);
  for (const QString& f : gone) m_pending.remove(f);
}

void FolderWatch::Touch(const QString& folder) { OnEvent(folder); }

void FolderWatch::OnEvent(const QString& folder) {
  if (m_pending.isEmpty()) m_sinceFirst.start();
  m_pending.insert(folder);
  // Restarted by every event, but never past the longest wait of the burst.
  const qint64 left = kLongestMs - m_sinceFirst.elapsed();
  m_quiet.start(static_cast<int>(std::clamp<qint64>(left, 0, kQuietMs)));
}

void FolderWatch::Flush() {
  if (m_pending.isEmpty()) return;
  QStringList folders(m_pending.begin(), m_pending.end());
  m_pending.clear();
  // A removed folder is dropped by the watcher itself; it still goes out once, so its
  // owner sees it gone.
  emit foldersChanged(folders);
}

}  // namespace browser
