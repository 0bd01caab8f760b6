// The image kit: an in-memory image with the codecs and geometric operations both
// programs use. Qt-free. Independent CImage objects may be used from different
// threads at once; one object is not synchronised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/imagekit/exif_info.h"
#include "platform/imagekit/pixel_buffer.h"

namespace imagekit {

// Format numbers, stable: they are stored in settings and passed between programs.
enum ImageFormat : int {
  kFormatNone = 0,
  kFormatBmp = 1,
  kFormatGif = 2,
  kFormatJpeg = 3,
  kFormatPng = 4,
  kFormatTiff = 6,
  // Read only: photos from phones, the web and cameras. A copy of one is written as JPEG.
  kFormatHeif = 7,  // HEIF / HEIC (HEVC)
  kFormatAvif = 8,  // AVIF (HEIF with AV1)
  kFormatWebp = 9,
  kFormatRaw = 10,  // camera RAW: CR2, CR3, NEF, ARW, ORF, RW2, RAF, PEF, DNG
};

// True for the formats the kit can write (BMP, JPEG, PNG, TIFF).
bool IsWritableFormat(int format);
// True for the read-only photo formats (HEIF, AVIF, WebP, camera RAW).
bool IsReadOnlyPhotoFormat(int format);

// One APPn or COM segment of a JPEG file, without its 0xFF marker and length bytes.
struct JpegSection {
  uint8_t marker = 0;  // 0xE0..0xEF (APPn) or 0xFE (COM)
  std::vector<uint8_t> data;
};

struct Rgbquad {  // lowest byte blue, then green, red, reserved (alpha)
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

// Largest width or height any decoder accepts, and the largest pixel count.
// Anything declared larger fails cleanly before allocation.
inline constexpr int kMaxSide = 30000;
std::size_t MaxPixels();
void SetMaxPixels(std::size_t pixels);  // fuzzers lower it; default kMaxSide * kMaxSide

class CImage {
 public:
  CImage() = default;

  // Allocates width x height pixels of 24-bit B,G,R, all zero. bpp is the depth the
  // image reports (as a file would have stored it); pixels are 24-bit regardless.
  // Fails (false, image left empty) for non-positive or oversized dimensions or when
  // memory runs out.
  bool Create(int width, int height, int bpp = 24);
  // As Create, but the pixels are left unset: for decoders that write every row before
  // they report success (saves zeroing a buffer that is overwritten at once).
  bool CreateUninitialized(int width, int height, int bpp = 24);
  void Destroy();

  bool IsValid() const { return !pixels_.empty(); }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Bits per pixel as loaded (1, 4, 8, 16, 24, 32, 48, 64) or as created.
  int GetBpp() const { return bpp_; }
  // Marks the image as 24 bits per pixel (the pixel data already is).
  void ConvertTo24() { if (IsValid()) bpp_ = 24; }

  // Row y, numbered top-down, width * 3 bytes of blue, green, red.
  uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * Stride(); }
  const uint8_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * Stride(); }
  std::size_t Stride() const { return static_cast<std::size_t>(width_) * 3; }
  uint8_t* Bits() { return pixels_.data(); }
  const uint8_t* Bits() const { return pixels_.data(); }

  bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Optional alpha plane, one byte a pixel, same row order; 255 is opaque.
  bool HasAlpha() const { return !alpha_.empty(); }
  bool AlphaCreate();  // opaque
  void AlphaDelete() { alpha_.reset(); }
  uint8_t* AlphaRow(int y) { return alpha_.data() + static_cast<std::size_t>(y) * width_; }
  const uint8_t* AlphaRow(int y) const { return alpha_.data() + static_cast<std::size_t>(y) * width_; }
  // Blends the image onto white by its alpha and drops the alpha plane (printing).
  void FlattenAlphaOnWhite();

  // The palette of a palette image as loaded (informational; pixels are 24-bit).
  const std::vector<Rgbquad>& Palette() const { return palette_; }
  void SetPalette(std::vector<Rgbquad> palette) { palette_ = std::move(palette); }

  int GetJpegQuality() const { return jpegQuality_; }
  void SetJpegQuality(int quality);  // clamped to 10..100
  int GetXDpi() const { return xDpi_; }
  int GetYDpi() const { return yDpi_; }
  void SetXDpi(int dpi) { xDpi_ = dpi > 0 ? dpi : 96; }
  void SetYDpi(int dpi) { yDpi_ = dpi > 0 ? dpi : 96; }

  // The camera record of the last JPEG decoded into this image (or read by ReadExif).
  // A JPEG is loaded upright: its EXIF orientation is applied to the pixels, and width
  // and height are the upright ones.
  ExifInfo& Exif() { return exif_; }
  const ExifInfo& Exif() const { return exif_; }

  // The format the last successful load found in the data (kFormatNone after Create).
  int GetType() const { return type_; }
  void SetType(int format) { type_ = format; }

  // --- Loading and saving ------------------------------------------------------
  // Loads by format number. When the data's signature names another known format
  // than the one asked for (a PNG named .jpg), the data is decoded as what it is.
  // On failure the image is left empty and false is returned; GetLastError() says why.
  bool Load(const std::string& path, int format);
  bool Decode(const uint8_t* data, std::size_t size, int format);
  // Saves atomically: a temporary file in the target's folder, renamed over the target.
  // JPEG: baseline, GetJpegQuality(); sections (if any) are written after SOI.
  // TIFF is written compressed. GIF cannot be written.
  bool Save(const std::string& path, int format, const std::vector<JpegSection>* sections = nullptr) const;
  bool Encode(int format, std::vector<uint8_t>& out, const std::vector<JpegSection>* sections = nullptr) const;
  const std::string& GetLastError() const { return lastError_; }

