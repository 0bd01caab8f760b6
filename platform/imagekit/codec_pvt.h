// Entry points of the individual codecs, used by the format dispatch in load_save.cpp.
// Each decoder fills a fresh image (24-bit B,G,R, top-down rows, bpp as stored) or
// returns false with a message in error; none prints, none exits, none throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/imagekit/image.h"

namespace imagekit::codec {

bool DecodeBmp(const uint8_t* data, std::size_t size, CImage& image, std::string& error);
bool DecodeGif(const uint8_t* data, std::size_t size, CImage& image, std::string& error);
bool DecodeJpeg(const uint8_t* data, std::size_t size, CImage& image, std::string& error);
// JPEG decoded upright: the EXIF orientation (1 to 8; others as 1) applied as the rows come,
// with the result ApplyOrientation would give.
bool DecodeJpegUpright(const uint8_t* data, std::size_t size, int orientation, CImage& image,
                       std::string& error);
bool DecodePng(const uint8_t* data, std::size_t size, CImage& image, std::string& error);
bool DecodeTiff(const uint8_t* data, std::size_t size, CImage& image, std::string& error);

// JPEG decoded with DCT scaling: the smallest scale whose output still covers minWidth x minHeight.
bool DecodeJpegScaled(const uint8_t* data, std::size_t size, int minWidth, int minHeight,
                      CImage& image, std::string& error);

// The same, upright (orientation as DecodeJpegUpright; the box is upright too) and with the
// full decode's DCT and upsampling; false when only the full size covers the box.
bool DecodeJpegUprightScaled(const uint8_t* data, std::size_t size, int orientation, int minWidth, int minHeight,
                             CImage& image, std::string& error);

bool EncodeBmp(const CImage& image, std::vector<uint8_t>& out, std::string& error);
bool EncodeJpeg(const CImage& image, const std::vector<JpegSection>* sections,
                std::vector<uint8_t>& out, std::string& error);
bool EncodePng(const CImage& image, std::vector<uint8_t>& out, std::string& error);
bool EncodeTiff(const CImage& image, std::vector<uint8_t>& out, std::string& error);

// True when width x height passes the size limits; else false with a message.
bool CheckDimensions(long long width, long long height, std::string& error);

}  // namespace imagekit::codec
