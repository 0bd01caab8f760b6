// Reads the APPn and COM segments of a JPEG file's header, up to the start of scan.
#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/image.h"
#include "platform/imagekit/jpeg_header_pvt.h"

namespace imagekit {
namespace {

bool IsKept(uint8_t marker) { return (marker >= 0xE0 && marker <= 0xEF) || marker == kJpegCom; }

}  // namespace

bool ParseJpegSections(const uint8_t* data, std::size_t size, std::vector<JpegSection>& sections) {
  sections.clear();
  // A damaged length ends the walk; the sections read so far are kept.
  return WalkJpegHeader(data, size, [&](uint8_t marker, const uint8_t* payload, std::size_t length) {
    if (IsKept(marker)) sections.push_back(JpegSection{marker, {payload, payload + length}});
    return true;
  });
}

bool ReadJpegSections(const std::string& path, std::vector<JpegSection>& sections) {
  sections.clear();
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  return ParseJpegSections(bytes.data(), bytes.size(), sections);
}

}  // namespace imagekit
