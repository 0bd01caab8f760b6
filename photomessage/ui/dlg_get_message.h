// The Photo Message dialog of both programs: a file's picture and its photo message,
// "Browse ..." to another file, and the attachment action. While it is open the
// program's current file follows the file shown; closing restores it.
#pragma once

#include <QDialog>
#include <string>

#include "photomessage/dlg_message.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace photomessage::ui {

class CPreviewButton;
class MessageWindows;

enum class MessageProgram { Browser, Editor };

class DlgGetMessage : public QDialog {
  Q_OBJECT
 public:
  // `reader`: the main frame's reader (the browser's pane's Reader()); `currentFile`: the
  // program's CurrentFile (editor: CurrentImagePath), changed by "Browse ..." and restored
  // on closing; `selectedImages`: how many photos the browser has selected (with more than
  // one the dialog starts empty and reads nothing). `windows` (default: the real ones) is
  // not owned. All references must outlive the dialog.
  DlgGetMessage(photomessage::DlgMessage& reader, std::string& currentFile, int selectedImages,
                MessageProgram program, MessageWindows* windows = nullptr,
                QWidget* parent = nullptr);

  // Members, shown in the controls by UpdateControls().
  std::string m_strFileName;
  std::string m_strMessage;
  bool m_bPreviewLoaded = false;
  std::string m_strSavedFile;
  std::string m_strType;

  void done(int result) override;

 private:
  void InitDialog(int selectedImages);
  bool LoadPreview();
  void ShowMessage();
  void UpdateControls();
  void OnBrowse();
  void OnStartUpToggled(bool checked);
  void OnSaveAttachment();
  const char* NoMessageText() const;

  photomessage::DlgMessage& m_reader;
  std::string& m_currentFile;
  MessageProgram m_program;
  MessageWindows& m_windows;

  QLineEdit* m_pFileName;       // 1042
  QPushButton* m_pBrowse;       // 1055
  CPreviewButton* m_pPreview;   // 1199
  QCheckBox* m_pStartUp;        // 1041
  QPlainTextEdit* m_pMessage;   // 1043
  QPushButton* m_pRegister;     // 1058
  QPushButton* m_pAction;       // 1054
  QPushButton* m_pGetMessage;   // 1056
  QPushButton* m_pExit;         // 2
};

}  // namespace photomessage::ui
