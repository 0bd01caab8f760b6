// GIF reading through giflib from memory: the first frame only, placed on the logical
// screen, with the background colour around it and its transparency as alpha.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/row_sink.h"

namespace imagekit::codec {
namespace {

struct GifInput {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

int ReadInput(GifFileType* gif, GifByteType* buffer, int length) {
  auto* in = static_cast<GifInput*>(gif->UserData);
  if (length <= 0) return 0;
  const std::size_t n = std::min(static_cast<std::size_t>(length), in->size - in->pos);
  std::memcpy(buffer, in->data + in->pos, n);
  in->pos += n;
  return static_cast<int>(n);
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return std::string("GIF: ") + (text ? text : "cannot read");
}

// Reads records up to the first image descriptor; returns the transparent index of the
// graphic control block before it, or -1.
bool SeekFirstImage(GifFileType* gif, int& transparent, std::string& error) {
  transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) break;
      return true;
    }
    if (type == TERMINATE_RECORD_TYPE) {
      error = "GIF: no image";
      return false;
    }
    if (type != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) break;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
      GraphicsControlBlock control;
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
        error = GifError(gif->Error);
        return false;
      }
    }
  }
  error = GifError(gif->Error);
  return false;
}

// The first frame found and checked: where it sits on the screen, its colours.
struct Frame {
  long long left = 0, top = 0, width = 0, height = 0;  // the frame
  long long screenWidth = 0, screenHeight = 0;          // grown to hold the frame
  const ColorMapObject* map = nullptr;
  int transparent = -1;
  int bits = 8;
  GifColorType background{0, 0, 0};
  bool interlaced = false;
};

// Reads up to the first frame's pixels and checks what the decoder would refuse.
bool Prepare(GifFileType* gif, std::size_t size, Frame& f, std::string& error) {
  if (!SeekFirstImage(gif, f.transparent, error)) return false;
  const GifImageDesc& frame = gif->Image;
  f.left = frame.Left, f.top = frame.Top, f.width = frame.Width, f.height = frame.Height;
  f.interlaced = frame.Interlace;
  if (!CheckDimensions(f.width, f.height, error)) return false;
  // A screen smaller than the frame (some writers put 0 x 0) grows to hold it.
  f.screenWidth = std::max<long long>(gif->SWidth, f.left + f.width);
  f.screenHeight = std::max<long long>(gif->SHeight, f.top + f.height);
  if (!CheckDimensions(f.screenWidth, f.screenHeight, error)) return false;
  // LZW yields at most 4096 pixels a 12-bit code; a screen far beyond what the data can
  // fill is a bomb. The allowance keeps small files with a modest screen.
  if (static_cast<uint64_t>(f.screenWidth * f.screenHeight) > static_cast<uint64_t>(size) * 2731 + (1u << 20)) {
    error = "GIF: declared size far beyond its data";
    return false;
  }
  f.map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (f.map == nullptr || f.map->Colors == nullptr || f.map->ColorCount <= 0) {
    error = "GIF: no colour map";
    return false;
  }
  f.bits = f.map->BitsPerPixel <= 1 ? 1 : f.map->BitsPerPixel <= 4 ? 4 : 8;
  // Outside the frame: the screen's background colour, transparent when the frame has transparency.
  if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    f.background = gif->SColorMap->Colors[gif->SBackGroundColor];
  }
  return true;
}

void FillBackground(const Frame& f, uint8_t* d, uint8_t* a, long long width) {
  for (long long x = 0; x < width; ++x) {
    d[3 * x] = f.background.Blue;
    d[3 * x + 1] = f.background.Green;
    d[3 * x + 2] = f.background.Red;
  }
  if (a) std::memset(a, 0, static_cast<std::size_t>(width));
}

// One decoded line of the frame over its place in a screen row.
void PutLine(const Frame& f, const GifPixelType* line, uint8_t* d, uint8_t* a) {
  for (long long x = 0; x < f.width; ++x) {
    const int index = line[x];
    if (index == f.transparent) continue;
    const GifColorType c = index < f.map->ColorCount ? f.map->Colors[index] : GifColorType{0, 0, 0};
    d[3 * x] = c.Blue;
    d[3 * x + 1] = c.Green;
    d[3 * x + 2] = c.Red;
    if (a) a[x] = 255;
  }
}

