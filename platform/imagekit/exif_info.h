// The camera record read from a JPEG's EXIF data.
#pragma once

#include <initializer_list>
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

  // Blanks the record after a properties window has shown it: the texts keep their
  // length as spaces (a blank date marks "nothing read" for the next use), the numbers
  // go to 0, the flash and the mark stay.
  void Blank() {
    for (std::string* text : {&dateTime, &cameraMake, &cameraModel}) text->assign(text->size(), ' ');
    apertureFNumber = 0;
    focalLength = 0;
    exposureTime = 0;
    isoEquivalent = 0;
  }
};

}  // namespace imagekit
