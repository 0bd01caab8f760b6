// WebP through libwebp: still images decoded straight into the image's rows, animations
// by their first frame; the EXIF chunk's orientation turns the result upright.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/jpeg_pvt.h"
#include "platform/imagekit/photo_codecs_pvt.h"

namespace imagekit::codec {
namespace {

// WebPGetFeatures parses only the headers. Null or empty input fails before it, and the stored
// size must then pass CheckDimensions.
bool ReadFeatures(const uint8_t* data, std::size_t size, WebPBitstreamFeatures& features, std::string& error) {
  if (data == nullptr || size == 0) {
    error = "empty file";
    return false;
  }
  if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) {
    error = "not a readable WebP file";
    return false;
  }
  return CheckDimensions(features.width, features.height, error);
}

// Returns 1, meaning upright, when there is no EXIF chunk. Otherwise it wraps the TIFF block as a
// JPEG APP1 segment so the JPEG orientation parser can read it.
int WebpOrientation(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> tiff;
  if (!WebpExifBlock(data, size, tiff)) return 1;
  return jpeg::ReadExifOrientation(ExifApp1FromTiff(tiff));
}

// Copies B,G,R,A rows into the image's pixels and alpha plane.
bool FromBgra(const uint8_t* bgra, int width, int height, std::size_t stride, bool alpha, CImage& image,
              std::string& error) {
  // Uses 32 bpp with an alpha plane when alpha is present. On failure the image is emptied.
  if (!image.CreateUninitialized(width, height, alpha ? 32 : 24) || (alpha && !image.AlphaCreate())) {
    image.Destroy();
    error = "out of memory";
    return false;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = bgra + static_cast<std::size_t>(y) * stride;
    uint8_t* dst = image.Row(y);
    uint8_t* a = alpha ? image.AlphaRow(y) : nullptr;
    // Each 4-byte source pixel becomes 3 colour bytes, and its fourth byte goes to alpha when
    // kept.
    for (int x = 0; x < width; ++x, src += 4, dst += 3) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      if (a != nullptr) a[x] = src[3];
    }
  }
  return true;
}

// Decodes an animation's first frame at the full canvas size, composed onto the canvas, so the
// result always carries alpha.
bool DecodeFirstFrame(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) {
    error = "libwebp version mismatch";
    return false;
  }
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  const WebPData webp{data, size};
  std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(WebPAnimDecoderNew(&webp, &options),
                                                                        WebPAnimDecoderDelete);
  WebPAnimInfo info;
  if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) {
    error = "cannot read WebP animation";
    return false;
  }
  if (!CheckDimensions(info.canvas_width, info.canvas_height, error)) return false;
  uint8_t* frame = nullptr;
  int timestamp = 0;
  // The frame buffer belongs to the decoder. It is copied by FromBgra before the decoder is
  // deleted on return.
  if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp) || frame == nullptr) {
    error = "cannot decode WebP animation";
    return false;
  }
  const int w = static_cast<int>(info.canvas_width);
  const int h = static_cast<int>(info.canvas_height);
  // The composed canvas has no row padding, so the stride is width × 4.
  return FromBgra(frame, w, h, static_cast<std::size_t>(w) * 4, true, image, error);
}

// A still image at outWidth x outHeight (scaled by the decoder when smaller than stored).
bool DecodeStill(const uint8_t* data, std::size_t size, const WebPBitstreamFeatures& features, int outWidth,
                 int outHeight, CImage& image, std::string& error) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) {
    error = "libwebp version mismatch";
    return false;
  }
  const bool alpha = features.has_alpha != 0;
  // The decoder scales only when the requested size differs from the stored one.
  if (outWidth != features.width || outHeight != features.height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = outWidth;
    config.options.scaled_height = outHeight;
  }
  std::vector<uint8_t> bgra;
  // libwebp writes into the buffer given below instead of allocating its own.
  config.output.is_external_memory = 1;
  if (alpha) {
    config.output.colorspace = MODE_BGRA;
    const std::size_t stride = static_cast<std::size_t>(outWidth) * 4;
    try {
      bgra.resize(stride * static_cast<std::size_t>(outHeight));
    } catch (const std::bad_alloc&) {
      error = "out of memory";
      return false;
    }
    config.output.u.RGBA.rgba = bgra.data();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = bgra.size();
  } else {
    // Straight into the image's rows: libwebp writes B,G,R as the kit keeps them.
    if (!image.CreateUninitialized(outWidth, outHeight, 24)) {
      error = "out of memory";
      return false;
    }
    config.output.colorspace = MODE_BGR;
    config.output.u.RGBA.rgba = image.Bits();
    config.output.u.RGBA.stride = static_cast<int>(image.Stride());
    config.output.u.RGBA.size = image.Stride() * static_cast<std::size_t>(outHeight);
  }
  const VP8StatusCode status = WebPDecode(data, size, &config);
  // Frees only what libwebp allocated itself, not the external buffer.
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) {
    image.Destroy();
    error = "cannot decode WebP image (status " + std::to_string(static_cast<int>(status)) + ")";
    return false;
  }
  // The alpha path still has to be copied into the image. The opaque path was decoded straight
  // into the image.
  if (alpha) return FromBgra(bgra.data(), outWidth, outHeight, static_cast<std::size_t>(outWidth) * 4, true, image, error);
  return true;
}

}  // namespace

