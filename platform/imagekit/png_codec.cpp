// PNG read through libpng, from memory (written by png_encoder.cpp). libpng's errors
// longjmp back here and its warnings are dropped, so nothing reaches the terminal.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/png_pvt.h"

namespace imagekit::codec {
namespace {

// Ancillary chunks (text, ICC profiles) may not decompress to more than this.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

using png::Context;

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* ctx = static_cast<Context*>(png_get_error_ptr(png));
  if (ctx && ctx->error) *ctx->error = std::string("PNG: ") + message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep dest, png_size_t length) {
  auto* ctx = static_cast<Context*>(png_get_io_ptr(png));
  if (length > ctx->size - ctx->pos) png_error(png, "truncated file");
  std::memcpy(dest, ctx->data + ctx->pos, length);
  ctx->pos += length;
}


// Total IDAT payload. Deflate expands at most about 1032:1, so pixel data declared far
// beyond what the compressed bytes can hold is a bomb or a truncated file.
uint64_t CompressedBytes(const uint8_t* d, std::size_t size) {
  uint64_t total = 0;
  std::size_t pos = 8;
  while (pos + 8 <= size) {
    const uint64_t length = (uint64_t{d[pos]} << 24) | (d[pos + 1] << 16) | (d[pos + 2] << 8) | d[pos + 3];
    if (std::memcmp(d + pos + 4, "IDAT", 4) == 0) total += std::min<uint64_t>(length, size - pos - 8);
    if (std::memcmp(d + pos + 4, "IEND", 4) == 0 || length > size) break;
    pos += 12 + static_cast<std::size_t>(length);
  }
  return total;
}

void SplitRow(const uint8_t* bgra, uint8_t* bgr, uint8_t* alpha, int width) {
  for (int x = 0; x < width; ++x) {
    std::memcpy(bgr + 3 * x, bgra + 4 * x, 3);
    alpha[x] = bgra[4 * x + 3];
  }
}

// Everything between setjmp and the end of decoding; may longjmp out. The buffers are
// owned by the caller so that nothing needing destruction lives in the skipped frames.
bool ReadPixels(png_structp png, png_infop info, CImage& image, std::vector<uint8_t>& buffer,
                std::vector<png_bytep>& rows, std::string& error) {
  png::Layout layout;
  if (!png::ReadLayout(png, info, true, layout, error)) return false;
  const png_uint_32 width = layout.width, height = layout.height;
  const bool hasAlpha = layout.hasAlpha;
  const int bpp = layout.bpp, colorType = layout.colorType, passes = layout.passes;
  const std::size_t channels = hasAlpha ? 4 : 3;
  png_uint_32 xRes = 0, yRes = 0;
  int unit = 0;
  const bool hasPhys = png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER;
  if (!image.Create(static_cast<int>(width), static_cast<int>(height), bpp) || (hasAlpha && !image.AlphaCreate())) {
    error = image.GetLastError();
    return false;
  }
  const int h = static_cast<int>(height);
  if (!hasAlpha) {
    rows.resize(height);
    for (int y = 0; y < h; ++y) rows[y] = image.Row(y);
    png_read_image(png, rows.data());
  } else if (passes == 1) {  // row by row through one B,G,R,A row
    buffer.resize(channels * width);
    for (int y = 0; y < h; ++y) {
      png_read_row(png, buffer.data(), nullptr);
      SplitRow(buffer.data(), image.Row(y), image.AlphaRow(y), static_cast<int>(width));
    }
  } else {  // interlaced passes revisit rows: keep the whole B,G,R,A picture
    buffer.resize(channels * width * height);
    rows.resize(height);
    for (int y = 0; y < h; ++y) rows[y] = buffer.data() + channels * width * y;
    png_read_image(png, rows.data());
    for (int y = 0; y < h; ++y) SplitRow(rows[y], image.Row(y), image.AlphaRow(y), static_cast<int>(width));
  }
  // Built only now: a vector alive across a longjmp would leak.
  png_colorp entries = nullptr;
  int count = 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &entries, &count)) {
    std::vector<Rgbquad> palette;
    for (int i = 0; i < count; ++i) palette.push_back(Rgbquad{entries[i].blue, entries[i].green, entries[i].red, 0});
    image.SetPalette(std::move(palette));
  }
  if (hasPhys && xRes > 0 && yRes > 0 && xRes < 10000000 && yRes < 10000000) {
    image.SetXDpi(static_cast<int>(std::lround(xRes * 0.0254)));
    image.SetYDpi(static_cast<int>(std::lround(yRes * 0.0254)));
  }
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  Context ctx{data, size, 0, nullptr, &error};
  std::vector<uint8_t> buffer;
  std::vector<png_bytep> rows;
  png_structp png = png::CreateReader(ctx);
  if (png == nullptr) {
    error = "PNG: out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    image.Destroy();
    return false;
  }
  const bool ok = ReadPixels(png, info, image, buffer, rows, error);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) image.Destroy();
  return ok;
}

namespace png {

png_structp CreateReader(Context& ctx) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, OnError, OnWarning);
  if (png == nullptr) return nullptr;
  png_set_read_fn(png, &ctx, ReadData);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, 1000);
  // A bad CRC in an ancillary chunk drops the chunk; in a critical one it fails.
  png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_WARN_DISCARD);
  return png;
}

bool ReadLayout(png_structp png, png_infop info, bool interlaceHandling, Layout& layout, std::string& error) {
  png_read_info(png, info);
  int depth = 0, interlace = 0;
  png_get_IHDR(png, info, &layout.width, &layout.height, &depth, &layout.colorType, &interlace, nullptr, nullptr);
  if (!CheckDimensions(layout.width, layout.height, error)) return false;
  layout.bpp = depth * png_get_channels(png, info);
  layout.interlaced = interlace != PNG_INTERLACE_NONE;
  const auto* ctx = static_cast<const Context*>(png_get_io_ptr(png));
  const uint64_t rawBytes = ((uint64_t{layout.width} * layout.bpp + 7) / 8 + 1) * layout.height;
  if (rawBytes > CompressedBytes(ctx->data, ctx->size) * 1040 + 4096) {
    error = "PNG: declared size far beyond its compressed data";
    return false;
  }
  layout.hasAlpha = (layout.colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
  // Every variant becomes 8-bit B,G,R with alpha when the file has it.
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  layout.passes = interlaceHandling ? png_set_interlace_handling(png) : 1;
  png_read_update_info(png, info);
  const std::size_t channels = layout.hasAlpha ? 4 : 3;
  if (png_get_rowbytes(png, info) != channels * layout.width) {
    error = "PNG: unexpected row layout";
    return false;
  }
  return true;
}

}  // namespace png
}  // namespace imagekit::codec
