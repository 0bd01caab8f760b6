// The small JPEG a camera stores beside the photo in its EXIF block (IFD1), found
// without decoding anything: every offset and length in the block is checked against
// the segment that holds it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imagekit {

struct ExifThumbnail {
  const uint8_t* data = nullptr;  // the thumbnail's JPEG stream, inside the photo's bytes
  std::size_t size = 0;
  int width = 0;  // as stored, from the thumbnail's frame header
  int height = 0;
  int photoWidth = 0;  // as stored, from the photo's frame header
  int photoHeight = 0;
};

// Finds the JPEG thumbnail of the first EXIF segment of a JPEG file. False when there is
// none, or when anything about it is out of bounds or not well formed: no frame header in
// the photo or in the thumbnail, a thumbnail that is not a JPEG stream, or one that holds
// an EXIF segment of its own.
bool FindExifThumbnail(const uint8_t* data, std::size_t size, ExifThumbnail& thumbnail);

}  // namespace imagekit
