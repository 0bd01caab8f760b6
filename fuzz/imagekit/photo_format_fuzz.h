// The body shared by the fuzz targets of the read-only photo formats: arbitrary bytes, named
// as one format, go through every entry point the programs use on such a file. The pixel
// limit is lowered so that declared sizes the kit accepts still fit in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/imagekit/image.h"
#include "platform/imagekit/image_info.h"

namespace imagekit::fuzz {

inline void InitPhotoFormatFuzz() { SetMaxPixels(4'000'000); }

inline void FuzzPhotoFormat(int format, const uint8_t* data, std::size_t size) {
  ImageInfo info;
  std::string error;
  ReadImageInfo(data, size, format, info, error);
  CheckImagePixels(data, size, format, error);
  CImage image;
  if (image.Decode(data, size, format) && image.GetWidth() * image.GetHeight() <= 4096) {
    // Small results also go through the geometry and the JPEG writer with their EXIF.
    image.RotateRight();
    std::vector<uint8_t> out;
    JpegSection app1;
    std::vector<JpegSection> sections;
    if (CameraExifSection(data, size, format, app1)) sections.push_back(app1);
    image.Encode(kFormatJpeg, out, &sections);
  }
  CImage thumb;
  DecodeThumbnail(data, size, format, 40, 30, thumb);
  ExifInfo exif;
  ReadExifFromMemoryAs(data, size, format, exif);
}

}  // namespace imagekit::fuzz
