// TurnJpegBytesLosslessly: the EXIF orientation and the turn composed into one TurboJPEG
// transform; the source's sections, brought up to date, put back after the new header.
#include "photofile/lossless_turn.h"

#include <turbojpeg.h>

#include <array>
#include <memory>

#include "photofile/decode_photo.h"
#include "photofile/path_text.h"
#include "platform/imagekit/carried_sections.h"
#include "platform/text/ascii_case.h"

namespace photofile {
namespace {

// The eight turns and mirrors as 2 x 2 matrices on pixel coordinates centred on the
// picture (x to the right, y down): {a, b, c, d} maps (x, y) to (a x + b y, c x + d y).
struct Op {
  int xform;
  std::array<int, 4> m;
};
constexpr std::array<Op, 8> kOps{{
    {TJXOP_NONE, {1, 0, 0, 1}},
    {TJXOP_HFLIP, {-1, 0, 0, 1}},
    {TJXOP_VFLIP, {1, 0, 0, -1}},
    {TJXOP_TRANSPOSE, {0, 1, 1, 0}},
    {TJXOP_TRANSVERSE, {0, -1, -1, 0}},
    {TJXOP_ROT90, {0, -1, 1, 0}},
    {TJXOP_ROT180, {-1, 0, 0, -1}},
    {TJXOP_ROT270, {0, 1, -1, 0}},
}};

// The operation that makes stored pixels upright for each EXIF orientation 1..8.
constexpr std::array<int, 9> kUpright{TJXOP_NONE,      TJXOP_NONE,      TJXOP_HFLIP, TJXOP_ROT180, TJXOP_VFLIP,
                                      TJXOP_TRANSPOSE, TJXOP_ROT90, TJXOP_TRANSVERSE, TJXOP_ROT270};

const Op& OpOf(int xform) {
  for (const Op& op : kOps)
    if (op.xform == xform) return op;
  return kOps[0];
}

// The single operation doing `first`, then `then`.
int Compose(int first, int then) {
  const auto& a = OpOf(then).m;
  const auto& b = OpOf(first).m;
  const std::array<int, 4> product{a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                                   a[2] * b[1] + a[3] * b[3]};
  for (const Op& op : kOps)
    if (op.m == product) return op.xform;
  return TJXOP_NONE;  // unreachable: the eight form a group
}

int TurnOp(QuarterTurn turn) {
  switch (turn) {
    case QuarterTurn::Clockwise: return TJXOP_ROT90;
    case QuarterTurn::AntiClockwise: return TJXOP_ROT270;
    case QuarterTurn::HalfTurn: return TJXOP_ROT180;
  }
  return TJXOP_NONE;
}

bool SwapsSides(int xform) {
  return xform == TJXOP_TRANSPOSE || xform == TJXOP_TRANSVERSE || xform == TJXOP_ROT90 || xform == TJXOP_ROT270;
}

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
struct BufferFree {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// Where the sections go in the transform's output: after SOI and the header segments
// the library wrote itself (JFIF, Adobe), before the tables. 0 when the output is not
// laid out so.
std::size_t SectionsInsertPoint(const unsigned char* data, std::size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 0;
  std::size_t at = 2;
  while (at + 4 <= size && data[at] == 0xFF && data[at + 1] >= 0xE0 && data[at + 1] <= 0xEF) {
    const std::size_t length = (std::size_t{data[at + 2]} << 8) | data[at + 3];
    if (length < 2 || at + 2 + length > size) return 0;
    at += 2 + length;
  }
  return at;
}

void AppendSegment(std::vector<uint8_t>& out, const imagekit::JpegSection& section) {
  const std::size_t length = section.data.size() + 2;
  out.insert(out.end(), {0xFF, section.marker, uint8_t(length >> 8), uint8_t(length & 0xFF)});
  out.insert(out.end(), section.data.begin(), section.data.end());
}

}  // namespace

LosslessTurnResult TurnJpegBytesLosslessly(const uint8_t* data, std::size_t size, QuarterTurn turn,
                                           std::vector<uint8_t>& out) {
  out.clear();
  std::vector<imagekit::JpegSection> sections;
  if (data == nullptr || size < 4 || size > 0xFFFFFFFFu || !imagekit::ParseJpegSections(data, size, sections))
    return LosslessTurnResult::NotLossless;

  std::unique_ptr<void, HandleCloser> handle(tjInitTransform());
  if (!handle) return LosslessTurnResult::NotLossless;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                          &colourspace) != 0)
    return LosslessTurnResult::NotLossless;
  // The same bounds as any decode: the transform holds every DCT block in memory.
  if (width <= 0 || height <= 0 || width > imagekit::kMaxSide || height > imagekit::kMaxSide ||
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > imagekit::MaxPixels())
    return LosslessTurnResult::NotLossless;

