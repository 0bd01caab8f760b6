// CDabrinView for screen readers: the sheet is drawn by hand, so the view describes its
// cells itself. The view is a list whose children are the cells (list items named by
// their file names, with their selected and focused states and their rectangles), and
// it reports focus and selection changes as events.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <map>

#include "browser/ui/view/dabrin_view.h"

namespace browser {

namespace {

// A cell as an accessible item without a QObject of its own: it holds the view and the cell number
// (from 1) and asks the view on every call, so it follows the view's current cells.
class CellAccessible final : public QAccessibleInterface {
 public:
  CellAccessible(CDabrinView* view, int cell) : m_view(view), m_cell(cell) {}

  // A cell number beyond the current count (the folder got smaller) makes the item invalid; m_view
  // turns null when the view is destroyed.
  bool isValid() const override { return m_view != nullptr && m_cell >= 1 && m_cell <= m_view->CellCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_view != nullptr ? m_view->window()->windowHandle() : nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? m_view->CellName(m_cell) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = m_view->FocusRect(m_cell);
    // FocusRect is in viewport coordinates; only its corner is mapped to the screen, the size is
    // kept.
    return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.selectable = true;
    state.multiSelectable = true;
    state.extSelectable = true;
    state.focusable = true;
    state.selected = m_view->CellSelected(m_cell);
    // Focused only while the view itself has keyboard focus.
    state.focused = m_view->hasFocus() && m_view->FocusCell() == m_cell;
    const QRect local = m_view->FocusRect(m_cell);
    // A cell scrolled out of the visible viewport, above or below, is reported offscreen.
    state.offscreen = !m_view->viewport()->rect().intersects(local);
    return state;
  }

 private:
  QPointer<CDabrinView> m_view;
  int m_cell;
};

// The view as a list whose child index is the cell number minus one: cell 1 is child 0.
class SheetAccessible final : public QAccessibleWidget {
 public:
  explicit SheetAccessible(CDabrinView* view) : QAccessibleWidget(view, QAccessible::List) {}
  ~SheetAccessible() override {
    // The cell items were registered with QAccessible, so they are deleted through their ids.
    for (const auto& [cell, id] : m_ids) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return View()->CellCount(); }
  QAccessibleInterface* child(int index) const override {
    const int cell = index + 1;
    if (cell < 1 || cell > View()->CellCount()) return nullptr;
    // Each cell's item is made once and its id kept; when the id no longer resolves, a new item is
    // made and replaces the entry.
    if (const auto it = m_ids.find(cell); it != m_ids.end()) {
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second)) return known;
    }
    auto* made = new CellAccessible(View(), cell);
    m_ids[cell] = QAccessible::registerAccessibleInterface(made);
    return made;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [cell, id] : m_ids) {
      // A kept item past the current count is not reported as a child.
      if (QAccessible::accessibleInterface(id) == child) return cell <= View()->CellCount() ? cell - 1 : -1;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // x and y are screen coordinates; CellAt takes viewport ones and returns 0 where no cell lies.
    const int cell = View()->CellAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
    return cell == 0 ? nullptr : child(cell - 1);
  }
  QAccessibleInterface* focusChild() const override {
    const int cell = View()->FocusCell();
    // No focused child unless the view has focus and a focus cell is set.
    return View()->hasFocus() && cell >= 1 ? child(cell - 1) : nullptr;
  }

 private:
  CDabrinView* View() const { return static_cast<CDabrinView*>(widget()); }
  // mutable because the const child() fills it on first request.
  mutable std::map<int, QAccessible::Id> m_ids;
};

QAccessibleInterface* SheetAccessibleFactory(const QString&, QObject* object) {
  auto* view = qobject_cast<CDabrinView*>(object);
  // Only views get this interface; for any other object the factory returns null.
  return view != nullptr ? new SheetAccessible(view) : nullptr;
}

}  // namespace

void CDabrinView::InstallAccessibleFactory() {
  // The language runs this initializer once, so the factory is installed once however many views
  // call it.
  static const bool installed = [] {
    QAccessible::installFactory(&SheetAccessibleFactory);
    return true;
  }();
  (void)installed;
}

void CDabrinView::NotifySelectionChanged() {
  std::vector<char> now = SelectedCellFlags();
  // Cells new since the last call count as announced unselected; with both lists the same length,
  // indices compare one to one.
  m_announcedSelected.resize(now.size(), 0);
  std::vector<int> added, removed;
  for (std::size_t i = 0; i < now.size(); ++i) {
    // E.g. before 1,0,0 and now 0,1,0: index 0 goes to removed and index 1 to added.
    if (now[i] == m_announcedSelected[i]) continue;
    (now[i] ? added : removed).push_back(static_cast<int>(i));
  }
  m_announcedSelected = std::move(now);
  // Many changes at once (Select All) are one event on the list.
  if (added.size() + removed.size() > 32) {
    SendAccessibleEvent(QAccessible::SelectionWithin, -1);
    return;
  }
  // Removals go out before additions.
  for (int index : removed) SendAccessibleEvent(QAccessible::SelectionRemove, index);
  for (int index : added) SendAccessibleEvent(QAccessible::SelectionAdd, index);
}

void CDabrinView::NotifyFocusChanged() {
  // A focus cell out of range or a view without focus sends nothing; the child index is the cell
  // minus one.
  if (!hasFocus() || m_nFocusCell < 1 || m_nFocusCell > FileCount()) return;
  SendAccessibleEvent(QAccessible::Focus, m_nFocusCell - 1);
}

void CDabrinView::SendAccessibleEvent(QAccessible::Event type, int child) {
  QAccessibleEvent event(this, type);
  event.setChild(child);
  QAccessible::updateAccessibility(&event);
  // The same event is also emitted as a signal, its type as an int.
  emit accessibleEventSent(static_cast<int>(type), child);
}

}  // namespace browser
