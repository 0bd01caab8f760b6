// The values the File Properties dialog shows for one image, and the rules that turn
// the camera record into text. Qt-free: the dialog and tandrel-cli share them.
#pragma once

#include <string>

#include "platform/imagekit/exif_info.h"

namespace dialogs {

inline constexpr const char* kNotAvailable = "Not Available";

struct FileProperties {
  std::string fileName;
  unsigned long long fileSize = 0;  // bytes on disk
  bool pixelsRead = false;          // false: width, height and depth could not be read
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::string dateTime = kNotAvailable;
  std::string cameraMake = kNotAvailable;
  std::string cameraModel = kNotAvailable;
  std::string fStop = kNotAvailable;
  std::string shutterSpeed = kNotAvailable;
  std::string focalLength = kNotAvailable;
  unsigned int iso = 0;
  std::string flash = kNotAvailable;
};

// "f/%d.%d", or "Not Available" when the whole part is 0.
std::string FormatFStop(float aperture);
// "%d.%d  mm", or "Not Available" when the whole part is 0.
std::string FormatFocalLength(float focalLength);
// "1/%d  secs" (nearest 1/n, n = 5, 10, ... 5000) below one second, "%d.%d  secs" from one
// second up, "Not Available" when not positive.
std::string FormatShutterSpeed(float exposureTime);

// Fills the camera fields from a record read from the file. A record without a date
// (or whose date begins with a blank, the mark of a blanked record) leaves them as they are.
void ApplyExif(const imagekit::ExifInfo& exif, FileProperties& props);

// Reads everything the dialog shows for the image at path. Returns false (error says why)
// when the file's type is not an image type or the file cannot be read. A file whose
// pixels do not decode still gives its name, size on disk and camera record, with width,
// height and depth 0: true, pixelsRead false, and error says why the pixels failed.
bool ReadFileProperties(const std::string& path, FileProperties& props, std::string& error);

}  // namespace dialogs
