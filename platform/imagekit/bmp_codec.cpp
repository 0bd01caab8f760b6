// Our own BMP codec. Reads the Windows headers (40, 52, 56, 108, 124 bytes) and the OS/2
// core header (12 bytes): 1/4/8/24/32 bits uncompressed, 16 bits (555 or bit fields),
// 32 bits with bit fields, RLE4 and RLE8. Writes 24-bit uncompressed, bottom-up.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/imagekit/bmp_pvt.h"
#include "platform/imagekit/codec_pvt.h"

namespace imagekit::codec {
namespace {

using bmp::Le16;
using bmp::Le32;
using bmp::kBiRgb;
using bmp::kBiRle8;
using bmp::kBiRle4;

// Compression codes for the 3-mask and 4-mask bit field layouts. The file header before the info
// header is always 14 bytes.
constexpr uint32_t kBiBitfields = 3, kBiAlphaBitfields = 6;
constexpr std::size_t kFileHeaderSize = 14;

// Pixels per metre to dots per inch, rounded; 0 when the file gives none.
int PerMetreToDpi(uint32_t perMetre) {
  // Zero or absurd values count as absent. For example, 3780 per metre * 0.0254 = 96.012, which
  // rounds to 96 dpi.
  if (perMetre == 0 || perMetre > 10000000) return 0;
  return static_cast<int>(std::lround(perMetre * 0.0254));
}

}  // namespace

namespace bmp {

// Validates everything the decoders rely on before any pixel is touched: signature, header size,
// depth, compression, dimensions, palette, pixel offset and, for uncompressed data, the full pixel
// length. On any failure it sets error and returns false.
bool ReadHeader(const uint8_t* d, std::size_t size, Header& h, std::string& error) {
  // Reading the info header size at offset 14 needs 14 + 4 bytes.
  if (size < kFileHeaderSize + 4 || d[0] != 'B' || d[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  h.pixelOffset = Le32(d + 10);
  const uint32_t infoSize = Le32(d + 14);
  const bool known = infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 ||
                     infoSize == 108 || infoSize == 124;
  if (!known || size < kFileHeaderSize + infoSize) {
    error = "unsupported or truncated BMP header";
    return false;
  }
  const uint8_t* p = d + kFileHeaderSize;
  // Palette entries (or, after a 40-byte header, the masks) start right after the info header;
  // tableStart tracks where.
  std::size_t tableStart = kFileHeaderSize + infoSize;
  int64_t height = 0;
  if (infoSize == 12) {  // OS/2 core header: unsigned 16-bit sizes, 3-byte palette entries
    h.width = Le16(p + 4);
    height = Le16(p + 6);
    h.bitCount = Le16(p + 10);
    h.paletteEntrySize = 3;
  } else {
    // Height is read signed because a negative height marks top-down rows.
    h.width = static_cast<int32_t>(Le32(p + 4));
    height = static_cast<int32_t>(Le32(p + 8));
    h.bitCount = Le16(p + 14);
    h.compression = Le32(p + 16);
    h.xDpi = PerMetreToDpi(Le32(p + 24));
    h.yDpi = PerMetreToDpi(Le32(p + 28));
    h.colorsUsed = Le32(p + 32);
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
      // Masks are part of the larger headers, else they follow a 40-byte header.
      const std::size_t maskCount = h.compression == kBiAlphaBitfields ? 4 : 3;
      const uint8_t* m = p + 40;
      // In 52-byte and larger headers the masks sit at the same offset 40 inside the header, so
      // tableStart does not move.
      if (infoSize == 40) {
        if (size < tableStart + 4 * maskCount) {
          error = "truncated BMP bit fields";
          return false;
        }
        tableStart += 4 * maskCount;
      }
      h.masks[0] = Le32(m);
      h.masks[1] = Le32(m + 4);
      h.masks[2] = Le32(m + 8);
      // A 52-byte header holds only three masks; the alpha mask needs the 4-mask compression or a
      // header of at least 56 bytes.
      if (maskCount == 4 || infoSize >= 56) h.masks[3] = Le32(m + 12);
      h.hasMasks = true;
    }
  }
  h.topDown = height < 0;
  h.height = height < 0 ? -height : height;  // int64: -INT32_MIN does not overflow
  if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 &&
      h.bitCount != 32) {
    error = "unsupported BMP bit depth " + std::to_string(h.bitCount);
    return false;
  }
  const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
  // RLE8 requires 8 bits and RLE4 requires 4 bits. RLE cannot be top-down, masks go only with 16
  // or 32 bits, and anything else must be plain BI_RGB.
  if ((h.compression == kBiRle8 && h.bitCount != 8) || (h.compression == kBiRle4 && h.bitCount != 4) ||
      (rle && h.topDown) || (h.hasMasks && h.bitCount != 16 && h.bitCount != 32) ||
      (!rle && !h.hasMasks && h.compression != kBiRgb)) {
    error = "unsupported BMP compression " + std::to_string(h.compression);
    return false;
  }
  if (!CheckDimensions(h.width, h.height, error)) return false;

  if (h.bitCount <= 8) {
    // Zero or an oversized colour count means a full palette. For 8 bits with colorsUsed 300, 256
    // entries are read.
    const uint32_t maxColors = 1u << h.bitCount;
    const uint32_t count = h.colorsUsed == 0 || h.colorsUsed > maxColors ? maxColors : h.colorsUsed;
    // The palette must lie between the headers and the pixels; a short one is read as far as it goes.
    const std::size_t end = std::min<std::size_t>(size, h.pixelOffset);
    for (uint32_t i = 0; i < count; ++i) {
      const std::size_t at = tableStart + static_cast<std::size_t>(i) * h.paletteEntrySize;
      // Entries that would reach past the pixel data or the end of the file end the palette early;
      // only an empty one fails.
      if (at + h.paletteEntrySize > end) break;
      h.palette.push_back(Rgbquad{d[at], d[at + 1], d[at + 2], 0});
    }
    if (h.palette.empty()) {
      error = "BMP palette missing";
      return false;
    }
  }
  // Keeping the offset strictly inside the file makes size - pixelOffset below (and in the
  // callers) positive.
  if (h.pixelOffset < tableStart || h.pixelOffset >= size) {
    error = "bad BMP pixel data offset";
    return false;
  }
  if (!h.Rle()) {
    // Uncompressed rows are padded to 4 bytes; all of them must be present.
    const uint64_t stride = (static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32 * 4;
    if (stride * static_cast<uint64_t>(h.height) > size - h.pixelOffset) {
      error = "truncated BMP pixel data";
      return false;
    }
  }
  return true;
}

}  // namespace bmp

// Checks the header, creates the image at the file's depth with its palette, then fills it either
// through the RLE or the uncompressed decoder.
bool DecodeBmp(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  bmp::Header h;
  if (!bmp::ReadHeader(data, size, h, error)) return false;
  const uint8_t* pixels = data + h.pixelOffset;
  const std::size_t available = size - h.pixelOffset;
  const bool rle = h.Rle();
  if (!image.Create(static_cast<int>(h.width), static_cast<int>(h.height), h.bitCount)) {
    error = image.GetLastError();
    return false;
  }
  if (!h.palette.empty()) image.SetPalette(h.palette);
  const bool ok = rle ? bmp::DecodeRle(h, pixels, available, image, error)
                      : bmp::DecodeUncompressed(h, pixels, image, error);
  if (!ok) return false;
  // Resolution is set only when the file gave a usable one.
  if (h.xDpi > 0) image.SetXDpi(h.xDpi);
  if (h.yDpi > 0) image.SetYDpi(h.yDpi);
  return true;
}

// Header-only query: no pixels are decoded.
bool BmpInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error) {
  bmp::Header h;
  if (!bmp::ReadHeader(data, size, h, error)) return false;
  info.width = static_cast<int>(h.width);
  info.height = static_cast<int>(h.height);
  info.bpp = static_cast<int>(h.bitCount);
  return true;
}

// Same header check as DecodeBmp, but rows go to the sink instead of an image.
bool StreamBmp(const uint8_t* data, std::size_t size, RowSink& sink, std::string& error) {
  bmp::Header h;
  if (!bmp::ReadHeader(data, size, h, error)) return false;
  const uint8_t* pixels = data + h.pixelOffset;
  return h.Rle() ? bmp::StreamRle(h, pixels, size - h.pixelOffset, sink, error)
                 : bmp::StreamUncompressed(h, pixels, sink, error);
}

bool EncodeBmp(const CImage& image, std::vector<uint8_t>& out, std::string& error) {
  const int w = image.GetWidth(), h = image.GetHeight();
  // Rows pad to 4 bytes. Width 5 gives 15 bytes, padded to 16.
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
  const std::size_t imageSize = stride * static_cast<std::size_t>(h);
  const std::size_t headers = kFileHeaderSize + 40;
  // The file size field is 32 bits, so larger output cannot be described.
  if (headers + imageSize > 0xFFFFFFFFu) {
    error = "image too large for BMP";
    return false;
  }
  out.assign(headers + imageSize, 0);
  uint8_t* d = out.data();
  auto put16 = [](uint8_t* p, uint32_t v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; };
  auto put32 = [](uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
  };
  // Resolution as pixels per metre; 96 dpi gives the customary 3780.
  auto perMetre = [](int dpi) { return static_cast<uint32_t>(std::lround(dpi / 0.0254)); };
  d[0] = 'B';
  d[1] = 'M';
  // Total file size goes at offset 2, and the offset of the pixels (right after both headers) at
  // 10.
  put32(d + 2, static_cast<uint32_t>(out.size()));
  put32(d + 10, static_cast<uint32_t>(headers));
  uint8_t* info = d + kFileHeaderSize;
  put32(info, 40);
  put32(info + 4, static_cast<uint32_t>(w));
  put32(info + 8, static_cast<uint32_t>(h));  // positive: bottom-up
  // One plane, 24 bits, no compression.
  put16(info + 12, 1);
  put16(info + 14, 24);
  put32(info + 16, kBiRgb);
  put32(info + 20, static_cast<uint32_t>(imageSize));
  put32(info + 24, perMetre(image.GetXDpi()));
  put32(info + 28, perMetre(image.GetYDpi()));
  for (int y = 0; y < h; ++y) {
    // Image row y goes to file row h - 1 - y, so the top row is stored last, as a positive height
    // requires.
    std::memcpy(d + headers + static_cast<std::size_t>(h - 1 - y) * stride, image.Row(y), image.Stride());
  }
  return true;
}

}  // namespace imagekit::codec
