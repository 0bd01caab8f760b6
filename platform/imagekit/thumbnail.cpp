// The fast decode used for display thumbnails.
#include <cstdint>
#include <cstdlib>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/exif_thumbnail.h"
#include "platform/imagekit/image.h"

namespace imagekit {
namespace {

// Past this a stored thumbnail is no longer small; such a one is not trusted.
constexpr long long kMaxExifThumbnailPixels = 1024 * 1024;

// The camera's thumbnail stands in for the photo when, as stored (the photo's
// orientation turns both alike), it covers the box and shows the same picture: its
// aspect ratio within 1% of the photo's, so letter-boxed thumbnails are left alone.
bool Usable(const ExifThumbnail& t, int minWidth, int minHeight) {
  std::string error;
  if (!codec::CheckDimensions(t.photoWidth, t.photoHeight, error)) return false;  // the photo itself fails
  if (t.width < minWidth || t.height < minHeight) return false;
  if (t.width > t.photoWidth || t.height > t.photoHeight ||
      static_cast<long long>(t.width) * t.height > kMaxExifThumbnailPixels)
    return false;
  const long long cross = static_cast<long long>(t.width) * t.photoHeight;
  const long long own = static_cast<long long>(t.photoWidth) * t.height;
  return std::llabs(cross - own) * 100 <= own;
}

bool DecodeJpegThumbnail(const uint8_t* data, std::size_t size, int width, int height, CImage& out) {
  // Decoded at a scale that covers the box once turned upright.
  const int orientation = ReadJpegOrientation(data, size);
  const bool swapped = orientation >= 5 && orientation <= 8;
  const int minWidth = swapped ? height : width;
  const int minHeight = swapped ? width : height;
  std::string error;
  ExifThumbnail exif;
  if (FindExifThumbnail(data, size, exif) && Usable(exif, minWidth, minHeight) &&
      codec::DecodeJpegScaled(exif.data, exif.size, minWidth, minHeight, out, error)) {
    out.SetType(kFormatJpeg);
    return out.ApplyOrientation(orientation);
  }
  // A damaged stored thumbnail leaves the photo to speak for itself.
  if (!codec::DecodeJpegScaled(data, size, minWidth, minHeight, out, error)) {
    out.SetLastError(error);
    return false;
  }
  out.SetType(kFormatJpeg);
  return out.ApplyOrientation(orientation);
}

}  // namespace

bool DecodeThumbnail(const uint8_t* data, std::size_t size, int format, int width, int height, CImage& out) {
  out.Destroy();
  if (data == nullptr || size == 0 || width <= 0 || height <= 0) return false;
  const int found = DetectFormat(data, size);
  const int effective = found != kFormatNone ? found : format;
  if (effective == kFormatJpeg) {
    if (!DecodeJpegThumbnail(data, size, width, height, out)) return false;
  } else if (!out.Decode(data, size, effective)) {
    return false;
  }
  out.FlattenAlphaOnWhite();  // transparent parts show as paper, not as whatever colour they hide
  return out.ResampleArea(width, height);
}

bool LoadThumbnail(const std::string& path, int format, int width, int height, CImage& out) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, &error)) {
    out.Destroy();
    out.SetLastError(error);
    return false;
  }
  return DecodeThumbnail(bytes.data(), bytes.size(), format, width, height, out);
}

}  // namespace imagekit
