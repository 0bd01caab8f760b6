#include "browser/ui/tree/dir_tree_ctrl.h"

#include <QAction>
#include <QCollator>
#include <QCollatorSortKey>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <algorithm>
#include <utility>
#include <vector>

#include "browser/ui/tree/dir_tree_listing.h"
#include "browser/ui/tree/dir_tree_order.h"
#include "browser/document/folder_trail.h"
#include "browser/ui/watch/folder_watch.h"

namespace browser {
namespace {

constexpr int kPathRole = Qt::UserRole;         // QByteArray: native path, empty for Computer
constexpr int kKindRole = Qt::UserRole + 1;     // int: CDirTreeCtrl::Kind
constexpr int kListedRole = Qt::UserRole + 2;   // bool: the folder's children were read
constexpr int kDevRole = Qt::UserRole + 3;      // qulonglong: st_dev of the folder
constexpr int kInoRole = Qt::UserRole + 4;      // qulonglong: st_ino of the folder
constexpr int kCycleRole = Qt::UserRole + 5;    // bool: leads back to a folder above it

const char kRootText[] = "Computer";
const char kHomeText[] = "Home";
const char kFileSystemText[] = "File System";

void SetNodeId(QTreeWidgetItem* item, const DirTreeNodeId& id) {
  item->setData(0, kDevRole, QVariant::fromValue<qulonglong>(id.dev));
  item->setData(0, kInoRole, QVariant::fromValue<qulonglong>(id.ino));
}

bool GetNodeId(const QTreeWidgetItem* item, DirTreeNodeId& id) {
  const QVariant dev = item->data(0, kDevRole);
  if (!dev.isValid()) return false;
  id = {dev.toULongLong(), item->data(0, kInoRole).toULongLong()};
  return true;
}

// Sub-folders in the order of the desktop's file manager: case-insensitive, with runs of
// digits compared as numbers ("Trip 2" before "Trip 10"); equal keys fall back to bytes.
struct SortedEntry {
  DirTreeEntry entry;
  QString text;
  QCollatorSortKey key;
};

// Column sizing and painting held back while a walk opens many branches in a row: each
// expansion would otherwise measure every visible row again.
class BatchExpansion {
 public:
  explicit BatchExpansion(QTreeWidget* tree) : tree_(tree), updates_(tree->updatesEnabled()) {
    tree_->setUpdatesEnabled(false);
    tree_->header()->setSectionResizeMode(QHeaderView::Fixed);
  }
  ~BatchExpansion() {
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->setUpdatesEnabled(updates_);
  }
  BatchExpansion(const BatchExpansion&) = delete;
  BatchExpansion& operator=(const BatchExpansion&) = delete;

