// JPEG decoding through libjpeg-turbo: every colour space to 24-bit B,G,R, written
// straight into the image's rows.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/jpeg_pvt.h"
#include "platform/imagekit/row_sink.h"

#include <jerror.h>

namespace imagekit::codec {
namespace {

// Everything that must outlive a longjmp lives here, owned by the caller of Run.
struct DecodeState {
  jpeg_decompress_struct cinfo;
  jpeg::ErrorManager err;
  jpeg_progress_mgr progress;
  std::vector<JSAMPROW> rows;
  std::vector<uint8_t> scratch;
  std::vector<uint8_t> band;  // decoded rows waiting to be turned into the image
  std::vector<uint8_t> dcStream;  // a progressive file's header and DC scans
};

struct Request {
  bool scaled = false;  // thumbnail decode: DCT scaling, fast and rough
  int minWidth = 0;
  int minHeight = 0;
  int orientation = 1;  // EXIF orientation applied on the way into the image
  bool discard = false;  // pixel check: rows decoded one at a time and dropped
  bool exact = false;  // with scaled: the full decode's DCT and upsampling, only smaller
};

// Where decoded rows go for an EXIF orientation: rows mirrored, the row order reversed,
// and for 5 to 8 the rows turned into columns. Decoding straight into the upright image
// saves a second photo-sized buffer and a pass over it.
struct Placement {
  bool mirror = false;   // each row (turned: each column) runs the other way
  bool flip = false;     // the last row (turned: column) comes first
  bool turned = false;   // rows become columns
};

Placement PlacementFor(int orientation) {
  switch (orientation) {
    case 2: return {true, false, false};
    case 3: return {true, true, false};
    case 4: return {false, true, false};
    case 5: return {false, false, true};
    case 6: return {false, true, true};
    case 7: return {true, true, true};
    case 8: return {true, false, true};
    default: return {};
  }
}

void ReverseRow(uint8_t* row, int width) {
  for (int a = 0, b = width - 1; a < b; ++a, --b) {
    uint8_t* p = row + 3 * a;
    uint8_t* q = row + 3 * b;
    std::swap(p[0], q[0]);
    std::swap(p[1], q[1]);
    std::swap(p[2], q[2]);
  }
}

// Decoded rows y0 .. y0 + count - 1 (each width pixels, stride apart in band) into the
// columns of a turned image of height `width`, for an image decoded `height` rows high:
// source (sx, sy) lands in column (flip ? height - 1 - sy : sy) of row
// (mirror ? width - 1 - sx : sx). Walked in blocks of 512 destination rows by 8 columns,
// so that the destination lines a block writes are still in the cache when the next
// block of the band completes them; a band walked row by row takes two to three times
// as long.
void PlaceTurnedBand(const uint8_t* band, std::size_t stride, int y0, int count, int width, int height,
                     const Placement& place, CImage& image) {
  // Locals, not fields: a byte store could alias them and force a reload for every pixel.
  const std::size_t destStride = image.Stride();
  uint8_t* const dest = image.Row(0);
  const bool flip = place.flip, mirror = place.mirror;
  for (int run = 0; run < width; run += 512) {
    const int runEnd = std::min(width, run + 512);
    for (int k0 = 0; k0 < count; k0 += 8) {
      const int k1 = std::min(count, k0 + 8);
      const int n = k1 - k0;
      const int firstColumn = flip ? height - y0 - k1 : y0 + k0;
      // The destination columns left to right take the band's rows downwards, or upwards
      // for a flip.
      // Offsets rather than a stepped pointer, which would point before the band once a
      // flipped walk ends.
      const auto rowBytes = static_cast<std::ptrdiff_t>(stride);
      const std::ptrdiff_t firstRow = (flip ? k1 - 1 : k0) * rowBytes;
      const std::ptrdiff_t step = flip ? -rowBytes : rowBytes;
      for (int sx = run; sx < runEnd; ++sx) {
        const int dy = mirror ? width - 1 - sx : sx;
        uint8_t* d = dest + static_cast<std::size_t>(dy) * destStride + 3 * static_cast<std::size_t>(firstColumn);
        std::ptrdiff_t at = firstRow + 3 * static_cast<std::ptrdiff_t>(sx);
        for (int j = 0; j < n; ++j, d += 3, at += step) {
          d[0] = band[at];
          d[1] = band[at + 1];
          d[2] = band[at + 2];
        }
      }
    }
  }
}

// Stops files that spread their data over an absurd number of progressive scans.
void LimitScans(j_common_ptr common) {
  auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  if (cinfo->input_scan_number <= jpeg::kMaxScans) return;
  auto* manager = reinterpret_cast<jpeg::ErrorManager*>(common->err);
  std::snprintf(manager->message, sizeof manager->message, "too many progressive scans");
  std::longjmp(manager->jump, 1);
}

int DotsPerInch(int density, int unit) {
  if (density <= 0) return 0;
  if (unit == 1) return density;
  if (unit == 2) return static_cast<int>(std::lround(density * 2.54));
  return 0;  // aspect ratio only
}

// The largest 1/n reduction whose output still covers the requested box.
void ChooseScale(jpeg_decompress_struct& cinfo, int minWidth, int minHeight) {
  for (unsigned denom : {8u, 4u, 2u}) {
    cinfo.scale_num = 1;
    cinfo.scale_denom = denom;
    jpeg_calc_output_dimensions(&cinfo);
    if (static_cast<int>(cinfo.output_width) >= minWidth &&
        static_cast<int>(cinfo.output_height) >= minHeight)
      return;
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
}

// Converts one row of CMYK samples. Adobe writers store the inks inverted (255 = no ink).
void CmykRowToBgr(const uint8_t* src, uint8_t* dst, int width, bool inverted) {
  for (int x = 0; x < width; ++x, src += 4, dst += 3) {
    int c = src[0], m = src[1], y = src[2], k = src[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    dst[0] = static_cast<uint8_t>((y * k + 127) / 255);
    dst[1] = static_cast<uint8_t>((m * k + 127) / 255);
    dst[2] = static_cast<uint8_t>((c * k + 127) / 255);
  }
}

// A progressive file sends every block's DC coefficient before its AC detail. Scaled by
// 1/8, a component whose blocks become single pixels is made of the DC coefficients
// alone (the 1x1 inverse DCT reads nothing else); when that holds for every component
// (grey, 4:4:4 and 4:2:2 files; libjpeg gives 4:2:0 chroma 2x2 blocks) the decode may
// stop reading once every DC is exact, with the same pixels as a decode of the whole file.
bool DcOnly(const jpeg_decompress_struct& cinfo, const Request& request) {
  if (!request.scaled || request.discard || !cinfo.progressive_mode || cinfo.do_block_smoothing ||
      cinfo.data_precision != 8)
    return false;
  for (int c = 0; c < cinfo.num_components; ++c)
    if (cinfo.comp_info[c].DCT_scaled_size != 1) return false;
  return true;
}

// Scan progress is recorded when a scan starts, so it is looked at only between scans.
bool DcExact(const jpeg_decompress_struct& cinfo) {
  for (int c = 0; c < cinfo.num_components; ++c)
    if (cinfo.coef_bits[c][0] != 0) return false;
  return true;
}

// The AC scans skipped by a DC-only decode are not read, but a file cut short still
// fails as a whole decode fails on it: its end marker must follow.
bool EndMarkerFollows(const uint8_t* from, const uint8_t* end) {
  for (const uint8_t* p = end; p - from >= 2; --p)
    if (p[-2] == 0xFF && p[-1] == 0xD9) return true;
  return false;
}

// The file with its AC scans left out: every segment and the scans that start at
// coefficient 0 (DC), in their order, then the end marker. Most progressive files refine
// the DC after most of the AC detail, which a DC-only decode would otherwise read through.
// False (the file is then read as it is, with its errors) unless the structure is whole:
// each scan's data ends at a marker, the file at its end marker, within the scan limit.
// Not inlined into Run, whose locals must survive libjpeg's longjmp.
[[gnu::noinline]] bool DcScansOnly(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  out.assign(data, data + 2);
  std::size_t pos = 2;
  int scans = 0;
  for (;;) {
    if (pos >= size || data[pos] != 0xFF) return false;
    while (pos < size && data[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= size) return false;
    const uint8_t marker = data[pos++];
    if (marker == 0xD9) {
      out.insert(out.end(), {0xFF, 0xD9});
      return true;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) return false;
    if (size - pos < 2) return false;
    const std::size_t length = std::size_t{data[pos]} << 8 | data[pos + 1];
    if (length < 2 || length > size - pos) return false;
    if (marker != 0xDA) {
      out.insert(out.end(), {0xFF, marker});
      out.insert(out.end(), data + pos, data + pos + length);
      pos += length;
      continue;
    }
    if (++scans > jpeg::kMaxScans || length < 3) return false;
    const std::size_t components = data[pos + 2];
    if (length != 6 + 2 * components) return false;
    const uint8_t firstCoefficient = data[pos + 3 + 2 * components];
    // The entropy-coded data runs to the next marker that is not a stuffed byte or a restart.
    std::size_t end = pos + length;
    for (;;) {
      const void* ff = end < size ? std::memchr(data + end, 0xFF, size - end) : nullptr;
      if (ff == nullptr) return false;
      end = static_cast<std::size_t>(static_cast<const uint8_t*>(ff) - data);
      if (end + 1 >= size) return false;
      const uint8_t next = data[end + 1];
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        end += 2;
      } else if (next == 0xFF) {
        end += 1;
      } else {
        break;
      }
    }
    if (firstCoefficient == 0) {
      out.insert(out.end(), {0xFF, 0xDA});
      out.insert(out.end(), data + pos, data + end);
    }
    pos = end;
  }
}

// Reads scans up to the one that makes the DC exact and starts the output on them.
void StartDcOutput(jpeg_decompress_struct& cinfo, const uint8_t* data, std::size_t size) {
  bool ended = false;
  for (;;) {
    const int r = jpeg_consume_input(&cinfo);
    if (r == JPEG_SUSPENDED || r == JPEG_REACHED_EOI) {
      ended = r == JPEG_REACHED_EOI;
      break;
    }
    if (r == JPEG_SCAN_COMPLETED && DcExact(cinfo)) break;
  }
  // Counted as damage by the error manager, as the whole decode would count it.
  if (!ended && !EndMarkerFollows(cinfo.src->next_input_byte, data + size)) WARNMS(&cinfo, JWRN_JPEG_EOF);
  jpeg_start_output(&cinfo, cinfo.input_scan_number);
}

// The pixel check's end of Run: every row through one row buffer.
bool DiscardRows(DecodeState& s, std::string& error) {
  jpeg_decompress_struct& cinfo = s.cinfo;
  s.scratch.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
  JSAMPROW row = s.scratch.data();
  while (cinfo.output_scanline < cinfo.output_height) {
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
  }
  const bool complete = cinfo.output_scanline >= cinfo.output_height;
  if (complete) jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (!complete) error = "JPEG data ended early";
  return complete;
}

bool Run(DecodeState& s, const uint8_t* data, std::size_t size, const Request& request, CImage& image,
         std::string& error) {
  jpeg_decompress_struct& cinfo = s.cinfo;
  cinfo.err = jpeg::InstallErrorManager(s.err);
  if (setjmp(s.err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    image.Destroy();
    error = s.err.message[0] != '\0' ? s.err.message : "cannot decode JPEG data";
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!CheckDimensions(cinfo.image_width, cinfo.image_height, error)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }

  // The output settings, made again when the DC scans are decoded on their own.
  const auto configure = [&] {
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    if (cinfo.progressive_mode) {
      s.progress.progress_monitor = LimitScans;
      cinfo.progress = &s.progress;
    }
    if (!request.scaled) return true;
    ChooseScale(cinfo, request.minWidth, request.minHeight);
    if (!request.exact) {
      cinfo.dct_method = JDCT_IFAST;
      cinfo.do_fancy_upsampling = FALSE;
      cinfo.do_block_smoothing = FALSE;
    }
    return !request.exact || cinfo.scale_denom != 1;
  };
  if (!configure()) {
    // No reduction covers the box: the caller decodes at full size itself.
    jpeg_destroy_decompress(&cinfo);
    error = "no smaller scale covers the box";
    return false;
  }

  const bool dcOnly = DcOnly(cinfo, request);
  const bool dcStream = dcOnly && DcScansOnly(data, size, s.dcStream);
  if (dcStream) {
    // The same header over the DC scans alone: libjpeg never reads the AC detail.
    jpeg_abort_decompress(&cinfo);
    jpeg_mem_src(&cinfo, s.dcStream.data(), static_cast<unsigned long>(s.dcStream.size()));
    jpeg_read_header(&cinfo, TRUE);
    configure();
  }
  cinfo.buffered_image = dcOnly ? TRUE : FALSE;
  jpeg_start_decompress(&cinfo);
  if (dcStream) {
    StartDcOutput(cinfo, s.dcStream.data(), s.dcStream.size());
  } else if (dcOnly) {
    StartDcOutput(cinfo, data, size);
  }
  if (request.discard) return DiscardRows(s, error);
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  const int bpp = cinfo.num_components == 1 ? 8 : 24;
  const Placement place = PlacementFor(request.orientation);
  // Every row is written before success is reported; a decode that stops early destroys the image.
  if (!image.CreateUninitialized(place.turned ? height : width, place.turned ? width : height, bpp)) {
    error = image.GetLastError();
    jpeg_destroy_decompress(&cinfo);
    return false;
  }

  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  // A turned image takes its rows from a band of decoded rows (about 4 MB, at most 256
  // rows); the others are decoded in place (in the mirrored row for a flip) and reversed
  // while still in the cache.
  const int bandRows =
      place.turned ? static_cast<int>(std::clamp<std::size_t>((std::size_t{4} << 20) / stride / 8, 1, 32)) * 8 : 8;
  if (place.turned) s.band.resize(stride * static_cast<std::size_t>(bandRows));
  auto target = [&](int y) -> uint8_t* {
    if (place.turned) return s.band.data() + static_cast<std::size_t>(y % bandRows) * stride;
    return image.Row(place.flip ? height - 1 - y : y);
  };
  // Rows y0 .. y1 - 1 have been decoded.
  auto placeRows = [&](int y0, int y1) {
    if (place.turned) {
      if (y1 % bandRows == 0 || y1 == height) {
        const int first = (y1 - 1) / bandRows * bandRows;
        PlaceTurnedBand(s.band.data(), stride, first, y1 - first, width, height, place, image);
      }
    } else if (place.mirror) {
      for (int y = y0; y < y1; ++y) ReverseRow(target(y), width);
    }
  };
  if (cinfo.out_color_space == JCS_CMYK) {
    s.scratch.resize(static_cast<std::size_t>(width) * 4);
    JSAMPROW row = s.scratch.data();
    while (cinfo.output_scanline < cinfo.output_height) {
      const int y = static_cast<int>(cinfo.output_scanline);
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
      CmykRowToBgr(row, target(y), width, cinfo.saw_Adobe_marker);
      placeRows(y, y + 1);
    }
  } else if (!place.turned && !place.mirror) {
    s.rows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) s.rows[y] = target(y);
    while (cinfo.output_scanline < cinfo.output_height) {
      const JDIMENSION done = cinfo.output_scanline;
      if (jpeg_read_scanlines(&cinfo, s.rows.data() + done, cinfo.output_height - done) == 0) break;
    }
  } else {
    // At most to the end of the band, so that a call never wraps around it.
    s.rows.resize(static_cast<std::size_t>(bandRows));
    while (cinfo.output_scanline < cinfo.output_height) {
      const int done = static_cast<int>(cinfo.output_scanline);
      const int want = std::min(height, (done / bandRows + 1) * bandRows) - done;
      for (int k = 0; k < want; ++k) s.rows[static_cast<std::size_t>(k)] = target(done + k);
      const int got = static_cast<int>(jpeg_read_scanlines(&cinfo, s.rows.data(), static_cast<JDIMENSION>(want)));
      if (got == 0) break;
      placeRows(done, done + got);
    }
  }
  if (cinfo.output_scanline < cinfo.output_height) {
    jpeg_destroy_decompress(&cinfo);
    image.Destroy();
    error = "JPEG data ended early";
    return false;
  }

  if (cinfo.saw_JFIF_marker) {
    // Turned, the resolutions change places with the sides.
    const int xDpi = DotsPerInch(cinfo.X_density, cinfo.density_unit);
    const int yDpi = DotsPerInch(cinfo.Y_density, cinfo.density_unit);
    image.SetXDpi(place.turned ? yDpi : xDpi);
    image.SetYDpi(place.turned ? xDpi : yDpi);
  }
  if (bpp == 8) {
    std::vector<Rgbquad> grey(256);
    for (int i = 0; i < 256; ++i) grey[i] = Rgbquad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    image.SetPalette(std::move(grey));
  }
  image.SetType(kFormatJpeg);
  // A DC-only decode leaves the AC scans unread; finishing would read them.
  if (!dcOnly) jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool Decode(const uint8_t* data, std::size_t size, const Request& request, CImage& image,
            std::string& error) {
  image.Destroy();
  if (data == nullptr || size == 0) {
    error = "empty file";
    return false;
  }
  DecodeState state{};
  return Run(state, data, size, request, image, error);
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  return Decode(data, size, Request{}, image, error);
}

bool DecodeJpegUpright(const uint8_t* data, std::size_t size, int orientation, CImage& image, std::string& error) {
  Request request;
  request.orientation = orientation;
  return Decode(data, size, request, image, error);
}

bool DecodeJpegScaled(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& image,
                      std::string& error) {
  return Decode(data, size, Request{true, minWidth, minHeight}, image, error);
}

bool DecodeJpegUprightScaled(const uint8_t* data, std::size_t size, int orientation, int minWidth, int minHeight,
                             CImage& image, std::string& error) {
  Request request;
  request.scaled = true;
  request.exact = true;
  // The box is upright; the scale is chosen on the stored sides.
  const bool turned = orientation >= 5 && orientation <= 8;
  request.minWidth = turned ? minHeight : minWidth;
  request.minHeight = turned ? minWidth : minHeight;
  request.orientation = orientation;
  return Decode(data, size, request, image, error);
}

bool CheckJpegRows(const uint8_t* data, std::size_t size, std::string& error) {
  CImage unused;
  Request request;
  request.discard = true;
  return Decode(data, size, request, unused, error);
}

bool JpegInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error) {
  if (data == nullptr || size == 0) {
    error = "empty file";
    return false;
  }
  DecodeState state{};
  jpeg_decompress_struct& cinfo = state.cinfo;
  cinfo.err = jpeg::InstallErrorManager(state.err);
  if (setjmp(state.err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    error = state.err.message[0] != '\0' ? state.err.message : "cannot decode JPEG data";
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  const long long width = cinfo.image_width, height = cinfo.image_height;
  const int components = cinfo.num_components;
  jpeg_destroy_decompress(&cinfo);
  if (!CheckDimensions(width, height, error)) return false;
  // Loaded upright: a quarter turn swaps the sides.
  const int orientation = ReadJpegOrientation(data, size);
  const bool turned = orientation >= 5 && orientation <= 8;
  info.width = static_cast<int>(turned ? height : width);
  info.height = static_cast<int>(turned ? width : height);
  info.bpp = components == 1 ? 8 : 24;
  return true;
}

}  // namespace imagekit::codec
