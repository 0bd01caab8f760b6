/*
 * Qt versions of the reader's windows, and the glue that turns them into the callbacks of the
 * Qt-free reader. Every dialog method keeps a normal pointer over the wait cursor. OpenWithDesktop
 * passes each file through JudgeForOpener before it reaches the desktop service. QtWindows holds
 * one instance for the process, so the last save folder is shared by every reader that uses it.
 */
#include "photomessage/ui/qt_message_windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "photomessage/attachment_notices.h"
#include "photomessage/ui/dlg_pass_word.h"
#include "photomessage/ui/opener_policy.h"
#include "platform/desktop/ui/desktop_services.h"
#include "platform/messages/message_service.h"

namespace photomessage::ui {
namespace {

// The attachment action keeps the wait cursor up while it asks; the user still gets the
// normal pointer inside the dialogs it opens.
class NormalCursorWhileAsking {
 public:
  // An arrow is pushed only when an override cursor is already up. The destructor pops just that
  // arrow, which brings the wait cursor back after the dialog. With no override up, nothing is
  // pushed and nothing is popped.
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

// Worked example: "All Files (*.*)|*.*||" splits into "All Files (*.*)", "*.*", "", "". The first
// pair gives "All Files (*)". The next description is empty, so the loop stops there. A last part
// with no partner is skipped by the i + 1 test.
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
  // Cancel, or closing the dialog, gives nothing, which tells it apart from an empty typed
  // password.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.PassWord();
}

QString SaveFolderProposal(const QString& lastFolder) {
  if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) return lastFolder;
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (!downloads.isEmpty() && QFileInfo(downloads).isDir()) return downloads;
  return QDir::homePath();
}

std::optional<std::string> QtMessageWindows::AskSavePath(QWidget* parent, const std::string& title,
                                                         const std::string& filter,
                                                         const std::string& proposedName) {
  NormalCursorWhileAsking cursor;
  // The proposed name is decoded with the file name encoding, and encodeName on the way out
  // reverses it.
  const QString proposed =
      QDir(SaveFolderProposal(m_lastSaveFolder)).filePath(QFile::decodeName(proposedName.c_str()));
  // The dialog's own overwrite question is left out: a native dialog may not show one,
  // and the file may appear after it closed. The save asks when the file is there.
  const QString path =
      QFileDialog::getSaveFileName(parent, QString::fromStdString(title), proposed,
                                   QtFileFilter(filter), nullptr, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return std::nullopt;
  // The folder is remembered only when a path was chosen, so a cancelled dialog keeps the previous
  // folder.
  m_lastSaveFolder = QFileInfo(path).absolutePath();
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

bool QtMessageWindows::OpenWithDesktop(const std::string& path) {
  const OpenerVerdict verdict = JudgeForOpener(path);
  if (verdict == OpenerVerdict::Refuse) return false;
  // Only an explicit Yes goes on. No, or closing the question, returns false and nothing is
  // opened.
  if (verdict == OpenerVerdict::Ask &&
      tandrel::Messages().Show(HarmQuestion(path).toStdString(), {}, tandrel::MessageIcon::Warning,
                               tandrel::MessageButtons::YesNo) != tandrel::MessageResult::Yes)
    return false;
  // The open goes through desktop::Desktop(), so services installed by a test catch it.
  if (desktop::Desktop().OpenUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())))) return true;
  // Said here, not left to standard error: without an opener the action would do nothing.
  const QString name = QFileInfo(QFile::decodeName(path.c_str())).fileName();
  tandrel::Messages().Show(desktop::MissingOpenerText(name).toStdString(), {}, tandrel::MessageIcon::Warning);
  return false;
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
  // The owner is looked up at each call, not when MakeMessageUi ran, so a modal dialog opened
  // later still owns the prompts.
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
  ui.openWithDesktop = [w](const std::string& path) { return w->OpenWithDesktop(path); };
  // This goes straight to the message service rather than through `windows`, so a substituted
  // MessageWindows does not answer it.
  ui.confirmReplace = [](const std::string& target) {
    return tandrel::Messages().Show(photomessage::ReplaceQuestion(target), photomessage::kSaveAttachmentTitle,
                                    tandrel::MessageIcon::Warning,
                                    tandrel::MessageButtons::YesNo) == tandrel::MessageResult::Yes;
  };
  return ui;
}

void ShowAttachmentNotice(const tandrel::Status& notice) {
  // A status that is ok shows nothing at all.
  if (notice.ok()) return;
  tandrel::Messages().Show(photomessage::NoticeText(notice), {},
                           photomessage::NoticeIsWarning(notice) ? tandrel::MessageIcon::Warning
                                                                 : tandrel::MessageIcon::None,
                           tandrel::MessageButtons::Ok);
}

}  // namespace photomessage::ui
