// Reading a photo message: header, password gate, message text, sender gate.
#include "photomessage/dlg_message.h"

#include <algorithm>

#include "photomessage/message_session.h"
#include "photomessage/wait_cursor_pvt.h"

namespace photomessage {

// Only types 1 to 6 have a button, and ReadPhotoMessage shows it only for those types.
std::string ActionButtonText(int type) {
  switch (type) {
    case 1: return "Save Attachment ...";
    case 2: return "Run Application";
    case 3: return "View Web Content";
    case 4: return "PhotoGallery";
    case 5: return "Survey";
    case 6: return "Quiz";
    default: return {};
  }
}

// Without a given store, the program's protected sender store is used.
DlgMessage::DlgMessage(MessageUi ui, SenderStore* senders)
    : m_ui(std::move(ui)), m_pSenders(senders ? senders : &ProtectedSenderStore()) {}

// Reads the 2 seed bytes at the very end and builds the key stream, then reads the 155-byte header
// block 157 bytes back. The key stays in m_strKeyBits for the message and attachment blocks.
std::optional<HeaderBits> DlgMessage::ReadMessageHeader(MessageSource& source) {
  std::vector<uint8_t> bytes;
  if (!source.ReadFromEnd(kSeedBytes, kSeedBytes, bytes)) return std::nullopt;
  m_strKeyBits = MakeKeyBits(SeedFromBytes(bytes[0], bytes[1]));
  if (!source.ReadFromEnd(kHeaderBlockStart, kHeaderBlockBytes, bytes)) return std::nullopt;
  Descramble(bytes, m_strKeyBits);
  if (!HasMarkers(ToText(bytes), kHeaderBlockBytes - 2)) return std::nullopt;
  return HeaderBits(bytes.data() + 2);
}

std::string DlgMessage::ReadMessageText(MessageSource& source, uint32_t length) {
  // Example: length 10 sets the cursor to -171, so the 14-byte block runs from 171 to 157 bytes
  // before the end, just ahead of the header block. Attachment blocks are read from this cursor
  // towards the front. The cursor moves even when the size check below refuses the block.
  MessageBlockCursor() = -(static_cast<int64_t>(length) + kMessageBlockOverhead);
  const std::size_t blockBytes = static_cast<std::size_t>(length) + kMarkerBytes;
  if (blockBytes > kBlockBufferBytes) return {};
  std::vector<uint8_t> bytes;
  if (!source.ReadFromEnd(-MessageBlockCursor(), blockBytes, bytes)) return {};
  Descramble(bytes, m_strKeyBits);
  const std::string text = ToText(bytes);
  // The markers must frame exactly length text bytes; otherwise the text is empty.
  if (!HasMarkers(text, length + 2)) return {};
  return text.substr(2, length);
}

// A message block larger than the reading buffer is not a message this reader shows.
bool DlgMessage::MessageBlockFits(const HeaderBits& header) {
  return static_cast<std::size_t>(header.MessageLength()) + kMarkerBytes <= kBlockBufferBytes;
}

bool DlgMessage::PassesPasswordGate(const HeaderBits& header) {
  // There is no prompt without the flag, with an empty header password, or when the session
  // already holds this password.
  if (!header.PasswordFlag()) return true;
  const std::string password = header.Password();
  std::string& session = SessionMessagePassword();
  if (password.empty() || password == session) return true;
  // Opening the prompt clears the session password; "OK" stores what was typed.
  session.clear();
  // Without a prompt callback, the gate fails as if the prompt were cancelled.
  std::optional<std::string> typed = m_ui.askPassword ? m_ui.askPassword() : std::nullopt;
  if (typed) session = *typed;
  if (!typed || session != password) {
    session.clear();
    return false;
  }
  return true;
}

bool DlgMessage::IsRegistered(const std::string& id) const {
  return std::find(m_aSenders.begin(), m_aSenders.end(), id) != m_aSenders.end();
}

std::string DlgMessage::ReadPhotoMessage(const std::string& path, bool extract,
                                         const std::string& tempFile) {
  FileMessageSource source(path);
  return ReadPhotoMessage(source, extract, tempFile);
}

std::string DlgMessage::ReadPhotoMessage(MessageSource& source, bool extract,
                                         const std::string& tempFile) {
  // These are cleared before any check, so a missing or refused message leaves the frame showing
  // none.
  m_bMessageFound = false;
  if (m_bPaneButton) m_bActionButtonVisible = false;
  m_strType.clear();

  const std::optional<HeaderBits> header = ReadMessageHeader(source);
  if (!header) return {};
  if (!MessageBlockFits(*header)) return {};
  // The password gate comes before the sender gate, so a refused password never reaches the sender
  // store.
  if (!PassesPasswordGate(*header)) return {};

  m_bSenderCheck = header->SenderCheck();
  m_bAutoRegister = header->AutoRegister();
  WaitCursor wait(m_ui);

  std::string text = ReadMessageText(source, header->MessageLength());

  if (m_bSenderCheck) {
    m_strSenderId = header->SenderId();
    if (!IsRegistered(m_strSenderId)) {
      // An unknown sender is refused unless the header asks for auto-registration, which stores
      // the sender.
      if (!m_bAutoRegister) return {};
      RegisterSender();
    }
  }

  m_bMessageFound = true;
  const int type = header->ContentType();
  m_strType = std::to_string(type);
  if (m_bPaneButton && type >= 1 && type <= 6) {
    m_strActionButtonText = ActionButtonText(type);
    m_bActionButtonVisible = true;
  }
  // Extraction goes on from the cursor that ReadMessageText left, so it must come after that read.
  if (extract) ExtractAttachmentData(source, tempFile);
  return text;
}

bool DlgMessage::ProbePhotoMessage(const std::string& path) {
  FileMessageSource source(path);
  return ProbePhotoMessage(source);
}

bool DlgMessage::ProbePhotoMessage(MessageSource& source) {
  // Unlike ReadPhotoMessage, the probe reloads the sender list from the store and never prompts
  // for a password.
  LoadRegisteredSenders();
  m_strType.clear();
  const std::optional<HeaderBits> header = ReadMessageHeader(source);
  if (!header || !MessageBlockFits(*header)) return false;
  m_bSenderCheck = header->SenderCheck();
  m_bAutoRegister = header->AutoRegister();
  if (m_bSenderCheck) {
    m_strSenderId = header->SenderId();
    if (!IsRegistered(m_strSenderId)) {
      if (!m_bAutoRegister) return false;
      // Probing registers an auto-registering sender just as reading does.
      RegisterSender();
      return true;
    }
  }
  // A message without text still counts when its content type is not 0.
  if (header->MessageLength() >= 1) return true;
  return header->ContentType() != 0;
}

void DlgMessage::LoadRegisteredSenders() {
  m_aSenders.clear();
  // The first index that fails to load ends the list, so senders after a gap are not loaded.
  for (std::size_t i = 0;; ++i) {
    std::string id;
    if (!m_pSenders->Load(SenderValueName(i), id)) break;
    m_aSenders.push_back(std::move(id));
  }
}

bool DlgMessage::RegisterSender() {
  m_bAutoRegister = false;
  if (IsRegistered(m_strSenderId)) return false;
  // A failed store is not reported: the sender is still known for this run.
  m_pSenders->Store(SenderValueName(m_aSenders.size()), m_strSenderId);
  m_aSenders.push_back(m_strSenderId);
  return true;
}

}  // namespace photomessage
