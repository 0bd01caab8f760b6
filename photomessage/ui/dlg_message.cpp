/*
 * Builds the message pane: a read-only text, an action button and an always-check box around one
 * reader, whose MessageUi is made from the given windows (or the real ones) and this widget.
 * ShowMessageOf reads a file, shows its text or the no-message text, and sets the action button
 * from the reader's results. The button later saves from the current-file source, or from the file
 * last shown when no source was set.
 */
#include "photomessage/ui/dlg_message.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "photomessage/ui/message_texts.h"
#include "photomessage/ui/message_windows.h"
#include "protectedstore/protected_store.h"
#include "settings/program_settings.h"

namespace photomessage::ui {

DlgMessage::DlgMessage(QWidget* parent, MessageWindows* windows, photomessage::SenderStore* senders)
    : QWidget(parent),
      m_reader(MakeMessageUi(windows ? *windows : QtWindows(), this), senders) {
  setAccessibleName("Photo Message");

  m_pMessage = new QPlainTextEdit(this);
  m_pMessage->setObjectName("1042");
  m_pMessage->setAccessibleName("Photo Message");
  m_pMessage->setReadOnly(true);

  m_pAction = new QPushButton("Save Attachment ...", this);
  m_pAction->setObjectName("1052");
  m_pAction->setAccessibleName(m_pAction->text());
  connect(m_pAction, &QPushButton::clicked, this, &DlgMessage::OnActionButton);

  m_pAlwaysCheck = new QCheckBox("Always Check for Messages", this);
  m_pAlwaysCheck->setObjectName("1050");
  m_pAlwaysCheck->setAccessibleName(m_pAlwaysCheck->text());

  // The message above, the action button below it, in the pane's order; the text takes
  // whatever room the bar gives.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 6);
  layout->addWidget(m_pMessage, 1);
  layout->addWidget(m_pAction);
  layout->addWidget(m_pAlwaysCheck);

  // Initialisation: the senders come from the protected store.
  protectedstore::EnsureKeyContainer();
  m_reader.LoadRegisteredSenders();
  m_pAction->hide();
  m_pAlwaysCheck->hide();
  ShowText(kNoMessageText);
}

void DlgMessage::ShowText(const std::string& text) {
  // The reader's m_strMessage is kept equal to what the pane shows, the no-message text included.
  m_reader.m_strMessage = text;
  // Plain text only: a message is outside input and never markup.
  m_pMessage->setPlainText(QString::fromStdString(text));
}

void DlgMessage::ResetMessagePane() {
  m_pAction->hide();
  m_pAlwaysCheck->hide();
  ShowText(kNoMessageText);
  // Makes the pane visible again even if it had been hidden.
  show();
}

bool DlgMessage::ShowMessageOf(const std::string& path) {
  m_strShownFile = path;
  const std::string text = m_reader.ReadPhotoMessage(path, false, "");
  ShowText(text.empty() ? std::string(kNoMessageText) : text);
  if (m_reader.m_bActionButtonVisible) {
    m_pAction->setText(QString::fromStdString(m_reader.m_strActionButtonText));
    m_pAction->setAccessibleName(m_pAction->text());
    m_pAction->show();
  } else {
    m_pAction->hide();
  }
  // Tells whether a message was found, not whether text is shown: the no-message text can be on
  // screen with false.
  return m_reader.m_bMessageFound;
}

bool DlgMessage::CheckCurrentImage(const std::string& currentFile) {
  // With the check setting off, the pane is left as it was and false is returned.
  if (settings::Settings().checkMessage != 1) return false;
  if (currentFile.empty()) {
    ResetMessagePane();
    return false;
  }
  return ShowMessageOf(currentFile);
}

void DlgMessage::SaveAttachment(const std::string& currentFile) {
  ShowAttachmentNotice(m_reader.SaveAttachment(currentFile));
}

void DlgMessage::SetCurrentFileSource(std::function<std::string()> currentFile) {
  m_currentFile = std::move(currentFile);
}

void DlgMessage::SetAlwaysCheck(bool check) { m_pAlwaysCheck->setChecked(check); }

bool DlgMessage::AlwaysCheck() const { return m_pAlwaysCheck->isChecked(); }

void DlgMessage::OnActionButton() {
  // m_strShownFile is used only when no source was set; it holds the path of the last
  // ShowMessageOf, which ResetMessagePane does not clear.
  SaveAttachment(m_currentFile ? m_currentFile() : m_strShownFile);
}

}  // namespace photomessage::ui
