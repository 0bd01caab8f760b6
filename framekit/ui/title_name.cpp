/*
 * Keeps a widget's accessible name equal to its window title, with every "[*]" removed.
 */
#include "framekit/ui/title_name.h"

#include <QString>
#include <QWidget>

namespace framekit {
namespace {

QString Spoken(QString title) { return title.remove(QStringLiteral("[*]")); }

}  // namespace

void NameFollowsTitle(QWidget* window) {
  window->setAccessibleName(Spoken(window->windowTitle()));
  // With window as the context, Qt drops the connection when it is destroyed.
  QObject::connect(window, &QWidget::windowTitleChanged, window,
                   [window](const QString& title) { window->setAccessibleName(Spoken(title)); });
}

}  // namespace framekit
