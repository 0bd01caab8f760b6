#include "platform/messages/ui/qt_message_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace tandrel {
namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
  }
  return QMessageBox::Ok;
}

MessageResult FromQt(int button, MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Ok: return MessageResult::Ok;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    case QMessageBox::Cancel: return MessageResult::Cancel;
    default: break;
  }
  // Closed without a button (Escape, window close): the "no" side of the question.
  switch (buttons) {
    case MessageButtons::Ok: return MessageResult::Ok;
    case MessageButtons::OkCancel: return MessageResult::Cancel;
    case MessageButtons::YesNo: return MessageResult::No;
  }
  return MessageResult::Cancel;
}

}  // namespace

MessageResult QtMessageService::Show(const std::string& text, const std::string& caption,
                                     MessageIcon icon, MessageButtons buttons) {
  if (!qApp || QThread::currentThread() != qApp->thread())
    qFatal("QtMessageService::Show called outside the GUI thread");
  // A box without a caption carries the program's name, as a system message box does.
  const QString title =
      caption.empty() ? QApplication::applicationDisplayName() : QString::fromStdString(caption);
  // A box asked during a wait keeps the normal pointer.
  const bool waiting = QApplication::overrideCursor() != nullptr;
  if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  QMessageBox box(ToQt(icon), title, QString::fromStdString(text), ToQt(buttons),
                  QApplication::activeWindow());
  // Texts may quote file names from outside: never read them as markup.
  box.setTextFormat(Qt::PlainText);
  // A Yes/No question defaults to No: Return alone must not say yes to a risk.
  if (buttons == MessageButtons::YesNo) box.setDefaultButton(QMessageBox::No);
  box.setAccessibleName(title);
  box.setAccessibleDescription(box.text());
  const MessageResult result = FromQt(box.exec(), buttons);
  if (waiting) QApplication::restoreOverrideCursor();
  return result;
}

MessageService* InstallQtMessageService() {
  static QtMessageService service;
  return SetMessageService(&service);
}

}  // namespace tandrel