 private:
  QTreeWidget* tree_;
  bool updates_;
};

}  // namespace

CDirTreeCtrl::CDirTreeCtrl(QWidget* parent) : QTreeWidget(parent), m_volumeSource(&ExternalVolumes) {
  setObjectName(QStringLiteral("129"));
  setAccessibleName(QStringLiteral("Directory"));
  setColumnCount(1);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformRowHeights(true);  // keeps folders with thousands of sub-folders cheap to lay out
  setContextMenuPolicy(Qt::DefaultContextMenu);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  connect(this, &QTreeWidget::itemSelectionChanged, this, &CDirTreeCtrl::OnSelectionChanged);
  connect(this, &QTreeWidget::itemExpanded, this, &CDirTreeCtrl::OnItemExpanded);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  m_watch = std::make_unique<FolderWatch>();
  connect(m_watch.get(), &FolderWatch::foldersChanged, this, &CDirTreeCtrl::OnFoldersChanged);
}

CDirTreeCtrl::~CDirTreeCtrl() = default;

void CDirTreeCtrl::SetHooks(DirTreeHooks hooks) { m_hooks = std::move(hooks); }

void CDirTreeCtrl::SetContextMenuActions(QList<QAction*> menu219) { m_menuActions = std::move(menu219); }

void CDirTreeCtrl::SetVolumeSource(std::function<QList<DirTreeVolume>()> source) {
  m_volumeSource = std::move(source);
}

QString CDirTreeCtrl::SelectedPath() const { return QFile::decodeName(m_selectedPath); }

QByteArray CDirTreeCtrl::ItemPath(const QTreeWidgetItem* item) {
  return item ? item->data(0, kPathRole).toByteArray() : QByteArray();
}

CDirTreeCtrl::Kind CDirTreeCtrl::ItemKind(const QTreeWidgetItem* item) {
  return static_cast<Kind>(item->data(0, kKindRole).toInt());
}

QTreeWidgetItem* CDirTreeCtrl::MakeItem(const QString& text, const QByteArray& path, Kind kind) {
  auto* item = new QTreeWidgetItem(QStringList{text});
  item->setData(0, kPathRole, path);
  item->setData(0, kKindRole, static_cast<int>(kind));
  // A screen reader says the name; the description tells where the folder is.
  if (!path.isEmpty()) {
    const QString where = QFile::decodeName(path);
    item->setData(0, Qt::AccessibleDescriptionRole, where);
    item->setToolTip(0, where);
  }
  return item;
}

// ---- filling ---------------------------------------------------------------------------

void CDirTreeCtrl::Fill() {
  m_quiet = true;
  ++m_generation;
  clear();
  m_boldItem = nullptr;
  m_quiet = false;
  QTreeWidgetItem* root = MakeItem(QString::fromLatin1(kRootText), QByteArray(), Kind::Computer);
  root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
  addTopLevelItem(root);
  PopulateFolderItem(root);
  expandItem(root);
}

void CDirTreeCtrl::PopulateFolderItem(QTreeWidgetItem* item) {
  if (item == nullptr || item->childCount() > 0) return;
  const Kind kind = ItemKind(item);
  if (kind == Kind::Computer) {
    PopulateRoot(item);
    return;
  }
  // A folder is read once; a volume without folders is read again when next opened, as
  // its contents come and go with the medium.
  if (kind != Kind::Volume && item->data(0, kListedRole).toBool()) return;
  item->setData(0, kListedRole, true);
  ScheduleWatchUpdate();
  if (!item->data(0, kCycleRole).toBool()) PopulateFolder(item);
  if (kind != Kind::Volume) {
    item->setChildIndicatorPolicy(item->childCount() > 0 ? QTreeWidgetItem::ShowIndicator
                                                         : QTreeWidgetItem::DontShowIndicator);
  }
}

void CDirTreeCtrl::PopulateRoot(QTreeWidgetItem* root) {
  QList<QTreeWidgetItem*> places;
  auto addPlace = [&](const QString& text, const QByteArray& path, Kind kind, QStyle::StandardPixmap icon) {
    QTreeWidgetItem* item = MakeItem(text, path, kind);
    item->setIcon(0, style()->standardIcon(icon));
    DirTreeNodeId id;
    if (FolderNodeId(path.toStdString(), id)) SetNodeId(item, id);
    // A volume always offers its button before it is opened, like a removable drive.
    const bool button = kind == Kind::Volume || HasVisibleSubfolder(path.toStdString());
    item->setChildIndicatorPolicy(button ? QTreeWidgetItem::ShowIndicator
                                         : QTreeWidgetItem::DontShowIndicator);
    places.push_back(item);
  };
  addPlace(QString::fromLatin1(kHomeText), QFile::encodeName(QDir::homePath()), Kind::Place,
           QStyle::SP_DirHomeIcon);
  addPlace(QString::fromLatin1(kFileSystemText), QByteArrayLiteral("/"), Kind::Place,
           QStyle::SP_DriveHDIcon);
  if (m_volumeSource) {
    for (const DirTreeVolume& v : m_volumeSource()) {
      if (!v.path.isEmpty()) addPlace(v.text, v.path, Kind::Volume, QStyle::SP_DriveCDIcon);
    }
  }
  root->addChildren(places);
}

bool CDirTreeCtrl::WasListed(const QTreeWidgetItem* item) { return item->data(0, kListedRole).toBool(); }

bool CDirTreeCtrl::LeadsAbove(const QTreeWidgetItem* item) { return item->data(0, kCycleRole).toBool(); }

std::vector<DirTreeNodeId> CDirTreeCtrl::IdsAbove(const QTreeWidgetItem* item) {
  // The folders this branch already passes through: a sub-folder that is one of them (a
  // link to an ancestor, a bind mount) is listed but never opened, so no walk can loop.
  std::vector<DirTreeNodeId> above;
  for (const QTreeWidgetItem* p = item; p != nullptr; p = p->parent()) {
    DirTreeNodeId id;
    if (GetNodeId(p, id)) above.push_back(id);
  }
  return above;
}

QTreeWidgetItem* CDirTreeCtrl::MakeFolderChild(const DirTreeEntry& entry, const QByteArray& prefix,
                                               const std::vector<DirTreeNodeId>& above) {
  if (m_folderIcon.isNull()) {
    m_folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    m_linkIcon = style()->standardIcon(QStyle::SP_DirLinkIcon);
  }
  QTreeWidgetItem* child = MakeItem(QFile::decodeName(QByteArray::fromStdString(entry.name)),
                                    prefix + QByteArray::fromStdString(entry.name), Kind::Folder);
  child->setIcon(0, entry.isLink ? m_linkIcon : m_folderIcon);
  SetNodeId(child, entry.id);
  const bool cycle = std::find(above.begin(), above.end(), entry.id) != above.end();
  if (cycle) child->setData(0, kCycleRole, true);
  child->setChildIndicatorPolicy(!cycle && entry.hasSubfolders ? QTreeWidgetItem::ShowIndicator
                                                                : QTreeWidgetItem::DontShowIndicator);
  return child;
}

void CDirTreeCtrl::PopulateFolder(QTreeWidgetItem* item) {
  const QByteArray path = ItemPath(item);
  std::vector<DirTreeEntry> found = ListSubfolders(path.toStdString());
  if (found.empty()) return;
  const std::vector<DirTreeNodeId> above = IdsAbove(item);

  QCollator collator = FolderNameCollator();
  std::vector<SortedEntry> sorted;
  sorted.reserve(found.size());
  for (DirTreeEntry& e : found) {
    QString text = QFile::decodeName(QByteArray::fromStdString(e.name));
    QCollatorSortKey key = collator.sortKey(text);
    sorted.push_back({std::move(e), std::move(text), std::move(key)});
  }
  std::sort(sorted.begin(), sorted.end(), [](const SortedEntry& a, const SortedEntry& b) {
    const int c = a.key.compare(b.key);
    return c != 0 ? c < 0 : a.entry.name < b.entry.name;
  });

  const QByteArray prefix = path.endsWith('/') ? path : path + '/';
  QList<QTreeWidgetItem*> children;
  children.reserve(static_cast<qsizetype>(sorted.size()));
  for (const SortedEntry& s : sorted) children.push_back(MakeFolderChild(s.entry, prefix, above));
  item->addChildren(children);
}

void CDirTreeCtrl::OnItemExpanded(QTreeWidgetItem* item) {
  PopulateFolderItem(item);
  ScheduleWatchUpdate();
  // An empty volume stays closed but keeps its button for the next try.
  if (item->childCount() == 0 && ItemKind(item) == Kind::Volume) collapseItem(item);
}

// ---- selection -------------------------------------------------------------------------

void CDirTreeCtrl::OnSelectionChanged() {
  if (m_quiet) return;
  ++m_selectionChanges;
  const QList<QTreeWidgetItem*> items = selectedItems();
  if (items.isEmpty()) return;
  RunSelectionSteps(items.first(), m_cause != Cause::Keyboard);
}

void CDirTreeCtrl::RunSelectionSteps(QTreeWidgetItem* item, bool openIt) {
  if (m_hooks.stopSheetBuilder) m_hooks.stopSheetBuilder();
  if (m_hooks.resetMessagePane) m_hooks.resetMessagePane();
  // A keyboard move ends here: the folder on display and the bold item stay.
  if (openIt) OpenItem(item);
}

void CDirTreeCtrl::OpenItem(QTreeWidgetItem* item) {
  if (m_hooks.folderSelectedFlags) m_hooks.folderSelectedFlags();
  const QByteArray previous = m_selectedPath;
  m_selectedPath = ItemPath(item);
  // "Computer" has no folder of its own: it shows the top of the file system.
  const std::string folder = m_selectedPath.isEmpty() ? std::string("/") : m_selectedPath.toStdString();
  const unsigned generation = m_generation;
  const bool opened = !m_hooks.openFolder || m_hooks.openFolder(folder);
  // The frame rebuilt the tree meanwhile (a refresh): `item` is gone and the rebuild has
  // already settled selection and bold item.
  if (generation != m_generation) return;
  if (!opened) {
    // The previous folder stays on display, and so do its selection and its path (the
    // folder commands must not act on the folder that failed to open).
    m_selectedPath = m_boldItem ? ItemPath(m_boldItem) : previous;
    SelectQuietly(m_boldItem);
    setFocus(Qt::OtherFocusReason);
    return;
  }
  SetBold(item);
}

void CDirTreeCtrl::SetBold(QTreeWidgetItem* item) {
  if (m_boldItem == item) return;
  if (m_boldItem != nullptr) m_boldItem->setData(0, Qt::FontRole, QVariant());
  m_boldItem = item;
  if (item != nullptr) {
    QFont bold = font();
    bold.setBold(true);
    item->setFont(0, bold);
  }
  ScheduleWatchUpdate();  // the folder on display is watched even before it is opened
}

void CDirTreeCtrl::SelectQuietly(QTreeWidgetItem* item) {
  const bool quiet = std::exchange(m_quiet, true);
  if (item != nullptr) {
    setCurrentItem(item);
  } else {
    clearSelection();
  }
  m_quiet = quiet;
}

// ---- input -----------------------------------------------------------------------------

void CDirTreeCtrl::keyPressEvent(QKeyEvent* event) {
  QTreeWidgetItem* current = currentItem();
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && current != nullptr && event->modifiers() == Qt::NoModifier) {
    // Return shows the highlighted folder, so the tree works without a mouse.
    if (current != m_boldItem) RunSelectionSteps(current, true);
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
    contextMenuEvent(&menuEvent);
    event->accept();
    return;
  }
  const Cause cause = std::exchange(m_cause, Cause::Keyboard);
  QTreeWidget::keyPressEvent(event);
  m_cause = cause;
}

