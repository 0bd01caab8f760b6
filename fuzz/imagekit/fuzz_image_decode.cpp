// Feeds arbitrary bytes to every decoder of the image kit, to the header readers, the
// pixel check, the thumbnail decode (whole and in bands) and the JPEG preview decode. The
// pixel limit is lowered so that declared sizes the kit accepts still fit in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/imagekit/image.h"
#include "platform/imagekit/image_info.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  imagekit::SetMaxPixels(4'000'000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace imagekit;
  // A recognised signature sends every format number to the same decoder: try it once.
  const int found = DetectFormat(data, size);
  for (const int format : {kFormatBmp, kFormatGif, kFormatJpeg, kFormatPng, kFormatTiff}) {
    if (found != kFormatNone && format != found) continue;
    ImageInfo info;
    std::string error;
    ReadImageInfo(data, size, format, info, error);
    CheckImagePixels(data, size, format, error);
    CImage image;
    if (image.Decode(data, size, format) && image.GetWidth() * image.GetHeight() <= 4096) {
      // Small results also go through the geometry and back through the writers.
      image.RotateRight();
      std::vector<uint8_t> out;
      image.Encode(kFormatPng, out);
      image.Encode(kFormatBmp, out);
    }
  }
  // The thumbnail of a picture of any size both ways: whole, and shrunk band by band.
  for (const std::size_t bandedFrom : {~std::size_t{0}, std::size_t{0}}) {
    SetBandedThumbnailBytes(bandedFrom);
    CImage thumb;
    DecodeThumbnail(data, size, found != kFormatNone ? found : kFormatJpeg, 40, 30, thumb);
  }
  // The screen-sized picture of a JPEG covers the box it was asked for.
  CImage preview;
  if (DecodeJpegPreview(data, size, 40, 30, preview) && (preview.GetWidth() < 40 || preview.GetHeight() < 30))
    std::abort();
  return 0;
}
