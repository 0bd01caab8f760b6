// Feeds arbitrary bytes to the EXIF thumbnail locator and to the thumbnail decode with a
// box small enough that stored thumbnails are taken. A located stream must lie within
// the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/imagekit/exif_thumbnail.h"
#include "platform/imagekit/image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  imagekit::SetMaxPixels(4'000'000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace imagekit;
  ExifThumbnail found;
  if (FindExifThumbnail(data, size, found)) {
    if (found.data < data || found.size > size || found.data + found.size > data + size) std::abort();
    if (found.width <= 0 || found.height <= 0 || found.photoWidth <= 0 || found.photoHeight <= 0) std::abort();
  }
  for (const auto& [width, height] : {std::pair{8, 6}, std::pair{6, 8}}) {
    CImage thumb;
    if (DecodeThumbnail(data, size, kFormatJpeg, width, height, thumb) &&
        (thumb.GetWidth() != width || thumb.GetHeight() != height))
      std::abort();
  }
  return 0;
}
