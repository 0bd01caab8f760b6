// Reading a JPEG file's header before its first scan, shared by the section reader, the
// EXIF tag editor and the EXIF thumbnail locator so that all agree on what they see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace imagekit {

inline constexpr uint8_t kJpegSoi = 0xD8, kJpegEoi = 0xD9, kJpegSos = 0xDA, kJpegTem = 0x01;
inline constexpr uint8_t kJpegApp1 = 0xE1, kJpegCom = 0xFE;
inline constexpr std::size_t kExifHeaderSize = 6;  // "Exif\0\0" before the TIFF structure

// Calls visit(marker, payload, payloadSize) for each marker segment up to the start of
// scan or the end of image. Like libjpeg it steps over stray bytes and fill bytes before
// a marker; a length that runs past the data or below its own two bytes ends the walk,
// for what follows cannot be trusted. visit returns false to stop early. False when the
// data does not start with SOI.
template <typename Visit>
bool WalkJpegHeader(const uint8_t* data, std::size_t size, Visit&& visit) {
  if (data == nullptr || size < 2 || data[0] != 0xFF || data[1] != kJpegSoi) return false;
  std::size_t pos = 2;
  while (pos < size) {
    while (pos < size && data[pos] != 0xFF) ++pos;
    while (pos < size && data[pos] == 0xFF) ++pos;
    if (pos >= size) break;
    const uint8_t marker = data[pos++];
    if (marker == kJpegSos || marker == kJpegEoi) break;
    if (marker == 0x00 || marker == kJpegTem || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (size - pos < 2) break;
    const std::size_t length = static_cast<std::size_t>(data[pos]) << 8 | data[pos + 1];
    if (length < 2 || length > size - pos) break;
    if (!visit(marker, data + pos + 2, length - 2)) break;
    pos += length;
  }
  return true;
}

// The TIFF structure of an EXIF segment: its integers in its own byte order. Callers
// check every access with Has.
struct ExifTiff {
  const uint8_t* base = nullptr;
  std::size_t size = 0;
  bool bigEndian = false;

  bool Has(std::size_t offset, std::size_t length) const { return offset <= size && length <= size - offset; }
  uint16_t U16(std::size_t at) const {
    return bigEndian ? uint16_t(base[at] << 8 | base[at + 1]) : uint16_t(base[at + 1] << 8 | base[at]);
  }
  uint32_t U32(std::size_t at) const {
    const uint32_t b0 = base[at], b1 = base[at + 1], b2 = base[at + 2], b3 = base[at + 3];
    return bigEndian ? (b0 << 24 | b1 << 16 | b2 << 8 | b3) : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
  }
};

// The TIFF structure of an EXIF APP1 payload; false when its header is not well formed.
inline bool OpenExifTiff(const uint8_t* payload, std::size_t size, ExifTiff& tiff) {
  if (size < kExifHeaderSize + 8 || std::memcmp(payload, "Exif\0\0", kExifHeaderSize) != 0) return false;
  tiff.base = payload + kExifHeaderSize;
  tiff.size = size - kExifHeaderSize;
  if (std::memcmp(tiff.base, "II*\0", 4) == 0) {
    tiff.bigEndian = false;
  } else if (std::memcmp(tiff.base, "MM\0*", 4) == 0) {
    tiff.bigEndian = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace imagekit
