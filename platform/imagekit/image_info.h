// What a file's header says about its picture, read without decoding the pixels, and a
// pixel check that decodes every row without keeping the picture. Both cost memory in
// proportion to the file and to one band of rows, never to the whole picture, so a small
// file that declares a huge picture stays cheap. Qt-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace imagekit {

struct ImageInfo {
  int format = 0;  // the format found in the data (an ImageFormat)
  int width = 0;   // JPEG: upright, after its EXIF orientation
  int height = 0;
  int bpp = 0;     // bits per pixel as a full decode reports them
};

// Reads the header of the data (the format asked for, unless the signature names another,
// as CImage::Decode does). Gives the width, height and bits per pixel a full decode
// reports; false (error says why) when the header is damaged or declares a size the
// decoders refuse.
bool ReadImageInfo(const uint8_t* data, std::size_t size, int format, ImageInfo& info, std::string& error);
bool ReadImageInfoFile(const std::string& path, int format, ImageInfo& info, std::string& error);

// Decodes every pixel of the data and throws the rows away: true when CImage::Decode
// would succeed (short of running out of memory), false with its error when it would not.
bool CheckImagePixels(const uint8_t* data, std::size_t size, int format, std::string& error);

// Thumbnails of images whose full decode would take at least this many bytes are decoded
// in bands and shrunk as the rows come (same pixels as the full decode and ResampleArea).
// 64 MB by default; the tests lower it to run both paths on small images.
std::size_t BandedThumbnailBytes();
void SetBandedThumbnailBytes(std::size_t bytes);

// Thumbnails that cannot be decoded in bands (TIFFs turned by their orientation tag or
// stored in strips or tiles of more than 64 MB) are refused when the full decode would
// take more than this: 256 MB of pixels, about 67 megapixels.
inline constexpr std::size_t kMaxWholeThumbnailDecodeBytes = std::size_t{256} << 20;

}  // namespace imagekit
