// TIFF header reading and band-by-band decoding into a sink through libtiff's RGBA
// interface, a strip (or a row of tiles) at a time.
#include <algorithm>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/row_sink.h"
#include "platform/imagekit/tiff_pvt.h"

namespace imagekit::codec {
namespace {

// A band's RGBA raster may take this much; a file stored in larger strips or tiles is not
// read in bands.
constexpr std::size_t kMaxBandBytes = std::size_t{64} << 20;
// Bands gather whole strips up to about this size, so that one-row strips are not read
// one call at a time.
constexpr std::size_t kBandTarget = std::size_t{4} << 20;

// Opens the first directory and checks what DecodeTiff checks before its pixels.
bool OpenChecked(tiff::Memory& memory, tiff::Closer& closer, TIFFRGBAImage& rgba, ImageInfo& info, std::string& error) {
  closer.tif = tiff::Open(memory, "r");
  TIFF* tif = closer.tif;
  if (tif == nullptr) {
    error = memory.error;
    return false;
  }
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) {
    error = memory.error.empty() ? "TIFF: no image size" : memory.error;
    return false;
  }
  if (!CheckDimensions(width, height, error)) return false;
  uint16_t bitsPerSample = 1, samplesPerPixel = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
  tiff::KeepStraightAlpha(tif);
  char message[1024] = "";
  if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&rgba, tif, 1, message)) {
    error = memory.error.empty() ? std::string("TIFF: ") + message : memory.error;
    return false;
  }
  rgba.req_orientation = ORIENTATION_TOPLEFT;
  info.width = static_cast<int>(width);
  info.height = static_cast<int>(height);
  info.bpp = bitsPerSample * samplesPerPixel;
  return true;
}

// Rows per band: whole strips (or rows of tiles), 0 when a band would be too large or
// the file is turned by its orientation tag (libtiff turns each band on its own).
uint32_t BandRows(TIFF* tif, uint32_t width, uint32_t height) {
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  if (orientation != ORIENTATION_TOPLEFT) return 0;
  uint32_t unit = 0;
  if (TIFFIsTiled(tif)) {
    if (!TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit)) return 0;
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
  }
  unit = std::min(std::max<uint32_t>(unit, 1), height);
  const std::size_t unitBytes = std::size_t{width} * unit * 4;
  if (unitBytes > kMaxBandBytes) return 0;
  const std::size_t units = std::max<std::size_t>(1, kBandTarget / unitBytes);
  return static_cast<uint32_t>(std::min<std::size_t>(height, units * unit));
}

}  // namespace

bool TiffInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error) {
  tiff::Memory memory;
  memory.data = data;
  memory.size = size;
  tiff::Closer closer{nullptr};
  TIFFRGBAImage rgba;
  if (!OpenChecked(memory, closer, rgba, info, error)) return false;
  TIFFRGBAImageEnd(&rgba);
  return true;
}

bool StreamTiff(const uint8_t* data, std::size_t size, RowSink& sink, bool& banded, std::string& error) {
  banded = true;
  tiff::Memory memory;
  memory.data = data;
  memory.size = size;
  tiff::Closer closer{nullptr};
  TIFFRGBAImage rgba;
  ImageInfo info;
  if (!OpenChecked(memory, closer, rgba, info, error)) return false;
  const uint32_t width = static_cast<uint32_t>(info.width), height = static_cast<uint32_t>(info.height);
  const uint32_t bandRows = BandRows(closer.tif, width, height);
  const bool alpha = rgba.alpha != 0;
  if (bandRows == 0 || !sink.Begin(info.width, info.height, alpha)) {
    banded = bandRows != 0;
    if (!banded) error = "TIFF: cannot be read in bands";
    TIFFRGBAImageEnd(&rgba);
    return false;
  }
  std::vector<uint32_t> raster(std::size_t{width} * bandRows);
  std::vector<uint8_t> bgr(std::size_t{width} * 3), opacity(alpha ? width : 0);
  bool ok = true;
  for (uint32_t top = 0; ok && top < height; top += bandRows) {
    const uint32_t rows = std::min(bandRows, height - top);
    rgba.row_offset = static_cast<int>(top);
    rgba.col_offset = 0;
    ok = TIFFRGBAImageGet(&rgba, raster.data(), width, rows) != 0;
    for (uint32_t r = 0; ok && r < rows; ++r) {
      const uint32_t* s = raster.data() + std::size_t{r} * width;
      for (uint32_t x = 0; x < width; ++x) {
        bgr[3 * x] = static_cast<uint8_t>(TIFFGetB(s[x]));
        bgr[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(s[x]));
        bgr[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(s[x]));
        if (alpha) opacity[x] = static_cast<uint8_t>(TIFFGetA(s[x]));
      }
      sink.Pixels(static_cast<int>(top + r), 0, 1, info.width, bgr.data(), alpha ? opacity.data() : nullptr);
    }
  }
  TIFFRGBAImageEnd(&rgba);
  if (!ok) error = memory.error.empty() ? "TIFF: cannot read pixels" : memory.error;
  return ok;
}

}  // namespace imagekit::codec
