// JPEG encoding through libjpeg-turbo: baseline, the image's quality and resolution,
// the source file's APPn and COM sections carried over.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/jpeg_pvt.h"

namespace imagekit::codec {
namespace {

// Everything that must outlive a longjmp lives here, owned by the caller of Run.
struct EncodeState {
  jpeg_compress_struct cinfo;
  jpeg::ErrorManager err;
  unsigned char* buffer = nullptr;  // grown by jpeg_mem_dest, freed by us
  unsigned long bufferSize = 0;
  std::vector<JSAMPROW> rows;
  std::vector<uint8_t> exif;  // an EXIF segment with its orientation reset
};

// The largest payload of one marker segment (its length field counts itself).
constexpr std::size_t kMaxSegment = 65533;

bool StartsWith(const std::vector<uint8_t>& data, const char* text, std::size_t length) {
  return data.size() >= length && std::memcmp(data.data(), text, length) == 0;
}

// Sections that describe the source's own encoding rather than the picture are not
// carried: libjpeg writes its own JFIF header, and an Adobe APP14 would tell
// readers to take our YCbCr data for RGB or CMYK.
bool ShouldCarry(const JpegSection& section) {
  const bool appn = section.marker >= 0xE0 && section.marker <= 0xEF;
  if (!appn && section.marker != 0xFE) return false;
  if (section.data.size() > kMaxSegment) return false;
  if (section.marker == 0xE0 && StartsWith(section.data, "JFIF\0", 5)) return false;
  if (section.marker == 0xEE && StartsWith(section.data, "Adobe", 5)) return false;
  return true;
}

void WriteSections(EncodeState& s, const CImage& image, const std::vector<JpegSection>& sections) {
  for (const JpegSection& section : sections) {
    if (!ShouldCarry(section)) continue;
    const std::vector<uint8_t>* data = &section.data;
    if (jpeg::IsExifSegment(section)) {
      // The pixels written are the pixels shown: no viewer may turn them again, and the
      // recorded size is theirs (turned, resized or cropped since the source was read).
      s.exif = section.data;
      jpeg::ResetExifOrientation(s.exif);
      jpeg::SetExifPixelDimensions(s.exif, image.GetWidth(), image.GetHeight());
      data = &s.exif;
    }
    jpeg_write_marker(&s.cinfo, section.marker, data->data(), static_cast<unsigned int>(data->size()));
  }
}

bool Run(EncodeState& s, const CImage& image, const std::vector<JpegSection>* sections, std::string& error) {
  jpeg_compress_struct& cinfo = s.cinfo;
  cinfo.err = jpeg::InstallErrorManager(s.err);
  if (setjmp(s.err.jump)) {
    jpeg_destroy_compress(&cinfo);
    error = s.err.message[0] != '\0' ? s.err.message : "cannot encode JPEG data";
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &s.buffer, &s.bufferSize);

  cinfo.image_width = static_cast<JDIMENSION>(image.GetWidth());
  cinfo.image_height = static_cast<JDIMENSION>(image.GetHeight());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;  // our rows as they are, no copy
  jpeg_set_defaults(&cinfo);           // YCbCr, 4:2:0, Huffman tables, JFIF header
  jpeg_set_quality(&cinfo, image.GetJpegQuality(), TRUE);
  cinfo.density_unit = 1;  // dots per inch
  cinfo.X_density = static_cast<UINT16>(std::clamp(image.GetXDpi(), 1, 65535));
  cinfo.Y_density = static_cast<UINT16>(std::clamp(image.GetYDpi(), 1, 65535));

  jpeg_start_compress(&cinfo, TRUE);
  if (sections != nullptr) WriteSections(s, image, *sections);

  const int height = image.GetHeight();
  s.rows.resize(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) s.rows[y] = const_cast<JSAMPROW>(image.Row(y));
  while (cinfo.next_scanline < cinfo.image_height) {
    const JDIMENSION done = cinfo.next_scanline;
    if (jpeg_write_scanlines(&cinfo, s.rows.data() + done, cinfo.image_height - done) == 0) break;
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool EncodeJpeg(const CImage& image, const std::vector<JpegSection>* sections, std::vector<uint8_t>& out,
                std::string& error) {
  out.clear();
  if (!image.IsValid()) {
    error = "image has no pixels";
    return false;
  }
  EncodeState state{};
  const bool ok = Run(state, image, sections, error);
  if (ok) {
    try {
      out.assign(state.buffer, state.buffer + state.bufferSize);
    } catch (const std::bad_alloc&) {
      error = "out of memory";
      std::free(state.buffer);
      return false;
    }
  }
  std::free(state.buffer);
  return ok;
}

}  // namespace imagekit::codec
