/*
 * Builds the Photo Message dialog and keeps its shown state in the m_str members and
 * m_bPreviewLoaded, which UpdateControls copies into the controls after each change. InitDialog
 * decides at construction what is read: nothing when the browser has several photos selected,
 * otherwise the current file's preview and message. ShowMessage asks the shared reader for the
 * message and its type, and shows the action button only when that type has a label. OnBrowse
 * moves both the shown file and the program's current file, and done puts the current file back.
 */
#include "photomessage/ui/dlg_get_message.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "photofile/file_names.h"
#include "photomessage/ui/message_texts.h"
#include "photomessage/ui/message_windows.h"
#include "photomessage/ui/preview_button.h"
#include "settings/program_settings.h"
#include "platform/text/ascii_case.h"

namespace photomessage::ui {
namespace {

// Format number that LoadPreview gives a .tdv file instead of a lookup by extension.
constexpr int kJpegFormat = 3;

// The object name carries the given id; buttons are not auto-default, so Enter does not press
// them.
QPushButton* MakeButton(const char* text, const char* id, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(id);
  button->setAccessibleName(text);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

DlgGetMessage::DlgGetMessage(photomessage::DlgMessage& reader, std::string& currentFile,
                             int selectedImages, MessageProgram program, MessageWindows* windows,
                             QWidget* parent)
    : QDialog(parent),
      m_reader(reader),
      m_currentFile(currentFile),
      m_program(program),
      m_windows(windows ? *windows : QtWindows()) {
  setWindowTitle("Photo Message");
  setAccessibleName(windowTitle());

  auto* fileLabel = new QLabel("File Name", this);
  m_pFileName = new QLineEdit(this);
  m_pFileName->setObjectName("1042");
  m_pFileName->setAccessibleName("File Name");
  m_pFileName->setReadOnly(true);
  fileLabel->setBuddy(m_pFileName);
  m_pBrowse = MakeButton("Browse ...", "1055", this);
  m_pStartUp = new QCheckBox("Display Message on StartUp", this);
  m_pStartUp->setObjectName("1041");
  m_pStartUp->setAccessibleName(m_pStartUp->text());
  m_pPreview = new CPreviewButton(this);

  auto* messageLabel = new QLabel("Photo Message:", this);
  m_pMessage = new QPlainTextEdit(this);
  m_pMessage->setObjectName("1043");
  m_pMessage->setAccessibleName("Photo Message:");
  m_pMessage->setReadOnly(true);
  messageLabel->setBuddy(m_pMessage);

  m_pRegister = MakeButton("Register Sender", "1058", this);
  m_pAction = MakeButton("Save Attachment ...", "1054", this);
  m_pGetMessage = MakeButton("Get Message", "1056", this);
  m_pExit = MakeButton("Exit", "2", this);

  // The dialog's arrangement: file name, "Browse ..." and the start-up box at the left of
  // the preview, the message below across the width, the buttons in the bottom row.
  auto* left = new QVBoxLayout;
  left->addWidget(fileLabel);
  left->addWidget(m_pFileName);
  auto* browseRow = new QHBoxLayout;
  browseRow->addStretch(1);
  browseRow->addWidget(m_pBrowse);
  left->addLayout(browseRow);
  left->addStretch(1);
  auto* startUpRow = new QHBoxLayout;
  startUpRow->addStretch(1);
  startUpRow->addWidget(m_pStartUp);
  left->addLayout(startUpRow);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addWidget(m_pPreview, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pRegister);
  bottom->addStretch(1);
  bottom->addWidget(m_pAction);
  bottom->addStretch(1);
  bottom->addWidget(m_pGetMessage);
  bottom->addWidget(m_pExit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(messageLabel);
  layout->addWidget(m_pMessage, 1);
  layout->addLayout(bottom);
  resize(600, 440);

  connect(m_pBrowse, &QPushButton::clicked, this, &DlgGetMessage::OnBrowse);
  connect(m_pStartUp, &QCheckBox::toggled, this, &DlgGetMessage::OnStartUpToggled);
  connect(m_pAction, &QPushButton::clicked, this, &DlgGetMessage::OnSaveAttachment);
  connect(m_pExit, &QPushButton::clicked, this, &QDialog::reject);
  // "Register Sender" does nothing and is never shown; "Get Message" is never shown.
  m_pGetMessage->hide();
  // The start-up box is the browser's setting only; InitDialog likewise loads it only for the
  // browser.
  if (m_program == MessageProgram::Editor) m_pStartUp->hide();

  InitDialog(selectedImages);
}

const char* DlgGetMessage::NoMessageText() const {
  return m_program == MessageProgram::Browser ? kNoMessageText : kEditorNoMessageText;
}

void DlgGetMessage::InitDialog(int selectedImages) {
  // Saved before anything can change m_currentFile, so done can restore it.
  m_strSavedFile = m_currentFile;
  m_pRegister->hide();
  if (m_program == MessageProgram::Editor) m_pAction->hide();
  // With several photos selected there is no one file to show: empty fields, nothing read.
  if (m_program == MessageProgram::Browser && selectedImages > 1) {
    m_pAction->hide();
    m_pStartUp->setChecked(false);
    UpdateControls();
    return;
  }
  m_strFileName.clear();
  m_bPreviewLoaded = false;
  // Set before reading, so with no current file the no-message text is still shown.
  m_strMessage = NoMessageText();
  if (!m_currentFile.empty()) {
    m_strFileName = m_currentFile;
    m_bPreviewLoaded = LoadPreview();
    ShowMessage();
  }
  if (m_program == MessageProgram::Browser) {
    // The blocker keeps setChecked from firing OnStartUpToggled, which would write the same
    // setting back.
    const QSignalBlocker blocker(m_pStartUp);
    m_pStartUp->setChecked(settings::Settings().messageStartUp == 1);
  }
  UpdateControls();
}

bool DlgGetMessage::LoadPreview() {
  // Lowered so that ".TDV" and ".tdv" match alike.
  const std::string ext = textcase::LowerAscii(photofile::GetFileExtension(m_strFileName));
  if (ext.empty()) return false;
  const int format = ext == "tdv" ? kJpegFormat : photofile::GetImageTypeFromExtension(ext);
  // Zero from the lookup means an unknown type: no preview.
  if (format == 0) return false;
  m_pPreview->Load(m_strFileName, format);
  return true;
}

void DlgGetMessage::ShowMessage() {
  // Both buttons are hidden first so a button of the previous file does not stay; only the action
  // button is shown again, and only when the type has a label.
  m_pRegister->hide();
  m_pAction->hide();
  m_strMessage = m_reader.ReadPhotoMessage(m_strFileName, false, "");
  m_strType = m_reader.m_strType;
  if (m_strMessage.empty()) m_strMessage = NoMessageText();
  // An empty type is read as 0.
  const int type = m_strType.empty() ? 0 : std::stoi(m_strType);
  const std::string label = photomessage::ActionButtonText(type);
  if (!label.empty()) {
    m_pAction->setText(QString::fromStdString(label));
    m_pAction->setAccessibleName(m_pAction->text());
    m_pAction->show();
  }
  UpdateControls();
}

void DlgGetMessage::UpdateControls() {
  m_pFileName->setText(QString::fromStdString(m_strFileName));
  m_pPreview->SetLoaded(m_bPreviewLoaded);
  m_pMessage->setPlainText(QString::fromStdString(m_strMessage));
}

void DlgGetMessage::OnBrowse() {
  const std::optional<std::string> path =
      m_windows.AskOpenPath(this, "Select Image File", "All Files (*.*)|*.*||");
  if (!path) return;
  m_strFileName = *path;
  m_strMessage.clear();
  m_bPreviewLoaded = LoadPreview();
  // The attachment action works on the current file, so it follows the file shown.
  m_currentFile = m_strFileName;
  ShowMessage();
}

void DlgGetMessage::OnStartUpToggled(bool checked) {
  settings::Settings().messageStartUp = checked ? 1 : 0;
}

// The reader extracts from the current file, which OnBrowse keeps equal to the shown one; the
// returned status becomes the user's notice.
void DlgGetMessage::OnSaveAttachment() { ShowAttachmentNotice(m_reader.SaveAttachment(m_currentFile)); }

void DlgGetMessage::done(int result) {
  // Exit's reject and every other way of closing pass through done, so the program's current file
  // returns to what it was at opening.
  m_currentFile = m_strSavedFile;
  QDialog::done(result);
}

}  // namespace photomessage::ui
