// GIF reading through giflib from memory: the first frame only, placed on the logical
// screen, with the background colour around it and its transparency as alpha.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/imagekit/codec_pvt.h"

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

}  // namespace

bool DecodeGif(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  GifInput input{data, size, 0};
  int code = 0;
  GifCloser closer{DGifOpen(&input, ReadInput, &code)};
  GifFileType* gif = closer.gif;
  if (gif == nullptr) {
    error = GifError(code);
    return false;
  }
  int transparent = -1;
  if (!SeekFirstImage(gif, transparent, error)) return false;
  const GifImageDesc& frame = gif->Image;
  const long long left = frame.Left, top = frame.Top, fw = frame.Width, fh = frame.Height;
  if (!CheckDimensions(fw, fh, error)) return false;
  // A screen smaller than the frame (some writers put 0 x 0) grows to hold it.
  const long long width = std::max<long long>(gif->SWidth, left + fw);
  const long long height = std::max<long long>(gif->SHeight, top + fh);
  if (!CheckDimensions(width, height, error)) return false;
  // LZW yields at most 4096 pixels a 12-bit code; a screen far beyond what the data can
  // fill is a bomb. The allowance keeps small files with a modest screen.
  if (static_cast<uint64_t>(width * height) > static_cast<uint64_t>(size) * 2731 + (1u << 20)) {
    error = "GIF: declared size far beyond its data";
    return false;
  }
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0) {
    error = "GIF: no colour map";
    return false;
  }
  const int bits = map->BitsPerPixel <= 1 ? 1 : map->BitsPerPixel <= 4 ? 4 : 8;
  if (!image.Create(static_cast<int>(width), static_cast<int>(height), bits) ||
      (transparent >= 0 && !image.AlphaCreate())) {
    error = image.GetLastError();
    return false;
  }
  // Outside the frame: the screen's background colour, transparent when the frame has transparency.
  GifColorType background{0, 0, 0};
  if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    background = gif->SColorMap->Colors[gif->SBackGroundColor];
  }
  for (int y = 0; y < image.GetHeight(); ++y) {
    uint8_t* d = image.Row(y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      d[3 * x] = background.Blue;
      d[3 * x + 1] = background.Green;
      d[3 * x + 2] = background.Red;
    }
    if (image.HasAlpha()) std::memset(image.AlphaRow(y), 0, image.GetWidth());
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
  // Interlaced frames store rows in four passes: every 8th from 0, every 8th from 4,
  // every 4th from 2, every 2nd from 1.
  static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.Interlace ? kStart[pass] : 0, step = frame.Interlace ? kStep[pass] : 1;
    for (long long fy = start; fy < fh; fy += step) {
      if (DGifGetLine(gif, line.data(), static_cast<int>(fw)) == GIF_ERROR) {
        error = GifError(gif->Error);
        image.Destroy();
        return false;
      }
      const int y = static_cast<int>(top + fy);
      uint8_t* d = image.Row(y) + 3 * left;
      uint8_t* a = image.HasAlpha() ? image.AlphaRow(y) + left : nullptr;
      for (long long x = 0; x < fw; ++x) {
        const int index = line[x];
        if (index == transparent) continue;
        const GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
        d[3 * x] = c.Blue;
        d[3 * x + 1] = c.Green;
        d[3 * x + 2] = c.Red;
        if (a) a[x] = 255;
      }
    }
  }
  std::vector<Rgbquad> palette(static_cast<std::size_t>(map->ColorCount));
  for (int i = 0; i < map->ColorCount; ++i) {
    palette[i] = Rgbquad{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
  }
  image.SetPalette(std::move(palette));
  return true;
}

}  // namespace imagekit::codec
