// Locates the EXIF thumbnail of a JPEG by a bounded walk over the header's markers and
// the TIFF directories of the first EXIF segment.
#include "platform/imagekit/exif_thumbnail.h"

#include <cstring>

namespace imagekit {
namespace {

constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kTem = 0x01, kApp1 = 0xE1;
constexpr std::size_t kExifHeader = 6;  // "Exif\0\0" before the TIFF structure
constexpr uint16_t kTagThumbnailOffset = 0x0201;  // JPEGInterchangeFormat
constexpr uint16_t kTagThumbnailLength = 0x0202;  // JPEGInterchangeFormatLength
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

// What the header of a JPEG stream holds before its first scan.
struct Head {
  const uint8_t* exif = nullptr;  // payload of the first EXIF APP1 segment
  std::size_t exifSize = 0;
  int width = 0;  // from the first frame header; 0 when there is none
  int height = 0;
};

// SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC), which share the range.
bool IsFrame(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the markers as ParseJpegSections does (stray and fill bytes skipped, a length
// that runs past the data ends the walk), so both agree on which EXIF segment is first.
bool ReadHead(const uint8_t* data, std::size_t size, Head& head) {
  if (size < 4 || data[0] != 0xFF || data[1] != kSoi) return false;
  std::size_t pos = 2;
  while (pos < size) {
    while (pos < size && data[pos] != 0xFF) ++pos;
    while (pos < size && data[pos] == 0xFF) ++pos;
    if (pos >= size) break;
    const uint8_t marker = data[pos++];
    if (marker == kSos || marker == kEoi) break;
    if (marker == 0x00 || marker == kTem || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (size - pos < 2) break;
    const std::size_t length = static_cast<std::size_t>(data[pos]) << 8 | data[pos + 1];
    if (length < 2 || length > size - pos) break;
    const uint8_t* payload = data + pos + 2;
    const std::size_t payloadSize = length - 2;
    if (marker == kApp1 && head.exif == nullptr && payloadSize >= kExifHeader &&
        std::memcmp(payload, "Exif\0\0", kExifHeader) == 0) {
      head.exif = payload;
      head.exifSize = payloadSize;
    } else if (IsFrame(marker) && head.width == 0 && payloadSize >= 6) {
      // precision, height, width (big-endian), components
      head.height = payload[1] << 8 | payload[2];
      head.width = payload[3] << 8 | payload[4];
    }
    pos += length;
  }
  return head.width > 0 && head.height > 0;
}

// The TIFF structure's integers in its own byte order; callers check every access with Has.
struct Tiff {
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
  // A one-value SHORT or LONG entry's value, or false.
  bool Value(std::size_t entry, uint32_t& value) const {
    if (U32(entry + 4) != 1) return false;
    const uint16_t type = U16(entry + 2);
    if (type == kTypeShort) value = U16(entry + 8);
    else if (type == kTypeLong) value = U32(entry + 8);
    else return false;
    return true;
  }
};

// The offset of the directory that follows the one at `ifd`, or 0.
std::size_t NextDirectory(const Tiff& tiff, std::size_t ifd) {
  if (!tiff.Has(ifd, 2)) return 0;
  const std::size_t link = ifd + 2 + 12 * std::size_t{tiff.U16(ifd)};
  return tiff.Has(link, 4) ? tiff.U32(link) : 0;
}

// The bytes the thumbnail directory (IFD1) points at, within the TIFF structure.
bool LocateInTiff(const Tiff& tiff, const uint8_t*& stream, std::size_t& length) {
  const std::size_t ifd1 = NextDirectory(tiff, tiff.U32(4));
  if (ifd1 == 0 || !tiff.Has(ifd1, 2)) return false;
  const std::size_t count = tiff.U16(ifd1);
  if (!tiff.Has(ifd1 + 2, 12 * count)) return false;  // the whole directory must be there
  bool haveOffset = false, haveLength = false;
  uint32_t offset = 0, bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd1 + 2 + 12 * i;
    const uint16_t tag = tiff.U16(entry);
    if (tag == kTagThumbnailOffset) haveOffset = tiff.Value(entry, offset);
    if (tag == kTagThumbnailLength) haveLength = tiff.Value(entry, bytes);
  }
  if (!haveOffset || !haveLength || bytes == 0 || !tiff.Has(offset, bytes)) return false;
  stream = tiff.base + offset;
  length = bytes;
  return true;
}

}  // namespace

bool FindExifThumbnail(const uint8_t* data, std::size_t size, ExifThumbnail& thumbnail) {
  thumbnail = ExifThumbnail{};
  Head photo;
  if (data == nullptr || !ReadHead(data, size, photo) || photo.exif == nullptr) return false;
  Tiff tiff;
  tiff.base = photo.exif + kExifHeader;
  tiff.size = photo.exifSize - kExifHeader;
  if (tiff.size < 8) return false;
  if (std::memcmp(tiff.base, "II*\0", 4) == 0) {
    tiff.bigEndian = false;
  } else if (std::memcmp(tiff.base, "MM\0*", 4) == 0) {
    tiff.bigEndian = true;
  } else {
    return false;
  }
  const uint8_t* stream = nullptr;
  std::size_t length = 0;
  if (!LocateInTiff(tiff, stream, length)) return false;
  // The thumbnail's own header, read within its bounds; one that nests another EXIF
  // block is not what a camera writes, and is not followed.
  Head small;
  if (!ReadHead(stream, length, small) || small.exif != nullptr) return false;
  thumbnail.data = stream;
  thumbnail.size = length;
  thumbnail.width = small.width;
  thumbnail.height = small.height;
  thumbnail.photoWidth = photo.width;
  thumbnail.photoHeight = photo.height;
  return true;
}

}  // namespace imagekit
