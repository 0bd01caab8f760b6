// CDirTreeCtrl: files dropped on a folder item (photos dragged from the sheet or from
// another program). The tree only names the target and the files; the frame moves or
// copies them.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "browser/ui/tree/dir_tree_ctrl.h"

namespace browser {

namespace {

QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile());
  }
  return paths;
}

Qt::DropAction ActionFor(Qt::KeyboardModifiers modifiers) {
  return modifiers.testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

}  // namespace

QTreeWidgetItem* CDirTreeCtrl::DropTarget(const QPoint& pos) const {
  QTreeWidgetItem* item = itemAt(pos);
  // "Computer" stands for no folder of its own.
  return item != nullptr && ItemKind(item) != Kind::Computer && !ItemPath(item).isEmpty() ? item : nullptr;
}

void CDirTreeCtrl::dragEnterEvent(QDragEnterEvent* event) {
  if (LocalFiles(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(ActionFor(event->modifiers()));
  event->accept();
}

void CDirTreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
  if (LocalFiles(event->mimeData()).isEmpty() || DropTarget(event->position().toPoint()) == nullptr) {
    event->ignore();
    return;
  }
  event->setDropAction(ActionFor(event->modifiers()));
  event->accept();
}

void CDirTreeCtrl::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  QTreeWidgetItem* target = DropTarget(event->position().toPoint());
  if (paths.isEmpty() || target == nullptr) {
    event->ignore();
    return;
  }
  const Qt::DropAction action = ActionFor(event->modifiers());
  event->setDropAction(action);
  event->accept();
  emit filesDropped(QFile::decodeName(ItemPath(target)), paths, action == Qt::CopyAction);
}

}  // namespace browser
