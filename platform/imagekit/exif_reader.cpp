// The camera record, read with exiv2. exiv2 throws and logs; both stop here.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>

#include <exiv2/exiv2.hpp>

#include "platform/imagekit/image.h"
#include "platform/imagekit/photo_codecs_pvt.h"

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

bool ReadFromTiff(const std::vector<uint8_t>& tiff, ExifInfo& exif) {
  if (tiff.empty()) return false;
  Exiv2::ExifData data;
  Exiv2::ExifParser::decode(data, tiff.data(), static_cast<uint32_t>(tiff.size()));
  if (data.empty()) return false;
  Fill(data, exif);
  return true;
}

// The containers of camera RAW files whose EXIF exiv2 reads. Anything else it would take
// for a video (CR3 and other ISO boxes, RIFF) goes to LibRaw's fields instead: exiv2's
// video readers can loop for minutes on a damaged file of a few hundred bytes.
bool RawContainer(int type) {
  switch (type) {
    case Exiv2::ImageType::tiff:  // also DNG, NEF, PEF, ARW, SR2, SRW
    case Exiv2::ImageType::cr2:
    case Exiv2::ImageType::crw:
    case Exiv2::ImageType::mrw:
    case Exiv2::ImageType::orf:
    case Exiv2::ImageType::raf:
    case Exiv2::ImageType::rw2: return true;
    default: return false;
  }
}

// exiv2's readers of video files (their numbers in exiv2 0.27's ImageType).
bool VideoContainer(int type) {
  constexpr int kRiff = 20, kMatroska = 21, kQuickTime = 22, kAsf = 24;
  return type == kRiff || type == kMatroska || type == kQuickTime || type == kAsf;
}

// The EXIF data of a whole file as exiv2 reads it (TIFF-based RAW files, ORF, RW2, RAF).
bool ExifDataOf(const uint8_t* data, std::size_t size, Exiv2::ExifData& out) {
  if (!RawContainer(Exiv2::ImageFactory::getType(data, static_cast<long>(size)))) return false;
  auto image = Exiv2::ImageFactory::open(data, static_cast<long>(size));
  if (image.get() == nullptr) return false;
  image->readMetadata();
  out = image->exifData();
  return !out.empty();
}

// A camera RAW: exiv2 where it knows the container, else LibRaw's own fields.
bool ReadFromRaw(const uint8_t* data, std::size_t size, ExifInfo& exif) {
  try {
    Exiv2::ExifData exifData;
    if (ExifDataOf(data, size, exifData)) {
      Fill(exifData, exif);
      return true;
    }
  } catch (const Exiv2::AnyError&) {
  } catch (const std::exception&) {
  }
  exif = ExifInfo{};
  return codec::RawCameraRecord(data, size, exif);
}

// What a JPEG copy of a RAW file keeps: the camera's descriptive tags and the shot's
// values, not the RAW's strips, sub-images or maker notes (whose offsets would not hold).
bool KeptForCopy(const Exiv2::Exifdatum& datum) {
  const std::string group = datum.groupName();
  if (group == "Photo") return datum.key() != "Exif.Photo.MakerNote";
  if (group == "GPSInfo") return true;
  if (group != "Image") return false;
  static const char* const kImageTags[] = {"Make", "Model", "DateTime", "Artist", "Copyright", "Software",
                                           "ImageDescription", "XResolution", "YResolution", "ResolutionUnit"};
  for (const char* tag : kImageTags) {
    if (datum.tagName() == tag) return true;
  }
  return false;
}

Exiv2::URational Rational(float value) {
  if (value > 0 && value < 1) return Exiv2::URational(1, static_cast<uint32_t>(1.0f / value + 0.5f));
  return Exiv2::URational(static_cast<uint32_t>(value * 10 + 0.5f), 10);
}

