// Answers the modal dialogs that code under test opens (the password prompt, message
// boxes), in order, from a script; records what it saw. An unexpected dialog is rejected
// and recorded, so a test fails on its checks instead of hanging.
#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

namespace testui {

class ModalAnswers : public QObject {
  Q_OBJECT
 public:
  ModalAnswers();
  // Each answer acts on the next modal dialog (it must close it).
  void Add(std::function<void(QDialog*)> answer);
  // The password prompt: type `text` and press "OK", or press "Cancel" when null.
  void AddPassword(const QString& text);
  void AddPasswordCancel();
  // A message box: press the button with this text.
  void AddBoxButton(const QString& buttonText);
  // A message box: press Return, which answers with its default button.
  void AddBoxReturn();

  QStringList titles;  // window title of every dialog seen, in order
  QStringList texts;   // message box texts, in order
  QStringList defaultButtons;  // the default button's text of each box answered
  QList<int> cursors;  // the override cursor's shape at each dialog, -1 when none
  int unexpected = 0;
  bool passwordHidden = true;   // every prompt hid the typed characters
  bool passwordNoteSeen = true; // every prompt carried the case note

 private:
  void Poll();
  std::deque<std::function<void(QDialog*)>> m_answers;
  QTimer m_timer;
  QPointer<QDialog> m_last;  // a dialog already answered (null once it is gone)
};

}  // namespace testui
