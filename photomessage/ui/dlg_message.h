// The photo message pane of the browser's "Photo Message" bar: the message of the current
// photo, the action button labelled by the message's content type, and the hidden
// "Always Check for Messages" box. It owns the program's photo message reader; the Photo
// Message dialog reads through Reader() too.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "photomessage/dlg_message.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace photomessage::ui {

class MessageWindows;

class DlgMessage : public QWidget {
  Q_OBJECT
 public:
  // Ensures the protected store's key container, loads the registered senders and shows
  // the empty text. `windows` (default: the real windows) and `senders` (default: the
  // protected value store) are not owned.
  explicit DlgMessage(QWidget* parent = nullptr, MessageWindows* windows = nullptr,
                      photomessage::SenderStore* senders = nullptr);

  // Hides the action button and shows the empty text (the current photo changed or went
  // away).
  void ResetMessagePane();

  // Reads the photo message of `path` (asking for its password when it is locked) and
  // shows it, or the empty text; shows the action button for content types 1 to 6.
  // Returns the message-found flag. The caller decides whether to read at all (the
  // "CheckMessage" setting).
  bool ShowMessageOf(const std::string& path);

  // What the browser does when its current image changes: with the "CheckMessage"
  // setting at 1, shows the message of `currentFile`, or resets the pane when there is no
  // current image any more; with the setting at 0 it leaves the pane alone. Returns the
  // message-found flag (false when nothing was read).
  bool CheckCurrentImage(const std::string& currentFile);

  // The attachment action on `currentFile` (the action button runs it on the current
  // file, the Photo Message dialog on the file it shows).
  void SaveAttachment(const std::string& currentFile);

  // Where the action button finds the current file; by default the file last given to
  // ShowMessageOf.
  void SetCurrentFileSource(std::function<std::string()> currentFile);

  // The never-shown "Always Check for Messages" box mirrors the "CheckMessage" setting.
  void SetAlwaysCheck(bool check);
  bool AlwaysCheck() const;

  // Set by each read that passed the password and sender gates, cleared by every read.
  bool MessageFound() const { return m_reader.m_bMessageFound; }

  photomessage::DlgMessage& Reader() { return m_reader; }

 private:
  void ShowText(const std::string& text);
  void OnActionButton();

  photomessage::DlgMessage m_reader;
  QPlainTextEdit* m_pMessage;  // 1042
  QPushButton* m_pAction;      // 1052
  QCheckBox* m_pAlwaysCheck;   // 1050
  std::string m_strShownFile;
  std::function<std::string()> m_currentFile;
};

}  // namespace photomessage::ui
