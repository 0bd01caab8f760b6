/*
 * Decodes a JPEG preview already turned upright by its EXIF orientation, passing the minimum width
 * and height to the scaled decoder, then converts it to 24 bits; a failed decode leaves the image
 * destroyed.
 */
#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/image.h"

namespace imagekit {

bool DecodeJpegPreview(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& out) {
  out.Destroy();
  if (data == nullptr || size == 0 || minWidth <= 0 || minHeight <= 0) return false;
  if (ResolveFormat(kFormatJpeg, data, size) != kFormatJpeg) return false;
  std::string error;
  if (!codec::DecodeJpegUprightScaled(data, size, ReadJpegOrientation(data, size), minWidth, minHeight, out, error)) {
    out.Destroy();
    return false;
  }
  out.ConvertTo24();
  return out.IsValid();
}

}  // namespace imagekit
