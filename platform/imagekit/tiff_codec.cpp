// TIFF through libtiff, from and to memory. Reading goes through libtiff's RGBA
// interface, which covers every photometric, depth, tiling and compression it knows;
// writing is 8-bit RGB, LZW with the horizontal predictor.
#include <cmath>
#include <cstring>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/tiff_pvt.h"

namespace imagekit::codec {
namespace {

// Closes the handle however the decoder leaves.
struct TiffCloser {
  TIFF* tif;
  ~TiffCloser() {
    if (tif) TIFFClose(tif);
  }
};

// Turns a libtiff resolution into whole dots per inch, 0 meaning unknown. Centimetre values are
// multiplied by 2.54, so 118.11 per cm gives 300. The negated range test also rejects NaN, and
// values of 1e6 or more are rejected too.
int ToDpi(float resolution, uint16_t unit) {
  if (!(resolution > 0 && resolution < 1e6f) || unit == RESUNIT_NONE) return 0;
  return static_cast<int>(std::lround(unit == RESUNIT_CENTIMETER ? resolution * 2.54 : resolution));
}

// Copies the colour map of a palette file with at most 8 bits into the image's palette. The pixels
// themselves are already expanded to RGB by the reader.
void KeepPalette(TIFF* tif, uint16_t bitsPerSample, CImage& image) {
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (bitsPerSample > 8 || !TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return;
  // The map has one entry per possible index: 4 bits give 16 entries and 8 bits give 256.
  const std::size_t count = std::size_t{1} << bitsPerSample;
  // Old writers stored 8-bit values in the 16-bit colour map.
  bool eightBit = true;
  // Values are taken as they are only if every entry in all three channels is below 256. Otherwise
  // each value is shifted down 8 bits, so 65535 becomes 255.
  for (std::size_t i = 0; i < count; ++i) eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
  const int shift = eightBit ? 0 : 8;
  std::vector<Rgbquad> palette(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Entries are stored blue, green, red, then a zero fourth byte.
    palette[i] = Rgbquad{static_cast<uint8_t>(blue[i] >> shift), static_cast<uint8_t>(green[i] >> shift),
                         static_cast<uint8_t>(red[i] >> shift), 0};
  }
  image.SetPalette(std::move(palette));
}

}  // namespace

namespace tiff {

void KeepStraightAlpha(TIFF* tif) {
  uint16_t count = 0;
  uint16_t* types = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &types) || count == 0 ||
      types[0] != EXTRASAMPLE_UNASSALPHA) {
    return;
  }
  // Works on a copy so that only the first extra sample changes and any others keep their stored
  // types.
  std::vector<uint16_t> changed(types, types + count);
  changed[0] = EXTRASAMPLE_ASSOCALPHA;
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, changed.data());
}

}  // namespace tiff

