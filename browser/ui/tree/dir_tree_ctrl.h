// CDirTreeCtrl: the browser's folder tree, the "Directory" page of the list bar.
//
// The root "Computer" holds "Home", "File System" and the mounted external volumes;
// below them the visible sub-folders, each branch listed the first time it is opened.
// A selection by mouse (or by the program) opens that folder through the frame's hooks;
// a keyboard move only stops the sheet builder and clears the message pane, so arrowing
// through the tree never starts loading folders. Return opens the highlighted folder.
// The item drawn in bold (BoldFolderItem) is always the folder on display.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/ui/tree/dir_tree_listing.h"
#include "browser/ui/tree/dir_tree_volumes.h"

class QAction;
class QMenu;

namespace browser {

class FolderWatch;

// What the tree asks of the frame when the selection changes.
struct DirTreeHooks {
  // Stops the sheet builder and returns once it has stopped (stop, wait, retry: the
  // frame's bounded stop). Called before anything else on every selection change.
  std::function<void()> stopSheetBuilder;
  // Clears the photo message pane.
  std::function<void()> resetMessagePane;
  // The folder commands' enable flags for a folder chosen in the tree.
  std::function<void()> folderSelectedFlags;
  // Shows the folder (native path bytes): the frame remembers CurrentFolder, calls the
  // document's OpenFolder and puts CurrentFolder back when that fails (returns false).
  std::function<bool(const std::string& path)> openFolder;
};

class CDirTreeCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  // Item kinds, kept in each item's data.
  enum class Kind { Computer, Place, Volume, Folder };

  explicit CDirTreeCtrl(QWidget* parent = nullptr);
  ~CDirTreeCtrl() override;

  void SetHooks(DirTreeHooks hooks);
  // The frame's actions of the tree's context menu, in menu order.
  void SetContextMenuActions(QList<QAction*> menu219);
  // Where external volumes come from (default: the mounted ones); set before Fill.
  void SetVolumeSource(std::function<QList<DirTreeVolume>()> source);

  // Builds the tree afresh: the root, its places and volumes, the root expanded.
  void Fill();
  // Lists the sub-folders of `item` unless it already has children (once per branch).
  void PopulateFolderItem(QTreeWidgetItem* item);
  // Reads the sub-folders of a branch already listed again: folders made meanwhile are
  // added in order, folders gone are taken out (the folder on display among them: its
  // parent is shown instead); everything else stays as it is (dir_tree_live.cpp).
  void RelistBranch(QTreeWidgetItem* item);
  // The folders of the branches listed so far, watched for folders made or removed.
  QStringList WatchedFolders() const;
  // Rebuilds the tree, reopens the path down to `item` and selects it (which opens it).
  // Gives up without change beyond 29 levels.
  void RefreshTreeBranch(QTreeWidgetItem* item);

  QTreeWidgetItem* BoldFolderItem() const { return m_boldItem; }
  // The path of the folder last chosen by mouse or program; empty for "Computer".
  QString SelectedPath() const;
  // The folder an item stands for (native bytes); empty for "Computer".
  static QByteArray ItemPath(const QTreeWidgetItem* item);
  static Kind ItemKind(const QTreeWidgetItem* item);

  struct TrailRestore {
    bool completed;         // false: the caller shows the home folder instead
    QTreeWidgetItem* item;  // the item now drawn in bold
  };
  // Walks a stored trail down from the root, opening branches on the way, and bolds the
  // item reached (without selecting it).
  TrailRestore RestoreFolderTrail(const std::string& trail);
  // The trail of the folder on display; nullopt when nothing is selected.
  std::optional<std::string> BuildFolderTrail() const;

  // The context menu last shown (for tests and the frame); null before the first.
  QMenu* ContextMenu() const { return m_menu; }

  static constexpr int kRestoreStepCap = 1000;
  static constexpr int kTrailStepCap = 100;
  static constexpr int kRefreshTextCap = 29;
  static constexpr int kRefreshStepCap = 100;

 signals:
  // Local files dropped on the folder item of `folder` (native path); copy when Ctrl was
  // held, else move (dir_tree_drop.cpp).
  void filesDropped(const QString& folder, const QStringList& paths, bool copy);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  enum class Cause { Program, Mouse, Keyboard };

  void OnSelectionChanged();
  void OnItemExpanded(QTreeWidgetItem* item);
  void OpenItem(QTreeWidgetItem* item);
  void RunSelectionSteps(QTreeWidgetItem* item, bool openIt);
  void SetBold(QTreeWidgetItem* item);
  void SelectQuietly(QTreeWidgetItem* item);
  void ShowContextMenu(const QPoint& globalPos);
  QTreeWidgetItem* MakeItem(const QString& text, const QByteArray& path, Kind kind);
  QTreeWidgetItem* FindChildByText(QTreeWidgetItem* parent, const QString& text) const;
  void PopulateRoot(QTreeWidgetItem* root);
  void PopulateFolder(QTreeWidgetItem* item);
  // A child item for a listed sub-folder; `above` are the folders its branch passes through.
  QTreeWidgetItem* MakeFolderChild(const DirTreeEntry& entry, const QByteArray& prefix,
                                   const std::vector<DirTreeNodeId>& above);
  static std::vector<DirTreeNodeId> IdsAbove(const QTreeWidgetItem* item);
  static bool WasListed(const QTreeWidgetItem* item);
  static bool LeadsAbove(const QTreeWidgetItem* item);
  // The watch follows the listed branches, once the current batch of events is done.
  void ScheduleWatchUpdate();
  void OnFoldersChanged(const QStringList& folders);
  // The folder item a drop at pos would land on, or null.
  QTreeWidgetItem* DropTarget(const QPoint& pos) const;

  DirTreeHooks m_hooks;
  QList<QAction*> m_menuActions;
  std::function<QList<DirTreeVolume>()> m_volumeSource;
  QMenu* m_menu = nullptr;
  QIcon m_folderIcon;  // made once: a style icon is decoded from its picture on each request
  QIcon m_linkIcon;
  QTreeWidgetItem* m_boldItem = nullptr;
  QByteArray m_selectedPath;
  Cause m_cause = Cause::Program;
  unsigned m_selectionChanges = 0;
  unsigned m_generation = 0;  // counts rebuilds, which delete every item
  bool m_quiet = false;  // selection changes made by the tree itself (fill, restore)
  std::unique_ptr<FolderWatch> m_watch;
  bool m_watchUpdateQueued = false;
};

}  // namespace browser
