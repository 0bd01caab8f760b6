// Reading the attachment section, block by block towards the front of the file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "photomessage/attachment_names.h"
#include "photomessage/dlg_message.h"
#include "photomessage/message_session.h"

namespace photomessage {
namespace {

// Moves the cursor to the front by `bytes` and reads them there.
bool ReadBlockBefore(MessageSource& source, int64_t bytes, std::vector<uint8_t>& out) {
  int64_t& cursor = MessageBlockCursor();
  cursor -= bytes;
  return source.ReadFromEnd(-cursor, static_cast<std::size_t>(bytes), out);
}

std::optional<Descriptor> ReadDescriptor(MessageSource& source, const std::string& keyBits,
                                         int kind) {
  std::vector<uint8_t> bytes;
  if (!ReadBlockBefore(source, kDescriptorBytes, bytes)) return std::nullopt;
  Descramble(bytes, keyBits);
  std::optional<Descriptor> d = ParseDescriptor(bytes);
  if (!d || d->kind != kind || d->length < 1) return std::nullopt;
  return d;
}

// A scrambled name block of `length` characters between its markers; the name is cut
// down to a plain file name, and a block whose name is unusable is refused.
std::optional<std::string> ReadNameBlock(MessageSource& source, const std::string& keyBits,
                                         int32_t length) {
  const std::size_t blockBytes = static_cast<std::size_t>(length) + kMarkerBytes;
  if (blockBytes > kBlockBufferBytes) return std::nullopt;
  std::vector<uint8_t> bytes;
  if (!ReadBlockBefore(source, static_cast<int64_t>(blockBytes), bytes)) return std::nullopt;
  Descramble(bytes, keyBits);
  const std::string text = ToText(bytes);
  if (!HasMarkers(text, static_cast<std::size_t>(length) + 2)) return std::nullopt;
  std::string name = SafeAttachmentName(text.substr(2, static_cast<std::size_t>(length)));
  if (name.empty()) return std::nullopt;
  return name;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
  // O_NOFOLLOW: the temporary file is replaced, never written through a planted link.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  return close(fd) == 0 && ok;
}

}  // namespace

bool DlgMessage::ExtractAttachmentData(MessageSource& source, const std::string& tempFile) {
  const std::optional<Descriptor> d1 = ReadDescriptor(source, m_strKeyBits, 1);
  if (!d1) return false;
  std::optional<std::string> name = ReadNameBlock(source, m_strKeyBits, d1->length);
  if (!name) return false;
  m_strAttachName = std::move(*name);

  const std::optional<Descriptor> d2 = ReadDescriptor(source, m_strKeyBits, 2);
  if (!d2) return false;
  // The data block is stored as it is. Its markers are read first: they fail for a
  // length that reaches before the file's start, before any buffer is allocated.
  const int64_t dataBlock = static_cast<int64_t>(d2->length) + kMarkerBytes;
  MessageBlockCursor() -= dataBlock;
  const int64_t start = -MessageBlockCursor();
  std::vector<uint8_t> head, tail, data;
  if (!source.ReadFromEnd(start, 2, head) || head[0] != '%' || head[1] != '#') return false;
  try {
    if (!source.ReadFromEnd(start - 2, static_cast<std::size_t>(d2->length), data)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!source.ReadFromEnd(start - 2 - d2->length, 2, tail) || tail[0] != '%' || tail[1] != '*')
    return false;
  if (!WriteWholeFile(tempFile, data)) return false;

  const std::optional<Descriptor> d3 = ReadDescriptor(source, m_strKeyBits, 3);
  if (!d3) return false;
  name = ReadNameBlock(source, m_strKeyBits, d3->length);
  if (!name) return false;
  m_strStartFile = std::move(*name);
  return true;
}

std::string DlgMessage::ExtractAttachment(const std::string& path, const std::string& guard,
                                          const std::string& tempFile, std::string& attachName) {
  if (guard != kExtractionGuard) return {};
  std::string text = ReadPhotoMessage(path, true, tempFile);
  attachName = m_strAttachName;
  return text;
}

}  // namespace photomessage
