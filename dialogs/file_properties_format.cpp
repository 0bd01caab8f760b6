#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dialogs/file_properties.h"

namespace dialogs {
namespace {

// Whole part and truncated tenths of a single-precision value, the tenths worked out in double.
struct Tenths {
  bool valid;  // false for values that are not finite or whose tenths do not fit an int
  int whole;
  int tenth;
};

Tenths SplitTenths(float value) {
  // A hostile file may hold any rational (4294967295/1) or an infinite APEX value:
  // converting those to int would be undefined, so they are not shown at all.
  const double v = value;
  if (!std::isfinite(v) || std::fabs(v) * 10.0 >= 2147483647.0) return {false, 0, 0};
  const int whole = static_cast<int>(v);
  const int tenth = static_cast<int>(v * 10.0 - 10.0 * whole);
  return {true, whole, tenth};
}

std::string Format(const char* pattern, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

}  // namespace

std::string FormatFStop(float aperture) {
  const Tenths t = SplitTenths(aperture);
  return !t.valid || t.whole == 0 ? kNotAvailable : Format("f/%d.%d", t.whole, t.tenth);
}

std::string FormatFocalLength(float focalLength) {
  const Tenths t = SplitTenths(focalLength);
  return !t.valid || t.whole == 0 ? kNotAvailable : Format("%d.%d  mm", t.whole, t.tenth);
}

std::string FormatShutterSpeed(float exposureTime) {
  if (!(exposureTime > 0)) return kNotAvailable;
  if (exposureTime < 1) {
    float best = 10000;
    int bestN = 0;
    for (int n = 5; n <= 5000; n += 5) {
      const float difference = static_cast<float>(std::fabs(1.0 / n - exposureTime));
      if (difference < best) {
        best = difference;
        bestN = n;
      }
    }
    char text[32];
    std::snprintf(text, sizeof text, "1/%d  secs", bestN);
    return text;
  }
  const Tenths t = SplitTenths(exposureTime);
  return t.valid ? Format("%d.%d  secs", t.whole, t.tenth) : kNotAvailable;
}

void ApplyExif(const imagekit::ExifInfo& exif, FileProperties& props) {
  if (exif.dateTime.empty()) return;
  const bool blanked = exif.dateTime[0] == ' ';
  if (!blanked) {
    props.dateTime = exif.dateTime;
    if (!exif.cameraMake.empty()) props.cameraMake = exif.cameraMake;
    if (!exif.cameraModel.empty()) props.cameraModel = exif.cameraModel;
  }
  props.iso = exif.isoEquivalent > 0 ? static_cast<unsigned int>(exif.isoEquivalent) : 0;
  props.flash = exif.flashUsed == 1 ? "Yes" : "No";
  props.fStop = FormatFStop(exif.apertureFNumber);
  props.focalLength = FormatFocalLength(exif.focalLength);
  props.shutterSpeed = FormatShutterSpeed(exif.exposureTime);
}

}  // namespace dialogs
