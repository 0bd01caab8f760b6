// Pixel decoders of the BMP codec: uncompressed rows of every depth and RLE4/RLE8.
#include <bit>
#include <cstring>

#include "platform/imagekit/bmp_pvt.h"

namespace imagekit::codec::bmp {
namespace {

// One colour channel described by a bit mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t max = 0;

  explicit Channel(uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = (uint64_t{1} << std::bit_width(mask >> shift)) - 1;
  }
  uint8_t Get(uint32_t pixel, uint8_t absent) const {
    if (mask == 0) return absent;
    const uint64_t v = (pixel & mask) >> shift;
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
  }
};

void PutIndex(const std::vector<Rgbquad>& palette, uint32_t index, uint8_t* px) {
  const Rgbquad c = index < palette.size() ? palette[index] : Rgbquad{};
  px[0] = c.blue;
  px[1] = c.green;
  px[2] = c.red;
}

}  // namespace

bool DecodeUncompressed(const Header& h, const uint8_t* data, CImage& image, std::string& error) {
  const int w = image.GetWidth(), height = image.GetHeight();
  const std::size_t stride = (static_cast<std::size_t>(w) * h.bitCount + 31) / 32 * 4;
  // Channel masks of the 16- and 32-bit layouts; without bit fields 16 bits are 5-5-5 and
  // 32 bits are B,G,R plus a fourth byte that some writers use for alpha.
  uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
  if (!h.hasMasks && h.bitCount == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
  } else if (!h.hasMasks && h.bitCount == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000u;
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  const bool withAlpha = (h.bitCount == 16 || h.bitCount == 32) && masks[3] != 0;
  if (withAlpha && !image.AlphaCreate()) {
    error = image.GetLastError();
    return false;
  }
  bool allClear = true, allOpaque = true;
  for (int r = 0; r < height; ++r) {
    const int y = h.topDown ? r : height - 1 - r;
    const uint8_t* s = data + stride * static_cast<std::size_t>(r);
    uint8_t* d = image.Row(y);
    uint8_t* a = withAlpha ? image.AlphaRow(y) : nullptr;
    switch (h.bitCount) {
      case 1:
      case 4:
      case 8: {
        const uint32_t bits = h.bitCount, perByte = 8 / bits, valueMask = (1u << bits) - 1;
        for (int x = 0; x < w; ++x) {
          const uint32_t shift = (perByte - 1 - x % perByte) * bits;
          PutIndex(h.palette, (s[x / perByte] >> shift) & valueMask, d + 3 * x);
        }
        break;
      }
      case 24:
        std::memcpy(d, s, static_cast<std::size_t>(w) * 3);
        break;
      default: {  // 16 or 32 bits through the channel masks
        const std::size_t bytes = h.bitCount / 8;
        for (int x = 0; x < w; ++x) {
          const uint8_t* p = s + bytes * x;
          const uint32_t v = bytes == 2 ? Le16(p) : Le32(p);
          d[3 * x] = blue.Get(v, 0);
          d[3 * x + 1] = green.Get(v, 0);
          d[3 * x + 2] = red.Get(v, 0);
          if (a) {
            a[x] = alpha.Get(v, 255);
            allClear = allClear && a[x] == 0;
            allOpaque = allOpaque && a[x] == 255;
          }
        }
      }
    }
  }
  // An alpha channel that is all zero is an unused reserved byte, not a transparent picture.
  if (withAlpha && (allClear || allOpaque)) image.AlphaDelete();
  return true;
}

bool DecodeRle(const Header& h, const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  const int w = image.GetWidth(), height = image.GetHeight();
  const bool rle8 = h.bitCount == 8;
  // Pixels the stream skips take the first palette colour.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < w; ++x) PutIndex(h.palette, 0, image.Row(y) + 3 * x);
  }
  int64_t x = 0, y = 0;  // y counts file rows from the bottom
  auto put = [&](uint32_t index) {
    if (x < w && y < height) PutIndex(h.palette, index, image.Row(height - 1 - static_cast<int>(y)) + 3 * x);
    ++x;
  };
  std::size_t pos = 0;
  bool ended = false;
  while (!ended && y < height && pos + 2 <= size) {
    const uint32_t count = data[pos], value = data[pos + 1];
    pos += 2;
    if (count > 0) {  // a run of one value (RLE4: two alternating values)
      for (uint32_t i = 0; i < count && x < w; ++i) put(rle8 ? value : (i & 1 ? value & 0x0F : value >> 4));
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      ended = true;
    } else if (value == 2) {  // delta: move right and up
      if (pos + 2 > size) break;
      x += data[pos];
      y += data[pos + 1];
      pos += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      const std::size_t bytes = rle8 ? value : (value + 1) / 2;
      if (pos + bytes > size) break;
      for (uint32_t i = 0; i < value; ++i) {
        const uint8_t b = data[pos + (rle8 ? i : i / 2)];
        put(rle8 ? b : (i & 1 ? b & 0x0F : b >> 4));
      }
      pos += (bytes + 1) & ~std::size_t{1};
    }
  }
  const bool complete = ended || y >= height || (y == height - 1 && x >= w);
  if (!complete) {
    error = "truncated BMP RLE data";
    return false;
  }
  return true;
}

}  // namespace imagekit::codec::bmp
