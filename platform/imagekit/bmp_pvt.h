// Internals of the BMP codec shared between its header reader and its pixel decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/imagekit/image.h"
#include "platform/imagekit/row_sink.h"

namespace imagekit::codec::bmp {

inline uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2;

// What the file and info headers say, checked for consistency by the reader.
struct Header {
  uint32_t pixelOffset = 0;
  int64_t width = 0;
  int64_t height = 0;  // always positive here; topDown keeps the sign
  bool topDown = false;
  uint32_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::size_t paletteEntrySize = 4;
  int xDpi = 0, yDpi = 0;
  bool hasMasks = false;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  std::vector<Rgbquad> palette;

  bool Rle() const { return compression == kBiRle8 || compression == kBiRle4; }
};

// Reads and checks the headers and the palette; for uncompressed pixels also that every
// row is present.
bool ReadHeader(const uint8_t* data, std::size_t size, Header& h, std::string& error);

// Uncompressed rows; the caller has checked that all rows are present.
bool DecodeUncompressed(const Header& h, const uint8_t* data, CImage& image, std::string& error);
// RLE8 or RLE4 (bottom-up only); fails when the data ends before the picture does.
bool DecodeRle(const Header& h, const uint8_t* data, std::size_t size, CImage& image, std::string& error);

// The same pixels handed to a sink row by row, in file order (bottom-up files upwards).
bool StreamUncompressed(const Header& h, const uint8_t* data, RowSink& sink, std::string& error);
bool StreamRle(const Header& h, const uint8_t* data, std::size_t size, RowSink& sink, std::string& error);

}  // namespace imagekit::codec::bmp
