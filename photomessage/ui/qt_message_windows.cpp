#include "photomessage/ui/qt_message_windows.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

#include "photomessage/ui/dlg_pass_word.h"

namespace photomessage::ui {
namespace {

// The attachment action keeps the wait cursor up while it asks; the user still gets the
// normal pointer inside the dialogs it opens.
class NormalCursorWhileAsking {
 public:
  NormalCursorWhileAsking() : m_pushed(QApplication::overrideCursor() != nullptr) {
    if (m_pushed) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~NormalCursorWhileAsking() {
    if (m_pushed) QApplication::restoreOverrideCursor();
  }
  NormalCursorWhileAsking(const NormalCursorWhileAsking&) = delete;
  NormalCursorWhileAsking& operator=(const NormalCursorWhileAsking&) = delete;

 private:
  bool m_pushed;
};

}  // namespace

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    if (description.isEmpty()) break;
    const qsizetype paren = description.indexOf('(');
    if (paren >= 0) description = description.left(paren).trimmed();
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns)
      if (p.trimmed() == "*.*") p = "*";
    entries << description + " (" + patterns.join(' ') + ")";
  }
  return entries.join(";;");
}

std::optional<std::string> QtMessageWindows::AskPassword(QWidget* parent) {
  NormalCursorWhileAsking cursor;
  DlgPassWord dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.PassWord();
}

std::optional<std::string> QtMessageWindows::AskSavePath(QWidget* parent, const std::string& title,
                                                         const std::string& filter,
                                                         const std::string& proposedName) {
  NormalCursorWhileAsking cursor;
  const QString proposed = QDir::home().filePath(QFile::decodeName(proposedName.c_str()));
  const QString path = QFileDialog::getSaveFileName(parent, QString::fromStdString(title),
                                                    proposed, QtFileFilter(filter));
  if (path.isEmpty()) return std::nullopt;
  return std::string(QFile::encodeName(path).constData());
}

std::optional<std::string> QtMessageWindows::AskOpenPath(QWidget* parent, const std::string& title,
                                                         const std::string& filter) {
  NormalCursorWhileAsking cursor;
  const QString path = QFileDialog::getOpenFileName(parent, QString::fromStdString(title), QString(),
                                                    QtFileFilter(filter));
  if (path.isEmpty()) return std::nullopt;
  return std::string(QFile::encodeName(path).constData());
}

bool MayHandToOpener(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The desktop runs what is executable and starts launchers: a zip of web pages may
  // carry either, and only the ".exe" path asks the user first.
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return false;
  return !QFile::decodeName(path.c_str()).endsWith(".desktop", Qt::CaseInsensitive);
}

void QtMessageWindows::OpenWithDesktop(const std::string& path) {
  if (!MayHandToOpener(path)) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

void QtMessageWindows::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtMessageWindows::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

MessageWindows& QtWindows() {
  static QtMessageWindows windows;
  return windows;
}

namespace {

// The reader's windows open over whatever modal dialog is up (the Photo Message dialog
// reads through the pane's reader), else over the reader's own window.
QWidget* Owner(QWidget* parent) {
  QWidget* modal = QApplication::activeModalWidget();
  return modal ? modal : parent;
}

}  // namespace

photomessage::MessageUi MakeMessageUi(MessageWindows& windows, QWidget* parent) {
  photomessage::MessageUi ui;
  MessageWindows* w = &windows;
  ui.askPassword = [w, parent] { return w->AskPassword(Owner(parent)); };
  ui.beginWaitCursor = [w] { w->BeginWaitCursor(); };
  ui.endWaitCursor = [w] { w->EndWaitCursor(); };
  ui.askSavePath = [w, parent](const std::string& title, const std::string& filter,
                               const std::string& proposedName) {
    return w->AskSavePath(Owner(parent), title, filter, proposedName);
  };
  ui.openWithDesktop = [w](const std::string& path) { w->OpenWithDesktop(path); };
  return ui;
}

}  // namespace photomessage::ui
