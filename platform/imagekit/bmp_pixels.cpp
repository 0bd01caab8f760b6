// Pixel decoders of the BMP codec: uncompressed rows of every depth and RLE4/RLE8, into
// an image or, row by row, into a sink.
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

// Turns stored uncompressed rows into B,G,R (and alpha) rows.
class RowConverter {
 public:
  explicit RowConverter(const Header& h) : h_(h), red_(Mask(h, 0)), green_(Mask(h, 1)), blue_(Mask(h, 2)),
                                           alpha_(Mask(h, 3)) {}

  // Channel masks of the 16- and 32-bit layouts; without bit fields 16 bits are 5-5-5 and
  // 32 bits are B,G,R plus a fourth byte that some writers use for alpha.
  static uint32_t Mask(const Header& h, int channel) {
    if (!h.hasMasks && h.bitCount == 16) {
      static constexpr uint32_t k555[4] = {0x7C00, 0x03E0, 0x001F, 0};
      return k555[channel];
    }
    if (!h.hasMasks && h.bitCount == 32) {
      static constexpr uint32_t k888[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
      return k888[channel];
    }
    return h.masks[channel];
  }

  bool HasAlpha() const { return (h_.bitCount == 16 || h_.bitCount == 32) && alpha_.mask != 0; }
  std::size_t Stride(int width) const { return (static_cast<std::size_t>(width) * h_.bitCount + 31) / 32 * 4; }

  // One row of width pixels; a (when not null) takes the alpha bytes.
  void Convert(const uint8_t* s, uint8_t* d, uint8_t* a, int w, bool& allClear, bool& allOpaque) const {
    switch (h_.bitCount) {
      case 1:
      case 4:
      case 8: {
        const uint32_t bits = h_.bitCount, perByte = 8 / bits, valueMask = (1u << bits) - 1;
        for (int x = 0; x < w; ++x) {
          const uint32_t shift = (perByte - 1 - x % perByte) * bits;
          PutIndex(h_.palette, (s[x / perByte] >> shift) & valueMask, d + 3 * x);
        }
        break;
      }
      case 24:
        std::memcpy(d, s, static_cast<std::size_t>(w) * 3);
        break;
      default: {  // 16 or 32 bits through the channel masks
        const std::size_t bytes = h_.bitCount / 8;
        for (int x = 0; x < w; ++x) {
          const uint8_t* p = s + bytes * x;
          const uint32_t v = bytes == 2 ? Le16(p) : Le32(p);
          d[3 * x] = blue_.Get(v, 0);
          d[3 * x + 1] = green_.Get(v, 0);
          d[3 * x + 2] = red_.Get(v, 0);
          if (a) {
            a[x] = alpha_.Get(v, 255);
            allClear = allClear && a[x] == 0;
            allOpaque = allOpaque && a[x] == 255;
          }
        }
      }
    }
  }

 private:
  const Header& h_;
  Channel red_, green_, blue_, alpha_;
};

// RLE rows are handed over as the stream leaves them; the full decode copies them into
// its image.
class ImageRows final : public RowSink {
 public:
  explicit ImageRows(CImage& image) : image_(image) {}
  bool Begin(int, int, bool) override { return true; }
  void Pixels(int y, int, int, int count, const uint8_t* bgr, const uint8_t*) override {
    std::memcpy(image_.Row(y), bgr, static_cast<std::size_t>(count) * 3);
  }

 private:
  CImage& image_;
};

}  // namespace

bool DecodeUncompressed(const Header& h, const uint8_t* data, CImage& image, std::string& error) {
  const int w = image.GetWidth(), height = image.GetHeight();
  const RowConverter convert(h);
  const std::size_t stride = convert.Stride(w);
  const bool withAlpha = convert.HasAlpha();
  if (withAlpha && !image.AlphaCreate()) {
    error = image.GetLastError();
    return false;
  }
  bool allClear = true, allOpaque = true;
  for (int r = 0; r < height; ++r) {
    const int y = h.topDown ? r : height - 1 - r;
    convert.Convert(data + stride * static_cast<std::size_t>(r), image.Row(y), withAlpha ? image.AlphaRow(y) : nullptr,
                    w, allClear, allOpaque);
  }
  // An alpha channel that is all zero is an unused reserved byte, not a transparent picture.
  if (withAlpha && (allClear || allOpaque)) image.AlphaDelete();
  return true;
}