void CDirTreeCtrl::mousePressEvent(QMouseEvent* event) {
  const Cause cause = std::exchange(m_cause, Cause::Mouse);
  const unsigned changes = m_selectionChanges;
  QTreeWidget::mousePressEvent(event);
  m_cause = cause;
  // A click on the folder the arrow keys left highlighted changes no selection, yet the
  // user asked to see it (the expand button excepted: it lies outside the item's rect).
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  if (changes == m_selectionChanges && item != nullptr && item == currentItem() && item->isSelected() &&
      item != m_boldItem && visualItemRect(item).contains(event->position().toPoint()) &&
      (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
    RunSelectionSteps(item, true);
  }
}

void CDirTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
  const Cause cause = std::exchange(m_cause, Cause::Mouse);
  QTreeWidget::mouseMoveEvent(event);
  m_cause = cause;
}

void CDirTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const Cause cause = std::exchange(m_cause, Cause::Mouse);
  QTreeWidget::mouseReleaseEvent(event);
  m_cause = cause;
}

void CDirTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  const Cause cause = std::exchange(m_cause, Cause::Mouse);
  QTreeWidget::mouseDoubleClickEvent(event);
  m_cause = cause;
}

void CDirTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (event->reason() == QContextMenuEvent::Mouse) {
    // The press of the right button has already selected (and opened) the folder under
    // the pointer, so the commands act on the folder the user pointed at.
    ShowContextMenu(event->globalPos());
    return;
  }
  // From the keyboard (Menu key, Shift+F10): the commands act on the highlighted folder,
  // so one reached with the arrow keys is opened first; the menu opens beside it.
  QTreeWidgetItem* current = currentItem();
  QPoint at = viewport()->rect().center();
  if (current != nullptr) {
    if (current->isSelected() && current != m_boldItem) RunSelectionSteps(current, true);
    current = currentItem();
    if (current != nullptr) {
      scrollToItem(current);
      const QRect r = visualItemRect(current);
      at = QPoint(r.left() + std::min(r.width(), 24), r.center().y());
    }
  }
  ShowContextMenu(viewport()->mapToGlobal(at));
}