// Calls row(frameRow) for each line of the frame in stored order; interlaced frames store
// rows in four passes: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
template <typename Row>
bool ReadLines(GifFileType* gif, const Frame& f, std::vector<GifPixelType>& line, Row&& row, std::string& error) {
  static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  const int passes = f.interlaced ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = f.interlaced ? kStart[pass] : 0, step = f.interlaced ? kStep[pass] : 1;
    for (long long fy = start; fy < f.height; fy += step) {
      if (DGifGetLine(gif, line.data(), static_cast<int>(f.width)) == GIF_ERROR) {
        error = GifError(gif->Error);
        return false;
      }
      row(fy);
    }
  }
  return true;
}

GifFileType* Open(GifInput& input, std::string& error) {
  int code = 0;
  GifFileType* gif = DGifOpen(&input, ReadInput, &code);
  if (gif == nullptr) error = GifError(code);
  return gif;
}

}  // namespace

bool DecodeGif(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  GifInput input{data, size, 0};
  GifCloser closer{Open(input, error)};
  GifFileType* gif = closer.gif;
  Frame f;
  if (gif == nullptr || !Prepare(gif, size, f, error)) return false;
  if (!image.Create(static_cast<int>(f.screenWidth), static_cast<int>(f.screenHeight), f.bits) ||
      (f.transparent >= 0 && !image.AlphaCreate())) {
    error = image.GetLastError();
    return false;
  }
  for (int y = 0; y < image.GetHeight(); ++y) {
    FillBackground(f, image.Row(y), image.HasAlpha() ? image.AlphaRow(y) : nullptr, image.GetWidth());
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(f.width));
  const bool read = ReadLines(gif, f, line, [&](long long fy) {
    const int y = static_cast<int>(f.top + fy);
    PutLine(f, line.data(), image.Row(y) + 3 * f.left, image.HasAlpha() ? image.AlphaRow(y) + f.left : nullptr);
  }, error);
  if (!read) {
    image.Destroy();
    return false;
  }
  std::vector<Rgbquad> palette(static_cast<std::size_t>(f.map->ColorCount));
  for (int i = 0; i < f.map->ColorCount; ++i) {
    palette[i] = Rgbquad{f.map->Colors[i].Blue, f.map->Colors[i].Green, f.map->Colors[i].Red, 0};
  }
  image.SetPalette(std::move(palette));
  return true;
}

bool GifInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error) {
  GifInput input{data, size, 0};
  GifCloser closer{Open(input, error)};
  Frame f;
  if (closer.gif == nullptr || !Prepare(closer.gif, size, f, error)) return false;
  info.width = static_cast<int>(f.screenWidth);
  info.height = static_cast<int>(f.screenHeight);
  info.bpp = f.bits;
  return true;
}

bool StreamGif(const uint8_t* data, std::size_t size, RowSink& sink, std::string& error) {
  GifInput input{data, size, 0};
  GifCloser closer{Open(input, error)};
  GifFileType* gif = closer.gif;
  Frame f;
  if (gif == nullptr || !Prepare(gif, size, f, error)) return false;
  const bool alpha = f.transparent >= 0;
  const int width = static_cast<int>(f.screenWidth), height = static_cast<int>(f.screenHeight);
  if (!sink.Begin(width, height, alpha)) return false;
  std::vector<uint8_t> bgr(static_cast<std::size_t>(width) * 3), opacity(alpha ? width : 0);
  uint8_t* const a = alpha ? opacity.data() : nullptr;
  // The screen rows above and below the frame are background alone.
  FillBackground(f, bgr.data(), a, width);
  for (int y = 0; y < height; ++y) {
    if (y < f.top || y >= f.top + f.height) sink.Pixels(y, 0, 1, width, bgr.data(), a);
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(f.width));
  return ReadLines(gif, f, line, [&](long long fy) {
    FillBackground(f, bgr.data(), a, width);
    PutLine(f, line.data(), bgr.data() + 3 * f.left, a ? a + f.left : nullptr);
    sink.Pixels(static_cast<int>(f.top + fy), 0, 1, width, bgr.data(), a);
  }, error);
}

}  // namespace imagekit::codec