bool StreamUncompressed(const Header& h, const uint8_t* data, RowSink& sink, std::string&) {
  const int w = static_cast<int>(h.width), height = static_cast<int>(h.height);
  const RowConverter convert(h);
  const std::size_t stride = convert.Stride(w);
  std::vector<uint8_t> bgr(static_cast<std::size_t>(w) * 3);
  std::vector<uint8_t> alpha(convert.HasAlpha() ? static_cast<std::size_t>(w) : 0);
  bool allClear = true, allOpaque = true;
  // Whether the alpha survives depends on every row, so it is settled first.
  if (convert.HasAlpha()) {
    for (int r = 0; r < height && (allClear || allOpaque); ++r) {
      convert.Convert(data + stride * static_cast<std::size_t>(r), bgr.data(), alpha.data(), w, allClear, allOpaque);
    }
  }
  const bool withAlpha = convert.HasAlpha() && !allClear && !allOpaque;
  if (!sink.Begin(w, height, withAlpha)) return false;
  for (int r = 0; r < height; ++r) {
    const int y = h.topDown ? r : height - 1 - r;
    convert.Convert(data + stride * static_cast<std::size_t>(r), bgr.data(), alpha.empty() ? nullptr : alpha.data(), w,
                    allClear, allOpaque);
    sink.Pixels(y, 0, 1, w, bgr.data(), withAlpha ? alpha.data() : nullptr);
  }
  return true;
}

bool DecodeRle(const Header& h, const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  ImageRows rows(image);
  return StreamRle(h, data, size, rows, error);
}

bool StreamRle(const Header& h, const uint8_t* data, std::size_t size, RowSink& sink, std::string& error) {
  const int w = static_cast<int>(h.width), height = static_cast<int>(h.height);
  const bool rle8 = h.bitCount == 8;
  // Pixels the stream skips take the first palette colour. Rows only ever move upwards,
  // so one row is kept: it is handed over when the stream leaves it.
  std::vector<uint8_t> blank(static_cast<std::size_t>(w) * 3);
  for (int x = 0; x < w; ++x) PutIndex(h.palette, 0, blank.data() + 3 * x);
  std::vector<uint8_t> row = blank;
  int64_t x = 0, y = 0;  // y counts file rows from the bottom
  // Rows from .. to - 1 (counted from the bottom) to the sink.
  auto handOver = [&](int64_t from, int64_t to, const uint8_t* pixels) {
    for (int64_t r = from; r < to && r < height; ++r) {
      sink.Pixels(height - 1 - static_cast<int>(r), 0, 1, w, pixels, nullptr);
    }
  };
  auto put = [&](uint32_t index) {
    if (x < w && y < height) PutIndex(h.palette, index, row.data() + 3 * x);
    ++x;
  };
  auto moveUp = [&](int64_t rows) {
    if (rows == 0) return;
    handOver(y, y + 1, row.data());
    handOver(y + 1, y + rows, blank.data());
    y += rows;
    row = blank;
  };
  std::size_t pos = 0;
  bool ended = false;
  if (!sink.Begin(w, height, false)) return false;
  while (!ended && y < height && pos + 2 <= size) {
    const uint32_t count = data[pos], value = data[pos + 1];
    pos += 2;
    if (count > 0) {  // a run of one value (RLE4: two alternating values)
      for (uint32_t i = 0; i < count && x < w; ++i) put(rle8 ? value : (i & 1 ? value & 0x0F : value >> 4));
    } else if (value == 0) {  // end of line
      x = 0;
      moveUp(1);
    } else if (value == 1) {  // end of bitmap
      ended = true;
    } else if (value == 2) {  // delta: move right and up
      if (pos + 2 > size) break;
      x += data[pos];
      moveUp(data[pos + 1]);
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
  handOver(y, y + 1, row.data());
  handOver(y + 1, height, blank.data());
  return true;
}

}  // namespace imagekit::codec::bmp