bool RawExifForCopy(const uint8_t* data, std::size_t size, std::vector<uint8_t>& tiff) {
  Exiv2::ExifData kept;
  Exiv2::ExifData all;
  if (ExifDataOf(data, size, all)) {
    for (const Exiv2::Exifdatum& datum : all) {
      if (KeptForCopy(datum)) kept.add(datum);
    }
  } else {
    ExifInfo record;
    if (!codec::RawCameraRecord(data, size, record)) return false;
    if (!record.cameraMake.empty()) kept["Exif.Image.Make"] = record.cameraMake;
    if (!record.cameraModel.empty()) kept["Exif.Image.Model"] = record.cameraModel;
    if (!record.dateTime.empty()) kept["Exif.Photo.DateTimeOriginal"] = record.dateTime;
    if (record.exposureTime > 0) kept["Exif.Photo.ExposureTime"] = Rational(record.exposureTime);
    if (record.apertureFNumber > 0) kept["Exif.Photo.FNumber"] = Rational(record.apertureFNumber);
    if (record.focalLength > 0) kept["Exif.Photo.FocalLength"] = Rational(record.focalLength);
    if (record.isoEquivalent > 0) kept["Exif.Photo.ISOSpeedRatings"] = static_cast<uint16_t>(std::min(record.isoEquivalent, 65535));
  }
  if (kept.empty()) return false;
  kept["Exif.Image.Orientation"] = static_cast<uint16_t>(1);
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, kept);
  tiff.assign(blob.begin(), blob.end());
  return tiff.size() >= 8;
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
  return ReadExifFromMemoryAs(data, size, kFormatNone, exif);
}

bool ReadExifFromMemoryAs(const uint8_t* data, std::size_t size, int format, ExifInfo& exif) {
  exif = ExifInfo{};
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(LONG_MAX)) return false;
  InitExiv2();
  try {
    std::vector<uint8_t> tiff;
    switch (ResolveFormat(format, data, size)) {
      case kFormatJpeg: return ReadFromJpeg(data, size, exif);
      case kFormatHeif:
      case kFormatAvif: return codec::HeifExifBlock(data, size, tiff) && ReadFromTiff(tiff, exif);
      case kFormatWebp: return codec::WebpExifBlock(data, size, tiff) && ReadFromTiff(tiff, exif);
      case kFormatRaw: return ReadFromRaw(data, size, exif);
      default: break;
    }
    // Never exiv2's video readers (see RawContainer): a photo is no video.
    if (VideoContainer(Exiv2::ImageFactory::getType(data, static_cast<long>(size)))) return false;
    // exiv2 0.27 hands out a std::auto_ptr; `auto` keeps the deprecated name out of our code.
    auto image = Exiv2::ImageFactory::open(data, static_cast<long>(size));
    return image.get() != nullptr && ReadFrom(*image, exif);
  } catch (const Exiv2::AnyError&) {
  } catch (const std::exception&) {
  }
  exif = ExifInfo{};
  return false;
}

bool CameraExifSection(const uint8_t* data, std::size_t size, int format, JpegSection& app1) {
  app1 = JpegSection{};
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(LONG_MAX)) return false;
  InitExiv2();
  std::vector<uint8_t> tiff;
  try {
    switch (ResolveFormat(format, data, size)) {
      case kFormatHeif:
      case kFormatAvif:
        if (!codec::HeifExifBlock(data, size, tiff)) return false;
        break;
      case kFormatWebp:
        if (!codec::WebpExifBlock(data, size, tiff)) return false;
        break;
      case kFormatRaw:
        if (!RawExifForCopy(data, size, tiff)) return false;
        break;
      default: return false;
    }
  } catch (const Exiv2::AnyError&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
  // An APP1 segment holds at most 65533 bytes of data.
  std::vector<uint8_t> segment = codec::ExifApp1FromTiff(tiff);
  if (segment.size() > 65533) return false;
  app1.marker = 0xE1;
  app1.data = std::move(segment);
  return true;
}

}  // namespace imagekit