bool WebpExifBlock(const uint8_t* data, std::size_t size, std::vector<uint8_t>& tiff) {
  tiff.clear();
  if (data == nullptr || size == 0) return false;
  const WebPData webp{data, size};
  std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(WebPDemux(&webp), WebPDemuxDelete);
  if (!demux) return false;
  WebPChunkIterator chunk;
  // Index 1 selects the first EXIF chunk.
  if (!WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk)) return false;
  const uint8_t* bytes = chunk.chunk.bytes;
  std::size_t n = chunk.chunk.size;
  // Some writers keep JPEG's "Exif\0\0" before the TIFF header.
  if (n > 6 && std::memcmp(bytes, "Exif\0\0", 6) == 0) {
    bytes += 6;
    n -= 6;
  }
  // 8 bytes is the length of a TIFF header, so a shorter block is ignored.
  if (n >= 8) tiff.assign(bytes, bytes + n);
  WebPDemuxReleaseChunkIterator(&chunk);
  return !tiff.empty();
}

bool DecodeWebp(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  WebPBitstreamFeatures features;
  if (!ReadFeatures(data, size, features, error)) return false;
  const bool ok = features.has_animation ? DecodeFirstFrame(data, size, image, error)
                                         : DecodeStill(data, size, features, features.width, features.height,
                                                       image, error);
  // Orientation is applied only after a successful decode.
  return ok && image.ApplyOrientation(WebpOrientation(data, size));
}

bool WebpInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error) {
  WebPBitstreamFeatures features;
  if (!ReadFeatures(data, size, features, error)) return false;
  const int orientation = WebpOrientation(data, size);
  // Orientations 5 to 8 are turned a quarter turn, so a 4000×3000 file with orientation 6 reports
  // 3000×4000.
  const bool swapped = orientation >= 5 && orientation <= 8;
  info.width = swapped ? features.height : features.width;
  info.height = swapped ? features.width : features.height;
  // An animation's frames are composed onto a canvas with alpha.
  info.bpp = features.has_alpha || features.has_animation ? 32 : 24;
  return true;
}

bool DecodeWebpThumbnail(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& image,
                         std::string& error) {
  WebPBitstreamFeatures features;
  if (!ReadFeatures(data, size, features, error)) return false;
  const int orientation = WebpOrientation(data, size);
  // An animation is decoded at full canvas size, and the box is ignored.
  if (features.has_animation) {
    return DecodeFirstFrame(data, size, image, error) && image.ApplyOrientation(orientation);
  }
  // The box is given in upright terms, so its sides are swapped to match the stored, unturned
  // pixels.
  const bool swapped = orientation >= 5 && orientation <= 8;
  const int boxWidth = std::max(1, swapped ? minHeight : minWidth);
  const int boxHeight = std::max(1, swapped ? minWidth : minHeight);
  // The smallest size of the same shape that covers the box, never larger than stored.
  const double scale = std::max(static_cast<double>(boxWidth) / features.width,
                                static_cast<double>(boxHeight) / features.height);
  int w = features.width, h = features.height;
  if (scale < 1.0) {
    // For example, a 4000×3000 file with a 400×400 box gives a scale of max(0.1, 0.1333) = 0.1333.
    // That yields 534×400, each side clamped between the box and the stored size.
    w = std::clamp(static_cast<int>(std::ceil(features.width * scale)), boxWidth, features.width);
    h = std::clamp(static_cast<int>(std::ceil(features.height * scale)), boxHeight, features.height);
  }
  return DecodeStill(data, size, features, w, h, image, error) && image.ApplyOrientation(orientation);
}

}  // namespace imagekit::codec
