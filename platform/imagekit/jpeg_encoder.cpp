// JPEG encoding through libjpeg-turbo: baseline, the image's quality and resolution,
// the source file's APPn and COM sections carried over.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/imagekit/carried_sections.h"
#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/jpeg_pvt.h"

#include <jerror.h>

namespace imagekit::codec {
namespace {

// The encoded bytes go straight into the caller's vector: its capacity is reserved from
// the start for a typical photo (reserved pages are not touched), and its size follows
// the library in steps, so the bytes are neither copied out nor written into a second
// block. The library's own memory destination starts at 4 KB and doubles by copying.
struct VectorDestination {
  jpeg_destination_mgr pub;
  std::vector<uint8_t>* out = nullptr;
};

// Everything that must outlive a longjmp lives here, owned by the caller of Run.
struct EncodeState {
  jpeg_compress_struct cinfo;
  jpeg::ErrorManager err;
  VectorDestination dest;
  std::vector<JSAMPROW> rows;
  std::vector<JpegSection> carried;  // the source sections as written
};

// Each step makes this many more bytes available (within the reserved capacity a step
// moves no bytes; past it the vector grows by doubling).
constexpr std::size_t kDestinationStep = std::size_t{256} << 10;

void InitDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  d->pub.next_output_byte = d->out->data();
  d->pub.free_in_buffer = d->out->size();
}

boolean GrowDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  // Called when the buffer is full: everything up to its size is written.
  const std::size_t written = d->out->size();
  bool grown = false;
  try {
    d->out->resize(written + std::max(kDestinationStep, written / 2));
    grown = true;
  } catch (const std::exception&) {  // no exception may cross the library's frames
  }
  if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
  d->pub.next_output_byte = d->out->data() + written;
  d->pub.free_in_buffer = d->out->size() - written;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  d->out->resize(d->out->size() - d->pub.free_in_buffer);
}

// About a quarter of the pixel bytes holds a quality-90 photo; the pages the file does
// not reach are never touched. A vector handed in again (a batch reuses its vectors) is
// kept when it holds half of that: photos of a folder differ a little in size.
bool StartDestination(EncodeState& s, const CImage& image, std::vector<uint8_t>& out) {
  const std::size_t pixels = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
  const std::size_t typical = std::max<std::size_t>(pixels * 3 / 4, 64 * 1024);
  try {
    out.clear();
    if (out.capacity() < typical / 2) out.reserve(typical);
    out.resize(std::min(out.capacity(), kDestinationStep));
  } catch (const std::exception&) {
    return false;
  }
  s.dest.out = &out;
  s.dest.pub.init_destination = InitDestination;
  s.dest.pub.empty_output_buffer = GrowDestination;
  s.dest.pub.term_destination = TermDestination;
  s.cinfo.dest = &s.dest.pub;
  return true;
}

void WriteSections(EncodeState& s, const CImage& image, const std::vector<JpegSection>& sections) {
  s.carried = CarriedSections(sections, image.GetWidth(), image.GetHeight());
  for (const JpegSection& section : s.carried)
    jpeg_write_marker(&s.cinfo, section.marker, section.data.data(), static_cast<unsigned int>(section.data.size()));
}

bool Run(EncodeState& s, const CImage& image, const std::vector<JpegSection>* sections, std::vector<uint8_t>& out,
         std::string& error) {
  jpeg_compress_struct& cinfo = s.cinfo;
  cinfo.err = jpeg::InstallErrorManager(s.err);
  if (setjmp(s.err.jump)) {
    jpeg_destroy_compress(&cinfo);
    error = s.err.message[0] != '\0' ? s.err.message : "cannot encode JPEG data";
    return false;
  }
  jpeg_create_compress(&cinfo);
  if (!StartDestination(s, image, out)) {
    jpeg_destroy_compress(&cinfo);
    error = "out of memory";
    return false;
  }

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
  const bool ok = Run(state, image, sections, out, error);
  if (!ok) out.clear();
  return ok;
}

}  // namespace imagekit::codec
