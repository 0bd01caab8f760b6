// JPEG decoding through libjpeg-turbo: every colour space to 24-bit B,G,R, written
// straight into the image's rows.
#include <cmath>
#include <cstring>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/jpeg_pvt.h"

namespace imagekit::codec {
namespace {

// Everything that must outlive a longjmp lives here, owned by the caller of Run.
struct DecodeState {
  jpeg_decompress_struct cinfo;
  jpeg::ErrorManager err;
  jpeg_progress_mgr progress;
  std::vector<JSAMPROW> rows;
  std::vector<uint8_t> scratch;
};

struct Request {
  bool scaled = false;  // thumbnail decode: DCT scaling, fast and rough
  int minWidth = 0;
  int minHeight = 0;
};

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

  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  if (cinfo.progressive_mode) {
    s.progress.progress_monitor = LimitScans;
    cinfo.progress = &s.progress;
  }
  if (request.scaled) {
    ChooseScale(cinfo, request.minWidth, request.minHeight);
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.do_block_smoothing = FALSE;
  }

  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  const int bpp = cinfo.num_components == 1 ? 8 : 24;
  // Every row is written before success is reported; a decode that stops early destroys the image.
  if (!image.CreateUninitialized(width, height, bpp)) {
    error = image.GetLastError();
    jpeg_destroy_decompress(&cinfo);
    return false;
  }

  if (cmyk) {
    s.scratch.resize(static_cast<std::size_t>(width) * 4);
    JSAMPROW row = s.scratch.data();
    while (cinfo.output_scanline < cinfo.output_height) {
      const int y = static_cast<int>(cinfo.output_scanline);
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
      CmykRowToBgr(row, image.Row(y), width, cinfo.saw_Adobe_marker);
    }
  } else {
    s.rows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) s.rows[y] = image.Row(y);
    while (cinfo.output_scanline < cinfo.output_height) {
      const JDIMENSION done = cinfo.output_scanline;
      if (jpeg_read_scanlines(&cinfo, s.rows.data() + done, cinfo.output_height - done) == 0) break;
    }
  }
  if (cinfo.output_scanline < cinfo.output_height) {
    jpeg_destroy_decompress(&cinfo);
    image.Destroy();
    error = "JPEG data ended early";
    return false;
  }

  if (cinfo.saw_JFIF_marker) {
    image.SetXDpi(DotsPerInch(cinfo.X_density, cinfo.density_unit));
    image.SetYDpi(DotsPerInch(cinfo.Y_density, cinfo.density_unit));
  }
  if (bpp == 8) {
    std::vector<Rgbquad> grey(256);
    for (int i = 0; i < 256; ++i) grey[i] = Rgbquad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    image.SetPalette(std::move(grey));
  }
  image.SetType(kFormatJpeg);
  jpeg_finish_decompress(&cinfo);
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

bool DecodeJpegScaled(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& image,
                      std::string& error) {
  return Decode(data, size, Request{true, minWidth, minHeight}, image, error);
}

}  // namespace imagekit::codec
