// Streaming decoders: the picture handed over row by row to a sink instead of being kept.
// Used for thumbnails of large images and for checking pixels without holding them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/imagekit/image_info.h"

namespace imagekit::codec {

// Receives a decoded picture: 24-bit B,G,R pixels (and alpha bytes when the picture has
// alpha) in rows numbered top-down. Rows may come in any order and interlaced passes
// hand over every step-th pixel of a row, but every pixel comes exactly once.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // Before any pixel. False stops the decode (error set by the sink's owner).
  virtual bool Begin(int width, int height, bool alpha) = 0;
  // count pixels of row y at columns x0, x0 + step, ..., packed in bgr (3 bytes each) and
  // alpha (1 byte each, null when the picture has none).
  virtual void Pixels(int y, int x0, int step, int count, const uint8_t* bgr, const uint8_t* alpha) = 0;
};

// A sink that keeps nothing: the pixel check.
class DiscardSink final : public RowSink {
 public:
  bool Begin(int, int, bool) override { return true; }
  void Pixels(int, int, int, int, const uint8_t*, const uint8_t*) override {}
};

// Header readers: the values the full decoders report, from the header alone.
bool BmpInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error);
bool GifInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error);
bool JpegInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error);
bool PngInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error);
bool TiffInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error);

// Streaming decoders: they fail where the full decoders fail. StreamTiff refuses (false,
// `banded` false) pictures it cannot hand over in bands of bounded size.
bool StreamBmp(const uint8_t* data, std::size_t size, RowSink& sink, std::string& error);
bool StreamGif(const uint8_t* data, std::size_t size, RowSink& sink, std::string& error);
bool StreamPng(const uint8_t* data, std::size_t size, RowSink& sink, std::string& error);
bool StreamTiff(const uint8_t* data, std::size_t size, RowSink& sink, bool& banded, std::string& error);
// JPEG rows at full scale as stored (not turned): only for checking pixels.
bool CheckJpegRows(const uint8_t* data, std::size_t size, std::string& error);

}  // namespace imagekit::codec
