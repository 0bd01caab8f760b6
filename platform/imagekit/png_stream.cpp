// PNG header reading and row-by-row decoding into a sink: one row buffer (an interlaced
// file's passes are handed over as they come), never the whole picture.
#include <csetjmp>
#include <cstring>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/png_pvt.h"
#include "platform/imagekit/row_sink.h"

namespace imagekit::codec {
namespace {

// Buffers owned by the caller of the setjmp frame, so that a longjmp leaks nothing.
struct StreamBuffers {
  std::vector<uint8_t> row;    // as libpng writes it: B,G,R or B,G,R,A, full width
  std::vector<uint8_t> bgr;    // a B,G,R,A row split
  std::vector<uint8_t> alpha;
};

void Emit(RowSink& sink, const png::Layout& layout, StreamBuffers& b, int y, int x0, int step, int count) {
  if (!layout.hasAlpha) {
    sink.Pixels(y, x0, step, count, b.row.data(), nullptr);
    return;
  }
  for (int i = 0; i < count; ++i) {
    std::memcpy(&b.bgr[3 * static_cast<std::size_t>(i)], &b.row[4 * static_cast<std::size_t>(i)], 3);
    b.alpha[static_cast<std::size_t>(i)] = b.row[4 * static_cast<std::size_t>(i) + 3];
  }
  sink.Pixels(y, x0, step, count, b.bgr.data(), b.alpha.data());
}

// May longjmp out.
bool ReadRows(png_structp png, png_infop info, RowSink* sink, ImageInfo* header, StreamBuffers& b,
              std::string& error) {
  png::Layout layout;
  // Without libpng's interlace handling an interlaced file's rows come pass by pass,
  // each holding only that pass's pixels, so no row needs to be kept for a later pass.
  if (!png::ReadLayout(png, info, false, layout, error)) return false;
  if (header != nullptr) {
    header->width = static_cast<int>(layout.width);
    header->height = static_cast<int>(layout.height);
    header->bpp = layout.bpp;
    return true;
  }
  const int width = static_cast<int>(layout.width), height = static_cast<int>(layout.height);
  if (!sink->Begin(width, height, layout.hasAlpha)) return false;
  b.row.resize(png_get_rowbytes(png, info));
  if (layout.hasAlpha) {
    b.bgr.resize(static_cast<std::size_t>(width) * 3);
    b.alpha.resize(static_cast<std::size_t>(width));
  }
  if (!layout.interlaced) {
    for (int y = 0; y < height; ++y) {
      png_read_row(png, b.row.data(), nullptr);
      Emit(*sink, layout, b, y, 0, 1, width);
    }
    return true;
  }
  // Adam7: libpng skips the passes that hold no pixel of a small picture.
  for (int pass = 0; pass < 7; ++pass) {
    const int columns = static_cast<int>(PNG_PASS_COLS(layout.width, pass));
    const int rows = static_cast<int>(PNG_PASS_ROWS(layout.height, pass));
    if (columns == 0 || rows == 0) continue;
    const int x0 = static_cast<int>(PNG_COL_FROM_PASS_COL(0, pass));
    const int step = static_cast<int>(PNG_PASS_COL_OFFSET(pass));
    for (int r = 0; r < rows; ++r) {
      png_read_row(png, b.row.data(), nullptr);
      Emit(*sink, layout, b, static_cast<int>(PNG_ROW_FROM_PASS_ROW(r, pass)), x0, step, columns);
    }
  }
  return true;
}

bool Run(const uint8_t* data, std::size_t size, RowSink* sink, ImageInfo* header, std::string& error) {
  png::Context ctx{data, size, 0, nullptr, &error};
  StreamBuffers buffers;
  png_structp png = png::CreateReader(ctx);
  if (png == nullptr) {
    error = "PNG: out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const bool ok = ReadRows(png, info, sink, header, buffers, error);
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace

bool PngInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error) {
  return Run(data, size, nullptr, &info, error);
}

bool StreamPng(const uint8_t* data, std::size_t size, RowSink& sink, std::string& error) {
  return Run(data, size, &sink, nullptr, error);
}

}  // namespace imagekit::codec
