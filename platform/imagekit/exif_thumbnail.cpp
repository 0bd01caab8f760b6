// Locates the EXIF thumbnail of a JPEG by a bounded walk over the header's markers and
// the TIFF directories of the first EXIF segment.
#include "platform/imagekit/exif_thumbnail.h"

#include <cstring>

#include "platform/imagekit/jpeg_header_pvt.h"

namespace imagekit {
namespace {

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

// The walk ParseJpegSections makes, so both agree on which EXIF segment is first.
bool ReadHead(const uint8_t* data, std::size_t size, Head& head) {
  WalkJpegHeader(data, size, [&](uint8_t marker, const uint8_t* payload, std::size_t payloadSize) {
    if (marker == kJpegApp1 && head.exif == nullptr && payloadSize >= kExifHeaderSize &&
        std::memcmp(payload, "Exif\0\0", kExifHeaderSize) == 0) {
      head.exif = payload;
      head.exifSize = payloadSize;
    } else if (IsFrame(marker) && head.width == 0 && payloadSize >= 6) {
      // precision, height, width (big-endian), components
      head.height = payload[1] << 8 | payload[2];
      head.width = payload[3] << 8 | payload[4];
    }
    return true;
  });
  return head.width > 0 && head.height > 0;
}

// A one-value SHORT or LONG entry's value, or false.
bool EntryValue(const ExifTiff& tiff, std::size_t entry, uint32_t& value) {
  if (tiff.U32(entry + 4) != 1) return false;
  const uint16_t type = tiff.U16(entry + 2);
  if (type == kTypeShort) value = tiff.U16(entry + 8);
  else if (type == kTypeLong) value = tiff.U32(entry + 8);
  else return false;
  return true;
}

// The offset of the directory that follows the one at `ifd`, or 0.
std::size_t NextDirectory(const ExifTiff& tiff, std::size_t ifd) {
  if (!tiff.Has(ifd, 2)) return 0;
  const std::size_t link = ifd + 2 + 12 * std::size_t{tiff.U16(ifd)};
  return tiff.Has(link, 4) ? tiff.U32(link) : 0;
}

// The bytes the thumbnail directory (IFD1) points at, within the TIFF structure.
bool LocateInTiff(const ExifTiff& tiff, const uint8_t*& stream, std::size_t& length) {
  const std::size_t ifd1 = NextDirectory(tiff, tiff.U32(4));
  if (ifd1 == 0 || !tiff.Has(ifd1, 2)) return false;
  const std::size_t count = tiff.U16(ifd1);
  if (!tiff.Has(ifd1 + 2, 12 * count)) return false;  // the whole directory must be there
  bool haveOffset = false, haveLength = false;
  uint32_t offset = 0, bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd1 + 2 + 12 * i;
    const uint16_t tag = tiff.U16(entry);
    if (tag == kTagThumbnailOffset) haveOffset = EntryValue(tiff, entry, offset);
    if (tag == kTagThumbnailLength) haveLength = EntryValue(tiff, entry, bytes);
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
  ExifTiff tiff;
  if (!OpenExifTiff(photo.exif, photo.exifSize, tiff)) return false;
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
