// The fast decode used for display thumbnails.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/imagekit/area_sink.h"
#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/exif_thumbnail.h"
#include "platform/imagekit/image.h"
#include "platform/imagekit/image_info.h"
#include "platform/imagekit/photo_codecs_pvt.h"

namespace imagekit {
namespace {

// Past this a stored thumbnail is no longer small; such a one is not trusted.
constexpr long long kMaxExifThumbnailPixels = 1024 * 1024;

// The camera's thumbnail stands in for the photo when, as stored (the photo's
// orientation turns both alike), it covers the box and shows the same picture: its
// aspect ratio within 1% of the photo's, so letter-boxed thumbnails are left alone.
bool Usable(const ExifThumbnail& t, int minWidth, int minHeight) {
  std::string error;
  if (!codec::CheckDimensions(t.photoWidth, t.photoHeight, error)) return false;  // the photo itself fails
  if (t.width < minWidth || t.height < minHeight) return false;
  if (t.width > t.photoWidth || t.height > t.photoHeight ||
      static_cast<long long>(t.width) * t.height > kMaxExifThumbnailPixels)
    return false;
  const long long cross = static_cast<long long>(t.width) * t.photoHeight;
  const long long own = static_cast<long long>(t.photoWidth) * t.height;
  return std::llabs(cross - own) * 100 <= own;
}

bool DecodeJpegThumbnail(const uint8_t* data, std::size_t size, int width, int height, CImage& out) {
  // Decoded at a scale that covers the box once turned upright.
  const int orientation = ReadJpegOrientation(data, size);
  const bool swapped = orientation >= 5 && orientation <= 8;
  std::string error;
  if (!codec::DecodeJpegForThumbnail(data, size, swapped ? height : width, swapped ? width : height, out, error)) {
    out.SetLastError(error);
    return false;
  }
  out.SetType(kFormatJpeg);
  return out.ApplyOrientation(orientation);
}

bool Stream(int format, const uint8_t* data, std::size_t size, codec::RowSink& sink, bool& banded,
            std::string& error) {
  banded = true;
  switch (format) {
    case kFormatBmp: return codec::StreamBmp(data, size, sink, error);
    case kFormatGif: return codec::StreamGif(data, size, sink, error);
    case kFormatPng: return codec::StreamPng(data, size, sink, error);
    case kFormatTiff: return codec::StreamTiff(data, size, sink, banded, error);
    default: banded = false; return false;
  }
}

// HEIF's stored thumbnail item, WebP scaled by its decoder, a RAW's embedded preview.
bool DecodePhotoThumbnail(const uint8_t* data, std::size_t size, int format, int width, int height, CImage& out) {
  std::string error;
  bool ok = false;
  switch (format) {
    case kFormatHeif:
    case kFormatAvif: ok = codec::DecodeHeifThumbnail(data, size, width, height, out, error); break;
    case kFormatWebp: ok = codec::DecodeWebpThumbnail(data, size, width, height, out, error); break;
    case kFormatRaw: ok = codec::DecodeRawThumbnail(data, size, width, height, out, error); break;
    default: error = "unsupported image format " + std::to_string(format); break;
  }
  if (!ok) {
    out.Destroy();
    out.SetLastError(error.empty() ? "cannot decode image" : error);
    return false;
  }
  out.SetType(format);
  return true;
}

enum class Banding { kDone, kFailed, kWhole };

// Large pictures are shrunk band by band as they are decoded, into the pixels the whole
// decode followed by FlattenAlphaOnWhite and ResampleArea gives. kWhole: decode the
// whole picture instead (small enough, a target larger than the picture, or a file that
// cannot be read in bands).
Banding DecodeInBands(const uint8_t* data, std::size_t size, int format, int width, int height, CImage& out) {
  ImageInfo info;
  std::string error;
  if (!ReadImageInfo(data, size, format, info, error)) {
    out.SetLastError(error);
    return Banding::kFailed;
  }
  const std::size_t wholeBytes = static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 3;
  if (wholeBytes < BandedThumbnailBytes() || width > info.width || height > info.height ||
      codec::AreaSink::SumBytes(width, height) > wholeBytes) {
    return Banding::kWhole;
  }
  codec::AreaSink sink(width, height);
  bool banded = true;
  if (!Stream(info.format, data, size, sink, banded, error)) {
    if (!banded) return Banding::kWhole;
    out.SetLastError(error);
    return Banding::kFailed;
  }
  if (!sink.Finish(out)) return Banding::kFailed;
  out.SetType(info.format);
  return Banding::kDone;
}

// The largest size inside width x height with the picture's shape, at least one pixel each
// way (the same sizes CImage::Thumbnail picks).
void FitInside(int pictureWidth, int pictureHeight, int& width, int& height) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return;
  const int boxWidth = width, boxHeight = height;
  width = boxWidth;
  height = static_cast<int>(static_cast<long long>(pictureHeight) * boxWidth / pictureWidth);
  if (height > boxHeight) {
    height = boxHeight;
    width = static_cast<int>(static_cast<long long>(pictureWidth) * boxHeight / pictureHeight);
  }
  width = std::max(1, width);
  height = std::max(1, height);
}

// Shrinks to width x height, or with fit to the largest size inside it with the picture's
// shape, centred on the background.
bool DecodeSized(const uint8_t* data, std::size_t size, int format, int width, int height, const Rgbquad* fit,
                 CImage& out) {
  out.Destroy();
  if (data == nullptr || size == 0 || width <= 0 || height <= 0) return false;
  const int effective = ResolveFormat(format, data, size);
  if (effective == kFormatJpeg) {
    if (!DecodeJpegThumbnail(data, size, width, height, out)) return false;
  } else if (IsReadOnlyPhotoFormat(effective)) {
    if (!DecodePhotoThumbnail(data, size, effective, width, height, out)) return false;
  } else {
    int bandWidth = width, bandHeight = height;
    ImageInfo bandInfo;
    std::string bandError;
    if (fit != nullptr && ReadImageInfo(data, size, effective, bandInfo, bandError))
      FitInside(bandInfo.width, bandInfo.height, bandWidth, bandHeight);
    switch (DecodeInBands(data, size, effective, bandWidth, bandHeight, out)) {
      case Banding::kDone: return fit == nullptr || out.Thumbnail(width, height, *fit);
      case Banding::kFailed: return false;
      case Banding::kWhole: break;
    }
    ImageInfo info;
    std::string error;
    if (ReadImageInfo(data, size, effective, info, error) &&
        static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 3 > kMaxWholeThumbnailDecodeBytes) {
      out.SetLastError("image too large for a thumbnail (" + std::to_string(info.width) + " x " +
                       std::to_string(info.height) + ")");
      return false;
    }
    if (!out.Decode(data, size, effective)) return false;
  }
  out.FlattenAlphaOnWhite();  // transparent parts show as paper, not as whatever colour they hide
  if (fit != nullptr) return out.Thumbnail(width, height, *fit);
  return out.ResampleArea(width, height);
}

}  // namespace

