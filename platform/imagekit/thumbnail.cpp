// The fast decode used for display thumbnails.
#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/image.h"

namespace imagekit {

bool DecodeThumbnail(const uint8_t* data, std::size_t size, int format, int width, int height, CImage& out) {
  out.Destroy();
  if (data == nullptr || size == 0 || width <= 0 || height <= 0) return false;
  const int found = DetectFormat(data, size);
  const int effective = found != kFormatNone ? found : format;
  if (effective == kFormatJpeg) {
    // Decoded at a scale that covers the box once turned upright.
    const int orientation = ReadJpegOrientation(data, size);
    const bool swapped = orientation >= 5 && orientation <= 8;
    std::string error;
    if (!codec::DecodeJpegScaled(data, size, swapped ? height : width, swapped ? width : height, out, error)) {
      out.SetLastError(error);
      return false;
    }
    out.SetType(kFormatJpeg);
    if (!out.ApplyOrientation(orientation)) return false;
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