  const int orientation = imagekit::ReadJpegOrientation(data, size);
  const int xform = Compose(kUpright[static_cast<std::size_t>(orientation)], TurnOp(turn));
  tjtransform transform{};
  transform.op = xform;
  transform.options = TJXOPT_PERFECT | TJXOPT_COPYNONE;
  unsigned char* raw = nullptr;
  unsigned long rawSize = 0;
  // Damaged data is refused rather than turned into grey blocks; a progressive file may
  // not spread itself over endless scans.
  const int failed = tjTransform(handle.get(), data, static_cast<unsigned long>(size), 1, &raw, &rawSize, &transform,
                                 TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS);
  std::unique_ptr<unsigned char, BufferFree> turned(raw);
  if (failed != 0 || !turned) return LosslessTurnResult::NotLossless;
  const std::size_t insertAt = SectionsInsertPoint(turned.get(), rawSize);
  if (insertAt == 0) return LosslessTurnResult::NotLossless;

  const bool swap = SwapsSides(xform);
  const std::vector<imagekit::JpegSection> carried =
      imagekit::CarriedSections(sections, swap ? height : width, swap ? width : height);
  out.assign(turned.get(), turned.get() + insertAt);
  for (const imagekit::JpegSection& section : carried) AppendSegment(out, section);
  out.insert(out.end(), turned.get() + insertAt, turned.get() + rawSize);
  return LosslessTurnResult::Turned;
}

LosslessTurnResult TurnJpegFileLosslessly(const std::string& path, QuarterTurn turn, std::string* error) {
  std::vector<uint8_t> source;
  if (!imagekit::ReadFileBytes(path, source)) return LosslessTurnResult::NotLossless;
  std::vector<uint8_t> turned;
  const LosslessTurnResult result = TurnJpegBytesLosslessly(source.data(), source.size(), turn, turned);
  if (result != LosslessTurnResult::Turned) return result;
  if (!imagekit::WriteFileAtomically(path, turned.data(), turned.size(), error)) return LosslessTurnResult::WriteFailed;
  return LosslessTurnResult::Turned;
}

bool SaveWouldKeepJpeg(const std::string& path, const imagekit::CImage& photo, const OutputOptions& options) {
  if (!photo.IsValid() || photo.GetType() != imagekit::kFormatJpeg) return false;
  if (PhotoFormatOfPath(path) != imagekit::kFormatJpeg) return false;
  const int format = OutputFormatForExtension(textcase::LowerAscii(NameExtension(path)), options.outputFormat);
  if (format != kOutputJpeg && format != kOutputOriginal) return false;
  int width = 0, height = 0;
  OutputSize(options, photo.GetWidth(), photo.GetHeight(), width, height);
  return width == photo.GetWidth() && height == photo.GetHeight();
}

void RememberOutputFormat(const std::string& path, OutputOptions& options) {
  options.outputFormat = OutputFormatForExtension(textcase::LowerAscii(NameExtension(path)), options.outputFormat);
}

}  // namespace photofile
