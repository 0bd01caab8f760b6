// CDirTreeCtrl: listed branches follow the disk. Their folders are watched; a folder made
// or removed by another program appears in, or leaves, its branch without the tree
// being rebuilt (open branches, selection and bold item stay).
#include <QCollator>
#include <QFile>
#include <QTimer>

#include <set>
#include <utility>

#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/tree/dir_tree_order.h"
#include "browser/ui/watch/folder_watch.h"

namespace browser {

namespace {

std::string LastComponent(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return (slash < 0 ? path : path.mid(slash + 1)).toStdString();
}

bool Contains(const QTreeWidgetItem* branch, const QTreeWidgetItem* item) {
  for (const QTreeWidgetItem* p = item; p != nullptr; p = p->parent()) {
    if (p == branch) return true;
  }
  return false;
}

}  // namespace

QStringList CDirTreeCtrl::WatchedFolders() const {
  QStringList folders;
  std::vector<const QTreeWidgetItem*> open;
  for (int i = 0; i < topLevelItemCount(); ++i) open.push_back(topLevelItem(i));
  while (!open.empty()) {
    const QTreeWidgetItem* item = open.back();
    open.pop_back();
    // Every branch once listed stays watched, also closed: it shows what it read. The
    // folder on display is watched too, so that it can be opened once a folder appears.
    if (ItemKind(item) != Kind::Computer && (WasListed(item) || item == m_boldItem) && !LeadsAbove(item)) {
      folders.push_back(QFile::decodeName(ItemPath(item)));
    }
    for (int i = 0; i < item->childCount(); ++i) open.push_back(item->child(i));
  }
  return folders;
}

void CDirTreeCtrl::ScheduleWatchUpdate() {
  // A trail walk opens many branches in a row: the watch is set once after it.
  if (std::exchange(m_watchUpdateQueued, true)) return;
  QTimer::singleShot(0, this, [this] {
    m_watchUpdateQueued = false;
    m_watch->SetFolders(WatchedFolders());
  });
}

void CDirTreeCtrl::OnFoldersChanged(const QStringList& folders) {
  const std::set<QByteArray> changed = [&] {
    std::set<QByteArray> paths;
    for (const QString& f : folders) paths.insert(QFile::encodeName(f));
    return paths;
  }();
  // Items are found afresh for each folder: a re-list may delete items of another.
  for (const QByteArray& path : changed) {
    std::vector<QTreeWidgetItem*> open;
    for (int i = 0; i < topLevelItemCount(); ++i) open.push_back(topLevelItem(i));
    QTreeWidgetItem* found = nullptr;
    while (!open.empty() && found == nullptr) {
      QTreeWidgetItem* item = open.back();
      open.pop_back();
      if (ItemKind(item) != Kind::Computer && (WasListed(item) || item == m_boldItem) && ItemPath(item) == path)
        found = item;
      for (int i = 0; i < item->childCount(); ++i) open.push_back(item->child(i));
    }
    if (found != nullptr) RelistBranch(found);
  }
  ScheduleWatchUpdate();
}

void CDirTreeCtrl::RelistBranch(QTreeWidgetItem* item) {
  if (item == nullptr || ItemKind(item) == Kind::Computer || LeadsAbove(item)) return;
  if (!WasListed(item) && item->childCount() == 0) {
    // Not opened yet (it is listed when it is): only whether it can be opened follows the disk.
    const bool canOpen = !ListSubfolders(ItemPath(item).toStdString()).empty();
    item->setChildIndicatorPolicy(canOpen ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
    return;
  }
  const QByteArray path = ItemPath(item);
  const std::vector<DirTreeEntry> found = ListSubfolders(path.toStdString());
  std::set<std::string> foundNames;
  for (const DirTreeEntry& e : found) foundNames.insert(e.name);

  bool boldGone = false;
  std::set<std::string> present;
  for (int i = item->childCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* child = item->child(i);
    const std::string name = LastComponent(ItemPath(child));
    if (foundNames.count(name) != 0) {
      present.insert(name);
      continue;
    }
    if (m_boldItem != nullptr && Contains(child, m_boldItem)) {
      boldGone = true;
      m_boldItem = nullptr;
    }
    const bool quiet = std::exchange(m_quiet, true);
    delete item->takeChild(i);
    m_quiet = quiet;
  }

  const QByteArray prefix = path.endsWith('/') ? path : path + '/';
  const std::vector<DirTreeNodeId> above = IdsAbove(item);
  QCollator collator = FolderNameCollator();
  for (const DirTreeEntry& e : found) {
    if (present.count(e.name) != 0) continue;
    QTreeWidgetItem* child = MakeFolderChild(e, prefix, above);
    // The place the listing order gives it among the children that stay.
    int at = 0;
    while (at < item->childCount()) {
      const QTreeWidgetItem* other = item->child(at);
      const int c = collator.compare(child->text(0), other->text(0));
      if (c < 0 || (c == 0 && e.name < LastComponent(ItemPath(other)))) break;
      ++at;
    }
    item->insertChild(at, child);
  }
  if (ItemKind(item) != Kind::Volume) {
    item->setChildIndicatorPolicy(item->childCount() > 0 ? QTreeWidgetItem::ShowIndicator
                                                         : QTreeWidgetItem::DontShowIndicator);
  }
  if (boldGone) {
    // The folder on display is gone: its nearest remaining parent is shown instead.
    const Cause cause = std::exchange(m_cause, Cause::Program);
    setCurrentItem(item);
    m_cause = cause;
  }
  ScheduleWatchUpdate();
}

}  // namespace browser
