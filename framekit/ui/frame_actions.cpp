/*
 * Creates one QAction per command, owned by the main window and kept by command id, then places
 * those actions in menus and tool bars from id lists in which 0 stands for a separator. Add must
 * have run for an id before AddMenu or AddToolBar lists it, since both take their actions from
 * Find. Each action starts disabled, and when triggered it calls the supplied run function with
 * its own id.
 */
#include "framekit/ui/frame_actions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace framekit {

QAction* CFrameActions::Add(const CommandAction& command, std::function<void(int)> run) {
  auto* action = new QAction(QString::fromUtf8(command.text), &m_window);
  action->setData(command.id);
  action->setObjectName(QString::number(command.id));
  action->setShortcuts(command.keys);
  action->setShortcutContext(Qt::WindowShortcut);
  action->setStatusTip(command.statusTip);
  // The fallback tool tip is the menu text before any tab, with ampersands removed:
  // "&Copy\tCtrl+C" becomes "Copy".
  const QString plain = action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).trimmed();
  action->setToolTip(command.toolTip.isEmpty() ? plain : command.toolTip);
  action->setIconText(action->toolTip());
  action->setCheckable(command.checkable);
  action->setEnabled(false);
  const int id = command.id;
  // The window is the connection's context object, so the connection ends when the window is
  // destroyed.
  QObject::connect(action, &QAction::triggered, &m_window, [run = std::move(run), id] { run(id); });
  m_window.addAction(action);
  m_actions[id] = action;
  return action;
}

QAction* CFrameActions::Find(int id) const {
  const auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

QMenuBar& CFrameActions::NamedMenuBar() const {
  QMenuBar* bar = m_window.menuBar();
  // QMainWindow::menuBar creates the bar on its first call, and the name is set again on each
  // call.
  bar->setObjectName(QStringLiteral("23366"));
  bar->setAccessibleName(QStringLiteral("Menu Bar"));
  return *bar;
}

QMenu* CFrameActions::AddMenu(QMenuBar& bar, const char* title, const std::vector<int>& ids) const {
  QMenu* menu = bar.addMenu(QString::fromUtf8(title));
  menu->setAccessibleName(QString::fromUtf8(title).remove(QLatin1Char('&')));
  for (int id : ids) {
    if (id == 0) menu->addSeparator();
    else menu->addAction(Find(id));
  }
  return menu;
}

QToolBar* CFrameActions::AddToolBar(const QString& title, const QString& id, const std::vector<int>& ids,
                                    const std::function<QIcon(int)>& icon, Qt::ToolBarArea area) const {
  auto* toolBar = new QToolBar(title, &m_window);
  toolBar->setObjectName(id);
  toolBar->setAccessibleName(title);
  toolBar->setIconSize(QSize(32, 32));
  for (int command : ids) {
    if (command == 0) {
      toolBar->addSeparator();
      continue;
    }
    QAction* action = Find(command);
    action->setIcon(icon(command));
    toolBar->addAction(action);
    // widgetForAction only finds the button after addAction, so the size and name are set here.
    if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action))) {
      button->setFixedSize(40, 40);
      button->setAccessibleName(action->toolTip());
    }
  }
  m_window.addToolBar(area, toolBar);
  // The overflow button shown when the bar is too short for all its buttons.
  if (auto* more = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    more->setAccessibleName(QStringLiteral("More ") + title);
  }
  return toolBar;
}

}  // namespace framekit
