// The photo message reader: the hidden payload at the end of an image file, its
// password and sender gates, its attachment, and the attachment action. The GUI pane
// holds one DlgMessage and shows its members; the editor and tandrel-cli use it without
// a window. GUI thread only (the session values are program-wide and unguarded).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "photomessage/message_format.h"
#include "photomessage/message_source.h"
#include "photomessage/message_ui.h"
#include "photomessage/sender_store.h"
#include "platform/status/status.h"

namespace photomessage {

// The fixed text ExtractAttachment asks of its callers.
inline constexpr const char* kExtractionGuard = "TdvExtract";

// Where the "not supported" texts send the user to upgrade.
inline constexpr const char* kMakerAddress = "https://www.tandrel.example";

// The action button's text for a content type; empty for types without a button.
std::string ActionButtonText(int type);

class DlgMessage {
 public:
  // `senders` is not owned; nullptr means the protected value store.
  explicit DlgMessage(MessageUi ui = {}, SenderStore* senders = nullptr);

  // The message text of the image file at `path`, or empty when there is none or it is
  // refused. With `extract` it also writes the attachment data to `tempFile` and fills
  // m_strAttachName and m_strStartFile.
  std::string ReadPhotoMessage(const std::string& path, bool extract, const std::string& tempFile);
  std::string ReadPhotoMessage(MessageSource& source, bool extract, const std::string& tempFile);

  // Whether `path` carries a message, without a password prompt (the editor's probe).
  bool ProbePhotoMessage(const std::string& path);
  bool ProbePhotoMessage(MessageSource& source);

  void LoadRegisteredSenders();
  // Adds m_strSenderId to the list and the store; false when it is already there.
  bool RegisterSender();

  std::optional<HeaderBits> ReadMessageHeader(MessageSource& source);
  std::string ReadMessageText(MessageSource& source, uint32_t length);
  bool ExtractAttachmentData(MessageSource& source, const std::string& tempFile);

  // ReadPhotoMessage with extraction, for callers that pass kExtractionGuard; any other
  // guard reads nothing and returns empty. `attachName` receives m_strAttachName.
  std::string ExtractAttachment(const std::string& path, const std::string& guard,
                                const std::string& tempFile, std::string& attachName);

  // The attachment action on the image `currentFile`: extracts into the temporary
  // folder, then saves, starts or opens by content type. What it extracted is removed
  // when it ends, unless the desktop's opener took a file of it. Returns what the user
  // must be told (see attachment_notices.h); the window shows it.
  tandrel::Status SaveAttachment(const std::string& currentFile);

  // --- State, read by the pane and the frames -----------------------------------------
  std::string m_strMessage;     // the text the pane shows (set by the pane)
  std::string m_strAttachName;  // plain file name (last path component) or empty
  std::string m_strStartFile;   // plain file name (last path component) or empty
  std::string m_strType;        // content type "0".."31"; empty when no message passed
  std::string m_strSenderId;    // 32 lowercase hex digits
  std::string m_strKeyBits;     // the current key stream, 128 '0'/'1'
  bool m_bAutoRegister = false;
  bool m_bSenderCheck = false;
  std::vector<std::string> m_aSenders;  // the registered senders, Van0\ first

  // The frame's message-found flag: cleared by each read, set when a message passes
  // the password and sender gates.
  bool m_bMessageFound = false;

  // The action button: shown with this text after a read of types 1-6 when the reader
  // is the browser's pane (m_bPaneButton); the editor's reader leaves it alone.
  bool m_bPaneButton = true;
  bool m_bActionButtonVisible = false;
  std::string m_strActionButtonText;

 private:
  bool PassesPasswordGate(const HeaderBits& header);
  static bool MessageBlockFits(const HeaderBits& header);
  bool IsRegistered(const std::string& id) const;

  MessageUi m_ui;
  SenderStore* m_pSenders;
};

}  // namespace photomessage
