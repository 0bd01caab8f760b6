// The read-only photo formats: HEIF and AVIF (libheif), WebP (libwebp), camera RAW
// (LibRaw). Like the other codecs each fills a fresh image, upright, or returns false with
// a message; none prints, exits or throws. Used by the dispatch in load_save.cpp,
// image_info.cpp, thumbnail.cpp and exif_reader.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/imagekit/exif_info.h"
#include "platform/imagekit/image.h"
#include "platform/imagekit/image_info.h"

namespace imagekit::codec {

// HEIF and AVIF: the primary image with its irot / imir / clap applied by libheif. The
// EXIF orientation of a HEIF file is not applied again: the file's own transformations
// already turn it, and HEIF writers keep the two in step.
bool DecodeHeif(const uint8_t* data, std::size_t size, CImage& image, std::string& error);
bool HeifInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error);
// The smallest stored thumbnail item that covers minWidth x minHeight, else the primary image.
bool DecodeHeifThumbnail(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& image,
                         std::string& error);
// The TIFF structure of the primary image's EXIF block.
bool HeifExifBlock(const uint8_t* data, std::size_t size, std::vector<uint8_t>& tiff);

// WebP (first frame of an animation), turned upright by its EXIF orientation.
bool DecodeWebp(const uint8_t* data, std::size_t size, CImage& image, std::string& error);
bool WebpInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error);
// Scaled by the decoder to the smallest size that covers minWidth x minHeight upright.
bool DecodeWebpThumbnail(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& image,
                         std::string& error);
bool WebpExifBlock(const uint8_t* data, std::size_t size, std::vector<uint8_t>& tiff);

// Camera RAW, demosaiced by LibRaw with the camera's white balance, turned as the camera
// recorded. Reported as 48 bits per pixel.
bool DecodeRaw(const uint8_t* data, std::size_t size, CImage& image, std::string& error);
bool RawInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error);
// The embedded preview JPEG (never a full demosaic); a half-size decode when the file has
// no usable preview.
bool DecodeRawThumbnail(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& image,
                        std::string& error);
// As DecodeRawThumbnail, reading the open regular file fd (only the parts it needs).
bool DecodeRawThumbnailFd(int fd, int minWidth, int minHeight, CImage& image, std::string& error);
// Unpacks the raw data without demosaicing: the pixel check.
bool CheckRawPixels(const uint8_t* data, std::size_t size, std::string& error);
// The camera record from LibRaw's fields (for RAW files whose EXIF exiv2 cannot read).
bool RawCameraRecord(const uint8_t* data, std::size_t size, ExifInfo& exif);

// A JPEG (a photo, a RAW's preview) decoded for a thumbnail, as stored (not turned): its
// EXIF thumbnail when that covers minWidth x minHeight with the same shape, else the
// JPEG at the smallest DCT scale that covers it.
bool DecodeJpegForThumbnail(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& out,
                            std::string& error);

// "Exif\0\0" and the TIFF structure: an APP1 segment's data.
std::vector<uint8_t> ExifApp1FromTiff(const std::vector<uint8_t>& tiff);

}  // namespace imagekit::codec