void CDirTreeCtrl::ShowContextMenu(const QPoint& globalPos) {
  if (m_menuActions.isEmpty()) return;
  if (m_menu == nullptr) {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("219"));
    m_menu->setAccessibleName(QStringLiteral("Directory commands"));
  }
  m_menu->clear();
  m_menu->addActions(m_menuActions);
  m_menu->popup(globalPos);
}

// ---- trails and refresh ----------------------------------------------------------------

QTreeWidgetItem* CDirTreeCtrl::FindChildByText(QTreeWidgetItem* parent, const QString& text) const {
  for (int i = 0; i < parent->childCount(); ++i) {
    if (parent->child(i)->text(0) == text) return parent->child(i);
  }
  return nullptr;
}

CDirTreeCtrl::TrailRestore CDirTreeCtrl::RestoreFolderTrail(const std::string& trail) {
  if (topLevelItemCount() == 0) Fill();
  QTreeWidgetItem* root = topLevelItem(0);
  const std::string rootText = root->text(0).toStdString();
  const FolderTrailSteps steps = SplitFolderTrail(trail, kRestoreStepCap);

  QTreeWidgetItem* current = root;
  std::string lastName = steps.rootName;
  bool completed = false;
  if (steps.rootName == rootText && !steps.tooShort) {
    BatchExpansion batch(this);
    completed = steps.finalReached;
    for (const std::string& name : steps.names) {
      lastName = name;
      PopulateFolderItem(current);
      // Only the current item's own sub-folders can continue the trail: a folder of the
      // same name elsewhere in the tree is not the one the trail was made from.
      QTreeWidgetItem* next = FindChildByText(current, QString::fromStdString(name));
      if (next == nullptr) {
        completed = false;  // the folder is gone (deleted, renamed, volume unmounted)
        lastName.clear();
        break;
      }
      PopulateFolderItem(next);
      expandItem(next);
      current = next;
    }
  }
  // A trail that is only the root's own component leaves the root in place.
  if (!completed && rootText == lastName) completed = true;
  if (!completed) current = root;
  scrollToItem(current);
  SetBold(current);
  return {completed, current};
}

