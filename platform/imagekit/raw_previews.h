// The pictures a TIFF-based camera RAW (DNG, CR2, NEF, ARW, PEF, ...) embeds beside its
// sensor data: a small thumbnail and one or more JPEG previews, found by walking its IFDs.
// The sheet wants the smallest one that covers a cell, where LibRaw offers only the
// largest. Everything read is checked against the file's size and small walk limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/imagekit/image.h"

namespace imagekit::codec {

// Reads length bytes at offset into out; false past the end or on an error.
using ReadAt = std::function<bool(uint64_t offset, std::size_t length, uint8_t* out)>;

struct EmbeddedPicture {
  bool jpeg = false;  // else 8-bit RGB, rows packed
  uint64_t offset = 0;
  uint64_t length = 0;
  int width = 0;  // as stored (the camera's orientation not applied)
  int height = 0;
};

struct RawLayout {
  bool dng = false;     // DNGVersion in IFD0: its orientation and sizes are the file's own
  int orientation = 1;  // IFD0's, as an EXIF Orientation
  int width = 0;        // the main (largest full-resolution) image, as stored
  int height = 0;
  std::vector<EmbeddedPicture> pictures;
};

// Walks the TIFF structure of a file of size bytes; false when it is not one.
bool ReadRawLayout(const ReadAt& read, uint64_t size, RawLayout& layout);

// The smallest picture that covers minWidth x minHeight (as stored) and has the photo's
// shape within 1% (letter-boxed thumbnails are left alone); nullptr when none does.
const EmbeddedPicture* SmallestCovering(const RawLayout& layout, int photoWidth, int photoHeight, int minWidth,
                                        int minHeight);

// Decodes the picture for a thumbnail of minWidth x minHeight, as stored.
bool DecodeEmbeddedPicture(const ReadAt& read, const EmbeddedPicture& picture, int minWidth, int minHeight,
                           CImage& image, std::string& error);

}  // namespace imagekit::codec
