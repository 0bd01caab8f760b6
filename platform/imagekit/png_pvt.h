// Internals of the PNG codec shared by the full decoder, the header reader and the
// streaming decoder: one set-up, so that all three accept and refuse the same files.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imagekit::codec::png {

struct Context {
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  std::vector<uint8_t>* out = nullptr;
  std::string* error = nullptr;
};

// A read struct over ctx.data with the limits and silent handlers every reader uses;
// null when out of memory. The caller sets the jump buffer before any other call.
png_structp CreateReader(Context& ctx);

// What the header says, once the transforms to 8-bit B,G,R (and alpha) are set up.
struct Layout {
  png_uint_32 width = 0, height = 0;
  int bpp = 0;  // as stored: depth times channels
  int colorType = 0;
  bool interlaced = false;
  bool hasAlpha = false;
  int passes = 1;  // with interlace handling: the passes png_read_row runs through
};

// Reads the chunks before the pixels, checks the size, sets up the transforms (and
// libpng's interlace handling when asked) and updates the info. May longjmp. False (error
// set) for a size the decoder refuses or a row layout it does not expect.
bool ReadLayout(png_structp png, png_infop info, bool interlaceHandling, Layout& layout, std::string& error);

}  // namespace imagekit::codec::png