std::optional<std::string> CDirTreeCtrl::BuildFolderTrail() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  if (selected.isEmpty() || topLevelItemCount() == 0) return std::nullopt;
  // The folder on display, which a keyboard move does not change.
  const QTreeWidgetItem* item = m_boldItem ? m_boldItem : selected.first();
  const std::string rootText = topLevelItem(0)->text(0).toStdString();
  std::vector<std::string> texts{item->text(0).toStdString()};
  // Climb by parent, not by comparing texts: a folder may well be named "Computer".
  int steps = 0;
  for (const QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent()) {
    if (++steps > kTrailStepCap) {
      texts.push_back(rootText);
      break;
    }
    texts.push_back(p->text(0).toStdString());
  }
  return JoinFolderTrail(texts);
}

void CDirTreeCtrl::RefreshTreeBranch(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  QStringList texts;  // nearest the root first
  int steps = 0;
  for (const QTreeWidgetItem* p = item; p->parent() != nullptr; p = p->parent()) {
    if (++steps > kRefreshStepCap || texts.size() >= kRefreshTextCap) return;
    texts.prepend(p->text(0));
  }
  Fill();
  QTreeWidgetItem* current = topLevelItem(0);
  {
    BatchExpansion batch(this);
    for (const QString& text : texts) {
      PopulateFolderItem(current);
      QTreeWidgetItem* next = FindChildByText(current, text);
      if (next == nullptr) break;  // gone meanwhile: stop at its parent
      PopulateFolderItem(next);
      expandItem(next);
      current = next;
    }
  }
  const Cause cause = std::exchange(m_cause, Cause::Program);
  setCurrentItem(current);
  m_cause = cause;
  scrollToItem(current);
  setFocus(Qt::OtherFocusReason);
}

}  // namespace browser