bool DecodeTiff(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  tiff::Memory memory;
  memory.data = data;
  memory.size = size;
  TiffCloser closer{tiff::Open(memory, "r")};
  TIFF* tif = closer.tif;
  // Prefers the first message libtiff recorded over the fallback text, and always empties the
  // image so a failed decode leaves nothing half-built.
  auto fail = [&](const std::string& fallback) {
    error = memory.error.empty() ? fallback : memory.error;
    image.Destroy();
    return false;
  };
  if (tif == nullptr) return fail("TIFF: cannot open");
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) {
    return fail("TIFF: no image size");
  }
  if (!CheckDimensions(width, height, error)) return false;
  uint16_t bitsPerSample = 1, samplesPerPixel = 1, photometric = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  // Must run before TIFFRGBAImageBegin, which reads the extra-sample types to decide how to treat
  // alpha.
  tiff::KeepStraightAlpha(tif);

  char message[1024] = "";
  TIFFRGBAImage rgba;
  if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&rgba, tif, 1, message)) {
    return fail(std::string("TIFF: ") + message);
  }
  // Asks libtiff to put the top row first in the raster, turning files stored in other
  // orientations to match.
  rgba.req_orientation = ORIENTATION_TOPLEFT;
  std::vector<uint32_t> raster;
  bool ok = true;
  try {
    // The product is taken in size_t so large dimensions do not wrap in 32 bits.
    raster.resize(static_cast<std::size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    ok = false;
    memory.error = "TIFF: out of memory";
  }
  // Pixels are read only if the raster could be allocated.
  ok = ok && TIFFRGBAImageGet(&rgba, raster.data(), width, height);
  // The alpha flag is read before TIFFRGBAImageEnd releases the reader.
  const bool hasAlpha = rgba.alpha != 0;
  TIFFRGBAImageEnd(&rgba);
  if (!ok) return fail("TIFF: cannot read pixels");

  if (!image.Create(static_cast<int>(width), static_cast<int>(height), bitsPerSample * samplesPerPixel) ||
      (hasAlpha && !image.AlphaCreate())) {
    return fail(image.GetLastError());
  }
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t* s = raster.data() + static_cast<std::size_t>(y) * width;
    uint8_t* d = image.Row(static_cast<int>(y));
    uint8_t* a = hasAlpha ? image.AlphaRow(static_cast<int>(y)) : nullptr;
    for (uint32_t x = 0; x < width; ++x) {
      // Each raster word packs one pixel, and the TIFFGet macros unpack it. The kit keeps pixels
      // in blue, green, red order.
      d[3 * x] = static_cast<uint8_t>(TIFFGetB(s[x]));
      d[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(s[x]));
      d[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(s[x]));
      if (a) a[x] = static_cast<uint8_t>(TIFFGetA(s[x]));
    }
  }
  if (photometric == PHOTOMETRIC_PALETTE) KeepPalette(tif, bitsPerSample, image);
  float xRes = 0, yRes = 0;
  // Inch is TIFF's default unit when the tag is absent.
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  // Resolution is set only when it converts to a positive value; otherwise the image keeps the
  // value it already has.
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xRes) && ToDpi(xRes, unit) > 0) image.SetXDpi(ToDpi(xRes, unit));
  if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yRes) && ToDpi(yRes, unit) > 0) image.SetYDpi(ToDpi(yRes, unit));
  return true;
}

// Writes the image's colour rows as 8-bit RGB. Alpha and palette are not stored.
bool EncodeTiff(const CImage& image, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  tiff::Memory memory;
  memory.out = &out;
  TiffCloser closer{tiff::Open(memory, "w")};
  TIFF* tif = closer.tif;
  if (tif == nullptr) {
    error = memory.error;
    return false;
  }
  const uint32_t w = static_cast<uint32_t>(image.GetWidth()), h = static_cast<uint32_t>(image.GetHeight());
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  // Passing 0 lets libtiff choose how many rows go in each strip.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(image.GetXDpi()));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(image.GetYDpi()));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  std::vector<uint8_t> row(static_cast<std::size_t>(w) * 3);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* s = image.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < w; ++x) {  // B,G,R to R,G,B
      row[3 * x] = s[3 * x + 2];
      row[3 * x + 1] = s[3 * x + 1];
      row[3 * x + 2] = s[3 * x];
    }
    // Rows are written from top to bottom in order, as a compressed TIFF needs its scanlines in
    // sequence.
    if (TIFFWriteScanline(tif, row.data(), y, 0) < 0) {
      error = memory.error.empty() ? "TIFF: cannot write" : memory.error;
      // Clears the buffer so the caller never sees a partial file.
      out.clear();
      return false;
    }
  }
  // The flush writes the last strip and the directory.
  if (!TIFFFlush(tif)) {
    error = memory.error.empty() ? "TIFF: cannot write" : memory.error;
    out.clear();
    return false;
  }
  // Closes here, so a close that happens after this point cannot add bytes to out. The null
  // pointer stops the closer from closing a second time.
  TIFFClose(closer.tif);
  closer.tif = nullptr;
  return true;
}

}  // namespace imagekit::codec