bool DecodeThumbnail(const uint8_t* data, std::size_t size, int format, int width, int height, CImage& out) {
  return DecodeSized(data, size, format, width, height, nullptr, out);
}

bool DecodeFittedThumbnail(const uint8_t* data, std::size_t size, int format, int width, int height,
                           Rgbquad background, CImage& out) {
  return DecodeSized(data, size, format, width, height, &background, out);
}

namespace {

bool LoadSized(const std::string& path, int format, int width, int height, const Rgbquad* fit, CImage& out) {
  // A camera RAW is read for its headers and preview only; anything LibRaw does not take
  // (a JPEG named .nef, a damaged file) goes the common way below.
  if (format == kFormatRaw && width > 0 && height > 0) {
    const int fd = OpenRegularFileAt(AT_FDCWD, path.c_str());
    if (fd >= 0) {
      std::string error;
      const bool done = codec::DecodeRawThumbnailFd(fd, width, height, out, error);
      ::close(fd);
      if (done) {
        out.SetType(kFormatRaw);
        out.FlattenAlphaOnWhite();
        return fit != nullptr ? out.Thumbnail(width, height, *fit) : out.ResampleArea(width, height);
      }
      out.Destroy();
    }
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, &error)) {
    out.Destroy();
    out.SetLastError(error);
    return false;
  }
  return DecodeSized(bytes.data(), bytes.size(), format, width, height, fit, out);
}

}  // namespace

bool LoadThumbnail(const std::string& path, int format, int width, int height, CImage& out) {
  return LoadSized(path, format, width, height, nullptr, out);
}

bool LoadFittedThumbnail(const std::string& path, int format, int width, int height, Rgbquad background,
                         CImage& out) {
  return LoadSized(path, format, width, height, &background, out);
}

namespace codec {

bool DecodeJpegForThumbnail(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& out,
                            std::string& error) {
  ExifThumbnail exif;
  if (FindExifThumbnail(data, size, exif) && Usable(exif, minWidth, minHeight) &&
      DecodeJpegScaled(exif.data, exif.size, minWidth, minHeight, out, error)) {
    return true;
  }
  // A damaged stored thumbnail leaves the photo to speak for itself.
  error.clear();
  return DecodeJpegScaled(data, size, minWidth, minHeight, out, error);
}

}  // namespace codec

}  // namespace imagekit
