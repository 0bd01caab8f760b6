// FolderWatch: watches folders (QFileSystemWatcher, inotify underneath) and reports the
// ones that changed in coalesced batches: a burst of events (a camera import writing
// hundreds of photos) restarts a short single-shot timer, yet a batch goes out at least
// once a second while the burst lasts. It only reports; the owner re-lists.
#pragma once

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace browser {

class FolderWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr int kQuietMs = 250;     // a batch goes out this long after the last event
  static constexpr int kLongestMs = 1000;  // ... or this long after the first one

  explicit FolderWatch(QObject* parent = nullptr);

  // Watches exactly these folders (others are let go); events of folders let go are dropped.
  void SetFolders(const QStringList& folders);
  QStringList Folders() const { return m_watcher.directories(); }
  // Reports folder in the next batch as if it had changed.
  void Touch(const QString& folder);

 signals:
  void foldersChanged(const QStringList& folders);

 private:
  void OnEvent(const QString& folder);
  void Flush();

  QFileSystemWatcher m_watcher;
  QTimer m_quiet;
  QElapsedTimer m_sinceFirst;
  QSet<QString> m_pending;
};

}  // namespace browser
