// Header reading and the pixel check, dispatched by format as CImage::Decode does.
#include "platform/imagekit/image_info.h"

#include <atomic>

#include "platform/imagekit/image.h"
#include "platform/imagekit/photo_codecs_pvt.h"
#include "platform/imagekit/row_sink.h"

namespace imagekit {
namespace {

// Shared across threads through atomic loads and stores; the default 64 << 20 is 67,108,864 bytes,
// changed only through SetBandedThumbnailBytes.
std::atomic<std::size_t> g_bandedThumbnailBytes{std::size_t{64} << 20};

// The format CImage::Decode would use: the signature's when it names one.
int Effective(int asked, const uint8_t* data, std::size_t size) { return ResolveFormat(asked, data, size); }

}  // namespace

bool ReadImageInfo(const uint8_t* data, std::size_t size, int format, ImageInfo& info, std::string& error) {
  // Reset first, so that fields from an earlier call never survive, even when the input is empty.
  info = ImageInfo{};
  if (data == nullptr || size == 0) {
    error = "empty file";
    return false;
  }
  // The resolved format, not the one asked for, picks the header reader, and it is the value
  // stored in info.format on success.
  const int effective = Effective(format, data, size);
  bool ok = false;
  switch (effective) {
    case kFormatBmp: ok = codec::BmpInfo(data, size, info, error); break;
    case kFormatGif: ok = codec::GifInfo(data, size, info, error); break;
    case kFormatJpeg: ok = codec::JpegInfo(data, size, info, error); break;
    case kFormatPng: ok = codec::PngInfo(data, size, info, error); break;
    case kFormatTiff: ok = codec::TiffInfo(data, size, info, error); break;
    // HEIF and AVIF share one header reader.
    case kFormatHeif:
    case kFormatAvif: ok = codec::HeifInfo(data, size, info, error); break;
    case kFormatWebp: ok = codec::WebpInfo(data, size, info, error); break;
    case kFormatRaw: ok = codec::RawInfo(data, size, info, error); break;
    default: error = "unsupported image format " + std::to_string(effective); break;
  }
  // A reader may fill some fields before failing, so info is cleared again; a reader that fails
  // without a message gets the generic one.
  if (!ok) {
    info = ImageInfo{};
    if (error.empty()) error = "cannot decode image";
    return false;
  }
  info.format = effective;
  return true;
}

bool ReadImageInfoFile(const std::string& path, int format, ImageInfo& info, std::string& error) {
  std::vector<uint8_t> bytes;
  // On a read failure, error keeps whatever ReadFileBytes wrote, and info is left empty as on any
  // other failure.
  if (!ReadFileBytes(path, bytes, &error)) {
    info = ImageInfo{};
    return false;
  }
  return ReadImageInfo(bytes.data(), bytes.size(), format, info, error);
}

bool CheckImagePixels(const uint8_t* data, std::size_t size, int format, std::string& error) {
  if (data == nullptr || size == 0) {
    error = "empty file";
    return false;
  }
  const int effective = Effective(format, data, size);
  // The streaming decoders hand their rows to this sink, which keeps none of them.
  codec::DiscardSink sink;
  // StreamTiff can clear this flag; only then does the whole-picture decode below run.
  bool banded = true;
  bool ok = false;
  switch (effective) {
    case kFormatBmp: ok = codec::StreamBmp(data, size, sink, error); break;
    case kFormatGif: ok = codec::StreamGif(data, size, sink, error); break;
    // JPEG has no sink path: CheckJpegRows decodes through a single row buffer of its own.
    case kFormatJpeg: ok = codec::CheckJpegRows(data, size, error); break;
    case kFormatPng: ok = codec::StreamPng(data, size, sink, error); break;
    case kFormatTiff:
      ok = codec::StreamTiff(data, size, sink, banded, error);
      // Strips too large for bands: the whole picture is decoded and dropped.
      if (!banded) {
        CImage whole;
        ok = whole.Decode(data, size, kFormatTiff);
        // The full decode's message replaces anything StreamTiff wrote, even an empty one on
        // success.
        error = whole.GetLastError();
      }
      break;
    // Decoded whole and dropped: these libraries hand over no rows; the size caps bound it.
    case kFormatHeif:
    case kFormatAvif:
    case kFormatWebp: {
      CImage whole;
      ok = whole.Decode(data, size, effective);
      error = whole.GetLastError();
      break;
    }
    // The sensor data unpacked, not demosaiced.
    case kFormatRaw: ok = codec::CheckRawPixels(data, size, error); break;
    default: error = "unsupported image format " + std::to_string(effective); break;
  }
  // The same fallback as ReadImageInfo, so a failure always carries some text.
  if (!ok && error.empty()) error = "cannot decode image";
  return ok;
}

std::size_t BandedThumbnailBytes() { return g_bandedThumbnailBytes.load(); }
void SetBandedThumbnailBytes(std::size_t bytes) { g_bandedThumbnailBytes.store(bytes); }

}  // namespace imagekit