  // --- Geometry ----------------------------------------------------------------
  bool RotateLeft();   // a quarter turn counter-clockwise
  bool RotateRight();  // a quarter turn clockwise
  bool Rotate180();
  // Turns and mirrors stored pixels upright by an EXIF Orientation value: 1 as stored,
  // 2 mirrored left-right, 3 half turn, 4 mirrored top-bottom, 5 mirrored along the
  // main diagonal, 6 quarter turn clockwise, 7 mirrored along the other diagonal,
  // 8 quarter turn counter-clockwise. Other values leave the image as it is.
  bool ApplyOrientation(int orientation);
  bool ResampleNearest(int newWidth, int newHeight);
  bool ResampleArea(int newWidth, int newHeight);  // area averaging, for shrinking
  // Fits the image inside boxWidth x boxHeight keeping its aspect, centred on a
  // background of the given colour (default grey 200,200,200); the result is the box size.
  bool Thumbnail(int boxWidth, int boxHeight, Rgbquad background = Rgbquad{200, 200, 200, 0});

  void SetLastError(std::string message) const { lastError_ = std::move(message); }

 private:
  bool Allocate(int width, int height, int bpp, bool zeroed);

  int width_ = 0;
  int height_ = 0;
  int bpp_ = 0;
  int type_ = kFormatNone;
  int jpegQuality_ = 90;
  int xDpi_ = 96;
  int yDpi_ = 96;
  PixelBuffer pixels_;
  PixelBuffer alpha_;
  std::vector<Rgbquad> palette_;
  ExifInfo exif_;
  mutable std::string lastError_;
};

// Guesses the format from the first bytes of the data; kFormatNone when unknown. RAW files
// built on TIFF (CR2, NEF, ARW, PEF, DNG) are found as TIFF; ResolveFormat tells them apart.
int DetectFormat(const uint8_t* data, std::size_t size);
// The format a load decodes with: the one asked for unless the signature clearly names
// another; a TIFF-structured file asked for as camera RAW stays RAW.
int ResolveFormat(int asked, const uint8_t* data, std::size_t size);

// Opens a file that may come from anyone (a photo, a folder's entry) for reading without
// ever blocking in open: O_NONBLOCK | O_CLOEXEC | O_NOCTTY, plus extraFlags (O_NOFOLLOW),
// relative to the open folder dirFd (AT_FDCWD: the current directory). Anything but a
// regular file (a pipe, device, socket or folder) is closed again: -1 with errno EISDIR
// for a folder, ENOTSUP for the rest. The descriptor returned reads blocking again.
int OpenRegularFileAt(int dirFd, const char* name, int extraFlags = 0);
// Reads a whole regular file into memory (opened as OpenRegularFileAt does); false when
// it cannot be read or is not a regular file.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr);
// Writes the bytes to a temporary file beside path and renames it over path.
bool WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size,
                         std::string* error = nullptr);

// The EXIF Orientation (1..8) a JPEG records in its first EXIF segment; 1 when it records
// none or the data is not a JPEG. Loading applies it (CImage::ApplyOrientation), so every
// loaded image is upright.
int ReadJpegOrientation(const uint8_t* data, std::size_t size);

// The APPn and COM segments of a JPEG file, in file order; false when it is not a JPEG.
bool ReadJpegSections(const std::string& path, std::vector<JpegSection>& sections);
bool ParseJpegSections(const uint8_t* data, std::size_t size, std::vector<JpegSection>& sections);

// Fills the camera record from a file's EXIF data (any format exiv2 reads, the EXIF block
// of a HEIF, AVIF or WebP file, a camera RAW's own fields); false and a cleared "was
// read" mark when it has none.
bool ReadExif(const std::string& path, ExifInfo& exif);
bool ReadExifFromMemory(const uint8_t* data, std::size_t size, ExifInfo& exif);
// As ReadExifFromMemory, with the format the name says (a RAW built on TIFF is read as RAW).
bool ReadExifFromMemoryAs(const uint8_t* data, std::size_t size, int format, ExifInfo& exif);

// The camera data of a HEIF, AVIF, WebP or RAW file as the EXIF APP1 segment of a JPEG
// copy of it ("Exif\0\0" and a TIFF structure; the JPEG writer resets its orientation and
// pixel size). False when the file carries none.
bool CameraExifSection(const uint8_t* data, std::size_t size, int format, JpegSection& app1);

// A JPEG's picture at the smallest DCT scale (1/2, 1/4 or 1/8) that still covers
// minWidth x minHeight, upright, 24 bits, with the full decode's DCT and upsampling: a
// screen-sized picture to show while the full size is decoded. False for other formats,
// when only the full size covers the box, or when the data cannot be decoded.
bool DecodeJpegPreview(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& out);

// A fast decode for thumbnails: a JPEG's stored EXIF thumbnail when it covers the box and
// has the photo's aspect ratio, else the JPEG decoded at the smallest DCT scale that still
// covers the box, other formats fully; then shrunk by area averaging to exactly
// width x height (stretched, the aspect is not kept). Not for pixels the exact engine processes.
bool LoadThumbnail(const std::string& path, int format, int width, int height, CImage& out);
bool DecodeThumbnail(const uint8_t* data, std::size_t size, int format, int width, int height,
                     CImage& out);
// The same decode, the picture shrunk with its shape kept to the largest size inside
// width x height and centred on background (the result is exactly width x height).
bool LoadFittedThumbnail(const std::string& path, int format, int width, int height, Rgbquad background,
                         CImage& out);
bool DecodeFittedThumbnail(const uint8_t* data, std::size_t size, int format, int width, int height,
                           Rgbquad background, CImage& out);

}  // namespace imagekit
