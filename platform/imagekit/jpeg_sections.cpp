// Reads the APPn and COM segments of a JPEG file's header, up to the start of scan.
#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/image.h"

namespace imagekit {
namespace {

constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kTem = 0x01, kCom = 0xFE;

bool IsStandalone(uint8_t marker) { return marker == kTem || (marker >= 0xD0 && marker <= 0xD7); }
bool IsKept(uint8_t marker) { return (marker >= 0xE0 && marker <= 0xEF) || marker == kCom; }

}  // namespace

bool ParseJpegSections(const uint8_t* data, std::size_t size, std::vector<JpegSection>& sections) {
  sections.clear();
  if (data == nullptr || size < 2 || data[0] != 0xFF || data[1] != kSoi) return false;
  std::size_t pos = 2;
  while (pos < size) {
    // Like libjpeg, step over stray bytes and fill bytes before a marker.
    while (pos < size && data[pos] != 0xFF) ++pos;
    while (pos < size && data[pos] == 0xFF) ++pos;
    if (pos >= size) break;
    const uint8_t marker = data[pos++];
    if (marker == kSos || marker == kEoi) break;
    if (marker == 0x00 || IsStandalone(marker)) continue;
    if (size - pos < 2) break;
    const std::size_t length = static_cast<std::size_t>(data[pos]) << 8 | data[pos + 1];
    // A length that runs past the data or below its own two bytes ends the header: what
    // follows cannot be trusted, and the sections read so far are kept.
    if (length < 2 || length > size - pos) break;
    if (IsKept(marker)) sections.push_back(JpegSection{marker, {data + pos + 2, data + pos + length}});
    pos += length;
  }
  return true;
}

bool ReadJpegSections(const std::string& path, std::vector<JpegSection>& sections) {
  sections.clear();
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  return ParseJpegSections(bytes.data(), bytes.size(), sections);
}

}  // namespace imagekit
