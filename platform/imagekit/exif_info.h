// The camera record read from a JPEG's EXIF data.
#pragma once

#include <string>

namespace imagekit {

struct ExifInfo {
  std::string cameraMake;   // as stored, at most 31 bytes
  std::string cameraModel;  // as stored, at most 39 bytes
  std::string dateTime;     // DateTimeOriginal as stored, "YYYY:MM:DD HH:MM:SS", at most 19 bytes
  int flashUsed = 0;        // 1 when the flash fired
  float focalLength = 0;    // millimetres
  float exposureTime = 0;   // seconds
  float apertureFNumber = 0;
  int isoEquivalent = 0;
  bool isExif = false;      // the "EXIF data were read" mark
};

}  // namespace imagekit
