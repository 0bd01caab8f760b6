// The EXIF orientation of a JPEG: read when the photo is loaded, reset (with the pixel
// dimensions brought up to date) in a segment being written into a new JPEG.
#include <cstring>

#include "platform/imagekit/jpeg_pvt.h"

namespace imagekit::jpeg {
namespace {

constexpr std::size_t kTiffStart = 6;  // after "Exif\0\0"
constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagPixelXDimension = 0xA002;
constexpr uint16_t kTagPixelYDimension = 0xA003;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

// Reads and writes the TIFF structure's integers in its own byte order. Every access
// is checked against the segment's end by the callers through Has.
struct TiffView {
  uint8_t* base = nullptr;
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
  void PutU16(std::size_t at, uint16_t value) {
    base[at + (bigEndian ? 0 : 1)] = uint8_t(value >> 8);
    base[at + (bigEndian ? 1 : 0)] = uint8_t(value & 0xFF);
  }
  void PutU32(std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) base[at + (bigEndian ? i : 3 - i)] = uint8_t(value >> (24 - 8 * i));
  }
};

// The TIFF structure of an EXIF segment; false when the header is not well formed.
bool OpenTiff(const uint8_t* data, std::size_t size, TiffView& tiff) {
  if (size < kTiffStart + 8 || std::memcmp(data, "Exif\0\0", 6) != 0) return false;
  tiff.base = const_cast<uint8_t*>(data) + kTiffStart;  // written only through non-const callers
  tiff.size = size - kTiffStart;
  if (std::memcmp(tiff.base, "II*\0", 4) == 0) {
    tiff.bigEndian = false;
  } else if (std::memcmp(tiff.base, "MM\0*", 4) == 0) {
    tiff.bigEndian = true;
  } else {
    return false;
  }
  return true;
}

// The offset of the 12-byte entry of `tag` in the directory at `ifd`, or 0 when the
// directory does not hold it or runs past the data.
std::size_t FindEntry(const TiffView& tiff, std::size_t ifd, uint16_t tag) {
  if (!tiff.Has(ifd, 2)) return 0;
  const std::size_t count = tiff.U16(ifd);
  if (!tiff.Has(ifd + 2, 12 * count)) return 0;  // the whole directory must be there
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    if (tiff.U16(entry) == tag) return entry;
  }
  return 0;
}

// The entry of IFD0's orientation when it is a SHORT whose first value sits in the
// entry itself (one value, or two as some writers pad it).
std::size_t OrientationEntry(const TiffView& tiff) {
  const std::size_t entry = FindEntry(tiff, tiff.U32(4), kTagOrientation);
  if (entry == 0 || tiff.U16(entry + 2) != kTypeShort) return 0;
  const uint32_t values = tiff.U32(entry + 4);
  return values >= 1 && values <= 2 ? entry : 0;
}

// Sets a one-value SHORT or LONG entry to `value` when it can hold it.
void PutDimension(TiffView& tiff, std::size_t entry, uint32_t value) {
  if (entry == 0 || tiff.U32(entry + 4) != 1) return;
  const uint16_t type = tiff.U16(entry + 2);
  if (type == kTypeShort && value <= 0xFFFF) tiff.PutU16(entry + 8, static_cast<uint16_t>(value));
  if (type == kTypeLong) tiff.PutU32(entry + 8, value);
}

}  // namespace

bool ResetExifOrientation(std::vector<uint8_t>& data) {
  TiffView tiff;
  if (!OpenTiff(data.data(), data.size(), tiff)) return false;
  const std::size_t entry = OrientationEntry(tiff);
  if (entry == 0) return false;
  tiff.PutU16(entry + 8, 1);
  return true;
}

void SetExifPixelDimensions(std::vector<uint8_t>& data, int width, int height) {
  TiffView tiff;
  if (width <= 0 || height <= 0 || !OpenTiff(data.data(), data.size(), tiff)) return;
  const std::size_t pointer = FindEntry(tiff, tiff.U32(4), kTagExifIfd);
  if (pointer == 0 || tiff.U32(pointer + 4) != 1) return;
  const std::size_t exifIfd = tiff.U32(pointer + 8);
  PutDimension(tiff, FindEntry(tiff, exifIfd, kTagPixelXDimension), static_cast<uint32_t>(width));
  PutDimension(tiff, FindEntry(tiff, exifIfd, kTagPixelYDimension), static_cast<uint32_t>(height));
}

void DropExifThumbnail(std::vector<uint8_t>& data) {
  TiffView tiff;
  if (!OpenTiff(data.data(), data.size(), tiff)) return;
  const std::size_t ifd0 = tiff.U32(4);
  if (!tiff.Has(ifd0, 2)) return;
  const std::size_t link = ifd0 + 2 + 12 * std::size_t{tiff.U16(ifd0)};
  if (tiff.Has(link, 4)) tiff.PutU32(link, 0);
}

int ReadExifOrientation(const std::vector<uint8_t>& data) {
  TiffView tiff;
  if (!OpenTiff(data.data(), data.size(), tiff)) return 1;
  const std::size_t entry = OrientationEntry(tiff);
  const int value = entry == 0 ? 1 : tiff.U16(entry + 8);
  return value >= 1 && value <= 8 ? value : 1;
}

}  // namespace imagekit::jpeg

namespace imagekit {

int ReadJpegOrientation(const uint8_t* data, std::size_t size) {
  std::vector<JpegSection> sections;
  if (!ParseJpegSections(data, size, sections)) return 1;
  // The first EXIF segment counts, as for the camera record.
  for (const JpegSection& section : sections)
    if (jpeg::IsExifSegment(section)) return jpeg::ReadExifOrientation(section.data);
  return 1;
}

}  // namespace imagekit
