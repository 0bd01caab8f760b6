// Resets the EXIF orientation of a segment being written into a new JPEG.
#include <cstring>

#include "platform/imagekit/jpeg_pvt.h"

namespace imagekit::jpeg {
namespace {

constexpr std::size_t kTiffStart = 6;  // after "Exif\0\0"
constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTypeShort = 3;

// Reads and writes the TIFF structure's integers in its own byte order.
struct TiffView {
  uint8_t* base;
  std::size_t size;
  bool bigEndian;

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
};

}  // namespace

bool ResetExifOrientation(std::vector<uint8_t>& data) {
  if (data.size() < kTiffStart + 8 || std::memcmp(data.data(), "Exif\0\0", 6) != 0) return false;
  TiffView tiff{data.data() + kTiffStart, data.size() - kTiffStart, false};
  if (std::memcmp(tiff.base, "II*\0", 4) == 0) {
    tiff.bigEndian = false;
  } else if (std::memcmp(tiff.base, "MM\0*", 4) == 0) {
    tiff.bigEndian = true;
  } else {
    return false;
  }
  const std::size_t ifd = tiff.U32(4);
  if (!tiff.Has(ifd, 2)) return false;
  const std::size_t count = tiff.U16(ifd);
  if (!tiff.Has(ifd + 2, 12 * count)) return false;  // the whole directory must be there
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    if (tiff.U16(entry) != kTagOrientation) continue;
    // A SHORT with one value sits in the first two bytes of the value field.
    const uint32_t values = tiff.U32(entry + 4);
    if (tiff.U16(entry + 2) != kTypeShort || values < 1 || values > 2) return false;
    tiff.PutU16(entry + 8, 1);
    return true;
  }
  return false;
}

}  // namespace imagekit::jpeg
