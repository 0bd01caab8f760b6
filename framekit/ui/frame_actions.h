// The commands of a main window as QActions, one per row of the program's command table,
// with its id in data() and as objectName, and the menus and the tool bar built from id
// lists (0 standing for a separator). Enabling the actions stays with the window.
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;

namespace framekit {

// What a command's action shows.
struct CommandAction {
  int id;
  const char* text;  // menu text, with "&" and the "\t" label as shown
  QList<QKeySequence> keys;
  QString statusTip;
  QString toolTip;   // "": the menu text without "&" and the label
  bool checkable;
};

class CFrameActions {
 public:
  explicit CFrameActions(QMainWindow& window) : m_window(window) {}

  // Adds the command's action to the window, disabled; its shortcuts work wherever the
  // focus is inside the window, also with the menu bar hidden. Triggering it calls run(id).
  QAction* Add(const CommandAction& command, std::function<void(int)> run);
  // nullptr for an id without an action.
  QAction* Find(int id) const;
  const std::map<int, QAction*>& All() const { return m_actions; }

  // Names the window's menu bar ("23366", "Menu Bar") and adds one menu per layout
  // (anything with `title` and `ids`); returns the menus in the layouts' order.
  template <class Layouts>
  std::vector<QMenu*> FillMenuBar(const Layouts& layouts) const {
    QMenuBar& bar = NamedMenuBar();
    std::vector<QMenu*> menus;
    for (const auto& layout : layouts) menus.push_back(AddMenu(bar, layout.title, layout.ids));
    return menus;
  }
  // The tool bar `title` (objectName `id`) of 32-pixel icons on 40 x 40 buttons, each
  // named by its action's tool tip, docked in `area`; its overflow button is "More <title>".
  QToolBar* AddToolBar(const QString& title, const QString& id, const std::vector<int>& ids,
                       const std::function<QIcon(int)>& icon, Qt::ToolBarArea area) const;

 private:
  QMenuBar& NamedMenuBar() const;
  QMenu* AddMenu(QMenuBar& bar, const char* title, const std::vector<int>& ids) const;

  QMainWindow& m_window;
  std::map<int, QAction*> m_actions;
};

}  // namespace framekit
