// CDabrinView: dragging the selected photos out, and photos dropped on the sheet.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "browser/ui/view/dabrin_view.h"

namespace browser {

QMimeData* CDabrinView::MakeDragData() const {
  QList<QUrl> urls;
  for (const std::string& path : m_pDoc->Selection()) urls.push_back(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

void CDabrinView::StartDrag() {
  m_bDragged = true;
  m_dragStart = QPoint(-1, -1);
  if (m_pDoc->Selection().empty()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(MakeDragData());
  // A drop on the tree moves the files (copies them with Ctrl), as the target decides.
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

namespace {

bool HasLocalFiles(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return true;
  }
  return false;
}

}  // namespace

void CDabrinView::dragEnterEvent(QDragEnterEvent* event) {
  if (!HasLocalFiles(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CDabrinView::dragMoveEvent(QDragMoveEvent* event) {
  if (!HasLocalFiles(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CDabrinView::dropEvent(QDropEvent* event) {
  if (!HasLocalFiles(event->mimeData())) {
    event->ignore();
    return;
  }
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile());
  }
  // Files dropped on the sheet are copied into the folder on display.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  emit filesDropped(paths);
}

}  // namespace browser
