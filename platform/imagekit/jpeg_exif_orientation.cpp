// The EXIF orientation of a JPEG: read when the photo is loaded, reset (with the pixel
// dimensions brought up to date) in a segment being written into a new JPEG; the
// sections such a JPEG carries over from its source.
#include <cstring>

#include "platform/imagekit/carried_sections.h"
#include "platform/imagekit/jpeg_header_pvt.h"
#include "platform/imagekit/jpeg_pvt.h"

namespace imagekit::jpeg {
namespace {

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagPixelXDimension = 0xA002;
constexpr uint16_t kTagPixelYDimension = 0xA003;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

// The TIFF structure of an EXIF segment, read and written in its own byte order. Every
// access is checked against the segment's end by the callers through Has.
struct TiffView : ExifTiff {
  void PutU16(std::size_t at, uint16_t value) {
    Bytes()[at + (bigEndian ? 0 : 1)] = uint8_t(value >> 8);
    Bytes()[at + (bigEndian ? 1 : 0)] = uint8_t(value & 0xFF);
  }
  void PutU32(std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) Bytes()[at + (bigEndian ? i : 3 - i)] = uint8_t(value >> (24 - 8 * i));
  }

 private:
  // Written only through the callers that were given the segment to change.
  uint8_t* Bytes() { return const_cast<uint8_t*>(base); }
};

bool OpenTiff(const uint8_t* data, std::size_t size, TiffView& tiff) { return OpenExifTiff(data, size, tiff); }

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

namespace imagekit {
namespace {

// The largest payload of one marker segment (its length field counts itself).
constexpr std::size_t kMaxSegment = 65533;

bool StartsWith(const std::vector<uint8_t>& data, const char* text, std::size_t length) {
  return data.size() >= length && std::memcmp(data.data(), text, length) == 0;
}

// Sections that describe the source's own encoding rather than the picture are not
// carried: libjpeg writes its own JFIF header, and an Adobe APP14 would tell
// readers to take our YCbCr data for RGB or CMYK.
bool ShouldCarry(const JpegSection& section) {
  const bool appn = section.marker >= 0xE0 && section.marker <= 0xEF;
  if (!appn && section.marker != 0xFE) return false;
  if (section.data.size() > kMaxSegment) return false;
  if (section.marker == 0xE0 && StartsWith(section.data, "JFIF\0", 5)) return false;
  if (section.marker == 0xEE && StartsWith(section.data, "Adobe", 5)) return false;
  return true;
}

}  // namespace

std::vector<JpegSection> CarriedSections(const std::vector<JpegSection>& sections, int width, int height) {
  std::vector<JpegSection> carried;
  for (const JpegSection& section : sections) {
    if (!ShouldCarry(section)) continue;
    carried.push_back(section);
    if (jpeg::IsExifSegment(section)) {
      // The pixels written are the pixels shown: no viewer may turn them again, and the
      // recorded size is theirs (turned, resized or cropped since the source was read).
      std::vector<uint8_t>& exif = carried.back().data;
      jpeg::ResetExifOrientation(exif);
      jpeg::SetExifPixelDimensions(exif, width, height);
      jpeg::DropExifThumbnail(exif);  // browsers would show it in place of the new pixels
    }
  }
  return carried;
}

}  // namespace imagekit
