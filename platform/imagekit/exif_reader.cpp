// The camera record, read with exiv2. exiv2 throws and logs; both stop here.
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>

#include <exiv2/exiv2.hpp>

#include "platform/imagekit/image.h"

namespace imagekit {
namespace {

constexpr std::size_t kExifHeader = 6;  // "Exif\0\0" before the TIFF structure

// exiv2 logs warnings to stderr and sets up its XMP toolkit lazily, which is not
// thread-safe; both are settled once for the process.
void InitExiv2() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize();
  });
}

const Exiv2::Exifdatum* Find(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->count() == 0) return nullptr;
  return &*it;
}

// The text as stored, without the NULs that pad it, cut to the record's field size.
std::string Text(const Exiv2::ExifData& exif, const char* key, std::size_t maxBytes) {
  const Exiv2::Exifdatum* datum = Find(exif, key);
  if (datum == nullptr) return {};
  std::string text = datum->toString();
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  if (text.size() > maxBytes) text.resize(maxBytes);
  return text;
}

// A rational (or integer) tag as a number; absent tags and zero denominators give nothing.
bool Number(const Exiv2::ExifData& exif, const char* key, double& value) {
  const Exiv2::Exifdatum* datum = Find(exif, key);
  if (datum == nullptr) return false;
  const Exiv2::TypeId type = datum->typeId();
  if (type == Exiv2::unsignedRational) {
    // Read as stored: exiv2's toRational would turn halves above 2^31 negative.
    const auto* rational = dynamic_cast<const Exiv2::URationalValue*>(&datum->value());
    if (rational == nullptr || rational->value_.empty() || rational->value_[0].second == 0) return false;
    value = static_cast<double>(rational->value_[0].first) / rational->value_[0].second;
    return true;
  }
  if (type == Exiv2::signedRational) {
    const Exiv2::Rational r = datum->toRational(0);
    if (r.second == 0) return false;
    value = static_cast<double>(r.first) / r.second;
    return true;
  }
  if (type == Exiv2::unsignedShort || type == Exiv2::unsignedLong || type == Exiv2::signedShort ||
      type == Exiv2::signedLong || type == Exiv2::unsignedByte) {
    value = static_cast<double>(datum->toLong(0));
    return true;
  }
  return false;
}

void Fill(const Exiv2::ExifData& exif, ExifInfo& info) {
  info.cameraMake = Text(exif, "Exif.Image.Make", 31);
  info.cameraModel = Text(exif, "Exif.Image.Model", 39);
  info.dateTime = Text(exif, "Exif.Photo.DateTimeOriginal", 19);
  double v = 0;
  if (Number(exif, "Exif.Photo.Flash", v)) info.flashUsed = static_cast<long>(v) & 1;
  if (Number(exif, "Exif.Photo.FocalLength", v)) info.focalLength = static_cast<float>(v);
  if (Number(exif, "Exif.Photo.ExposureTime", v)) {
    info.exposureTime = static_cast<float>(v);
  } else if (Number(exif, "Exif.Photo.ShutterSpeedValue", v)) {
    info.exposureTime = static_cast<float>(std::exp2(-v));  // APEX: Tv = -log2(t)
  }
  if (Number(exif, "Exif.Photo.FNumber", v)) {
    info.apertureFNumber = static_cast<float>(v);
  } else if (Number(exif, "Exif.Photo.ApertureValue", v)) {
    info.apertureFNumber = static_cast<float>(std::exp2(v * 0.5));  // APEX: Av = 2 log2(N)
  }
  // A rating beyond an int (4294967295 in a LONG) is no rating.
  if (Number(exif, "Exif.Photo.ISOSpeedRatings", v) && v >= 0 && v <= INT_MAX) info.isoEquivalent = static_cast<int>(v);
  info.isExif = true;
}

bool ReadFrom(Exiv2::Image& image, ExifInfo& exif) {
  image.readMetadata();
  const Exiv2::ExifData& data = image.exifData();
  if (data.empty()) return false;
  Fill(data, exif);
  return true;
}

// A JPEG's EXIF is decoded straight from its APP1 segment: exiv2's whole-file reader
// also checks the ICC profile and throws away the EXIF when that is damaged.
bool ReadFromJpeg(const uint8_t* bytes, std::size_t size, ExifInfo& exif) {
  std::vector<JpegSection> sections;
  if (!ParseJpegSections(bytes, size, sections)) return false;
  for (const JpegSection& section : sections) {
    if (section.marker != 0xE1 || section.data.size() <= kExifHeader ||
        std::memcmp(section.data.data(), "Exif\0\0", kExifHeader) != 0)
      continue;
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, section.data.data() + kExifHeader,
                              static_cast<uint32_t>(section.data.size() - kExifHeader));
    if (data.empty()) return false;
    Fill(data, exif);
    return true;
  }
  return false;
}

}  // namespace

// Each read starts from an empty record, so fields a file lacks never show the
// values of the file read before it.
bool ReadExif(const std::string& path, ExifInfo& exif) {
  exif = ExifInfo{};
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  return ReadExifFromMemory(bytes.data(), bytes.size(), exif);
}

bool ReadExifFromMemory(const uint8_t* data, std::size_t size, ExifInfo& exif) {
  exif = ExifInfo{};
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(LONG_MAX)) return false;
  InitExiv2();
  try {
    if (DetectFormat(data, size) == kFormatJpeg) return ReadFromJpeg(data, size, exif);
    // exiv2 0.27 hands out a std::auto_ptr; `auto` keeps the deprecated name out of our code.
    auto image = Exiv2::ImageFactory::open(data, static_cast<long>(size));
    return image.get() != nullptr && ReadFrom(*image, exif);
  } catch (const Exiv2::AnyError&) {
  } catch (const std::exception&) {
  }
  exif = ExifInfo{};
  return false;
}

}  // namespace imagekit
