// Small helpers that give dialog controls their id (objectName) and accessible name the
// same way in every dialog, so tests and screen readers find them.
#pragma once

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace dialogs {

template <typename W>
W* Identify(W* widget, const char* id, const QString& accessibleName) {
  widget->setObjectName(QString::fromLatin1(id));
  widget->setAccessibleName(accessibleName);
  return widget;
}

// A push button with its id; the accessible name is its text without the "&".
inline QPushButton* AddDialogButton(QDialogButtonBox* box, const QString& text, const char* id,
                                    QDialogButtonBox::ButtonRole role) {
  QPushButton* button = box->addButton(text, role);
  return Identify(button, id, QString(text).remove(QLatin1Char('&')).trimmed());
}

}  // namespace dialogs
