// libjpeg plumbing shared by the JPEG decoder and encoder: one error manager that
// never exits and never prints.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <vector>

#include <jpeglib.h>

#include "platform/imagekit/image.h"

namespace imagekit::jpeg {

// libjpeg's error manager extended with a jump target. error_exit records the
// message and longjmps to `jump`; warnings that mean the data is damaged (premature
// end, corrupt entropy data) are treated as errors too, so a truncated file fails
// instead of decoding into grey. Other messages are dropped: nothing reaches stderr.
struct ErrorManager {
  jpeg_error_mgr pub;  // first member: libjpeg sees a jpeg_error_mgr*
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Installs the manager into cinfo->err (call before jpeg_create_*).
jpeg_error_mgr* InstallErrorManager(ErrorManager& manager);

// Limits on what a decoder accepts beyond the declared size: a progressive file may
// spread its data over a great many scans and keep the decoder busy for minutes.
inline constexpr int kMaxScans = 1000;

// Sets the Orientation tag (0x0112) of IFD0 to 1 in the data of an EXIF APP1 segment
// ("Exif\0\0" followed by a TIFF structure), in place, either byte order. Returns true
// when a tag was found and set; the data is left alone when it is not well formed.
bool ResetExifOrientation(std::vector<uint8_t>& app1Data);

// Sets the PixelXDimension and PixelYDimension tags of the EXIF IFD (when present and
// able to hold the values) to the size of the image being written, in place.
void SetExifPixelDimensions(std::vector<uint8_t>& app1Data, int width, int height);

// Unlinks the thumbnail directory (IFD1) from IFD0, in place: the thumbnail shows the
// pixels of the source, not those being written. Its bytes stay as unused data.
void DropExifThumbnail(std::vector<uint8_t>& app1Data);

// The Orientation (1..8) of IFD0 in the data of an EXIF APP1 segment; 1 when it is
// absent, out of range or the data is not well formed.
int ReadExifOrientation(const std::vector<uint8_t>& app1Data);

// True for an APP1 segment holding EXIF data.
bool IsExifSegment(const JpegSection& section);

}  // namespace imagekit::jpeg
