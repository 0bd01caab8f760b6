// Camera RAW through LibRaw (thread-safe build). Thumbnails come from the preview the
// camera embedded; a full demosaic happens only for a full decode.
#include <libraw/libraw.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/photo_codecs_pvt.h"

namespace imagekit::codec {
namespace {

// LibRaw reports a cut or damaged file here (and goes on with zeros); the decode then fails.
struct Damage {
  bool seen = false;
};
void OnDataError(void* damage, const char*, const int) { static_cast<Damage*>(damage)->seen = true; }
void QuietMemory(void*, const char*, const char*) {}

// LibRaw's flip (0, 3, 5, 6 and the mirrored 1, 2, 4, 7) as an EXIF Orientation.
int OrientationOfFlip(int flip) {
  switch (flip) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 3;
    case 4: return 5;
    case 5: return 8;
    case 6: return 6;
    case 7: return 7;
    default: return 1;
  }
}

// A LibRaw opened by `open` (on memory or a file), its sizes checked.
template <typename OpenFn>
std::unique_ptr<LibRaw> OpenWith(OpenFn open, Damage& damage, std::string& error) {
  std::unique_ptr<LibRaw> raw;
  try {
    raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return nullptr;
  }
  raw->set_dataerror_handler(OnDataError, &damage);
  raw->set_memerror_handler(QuietMemory, nullptr);
  const int rc = open(*raw);
  if (rc != LIBRAW_SUCCESS) {
    error = std::string("not a readable camera RAW file: ") + libraw_strerror(rc);
    return nullptr;
  }
  const libraw_image_sizes_t& s = raw->imgdata.sizes;
  if (!CheckDimensions(s.raw_width, s.raw_height, error) || !CheckDimensions(s.width, s.height, error)) {
    return nullptr;
  }
  return raw;
}

// A LibRaw opened on the data. The data must outlive it.
std::unique_ptr<LibRaw> Open(const uint8_t* data, std::size_t size, Damage& damage, std::string& error) {
  if (data == nullptr || size == 0) {
    error = "empty file";
    return nullptr;
  }
  return OpenWith([&](LibRaw& raw) { return raw.open_buffer(const_cast<uint8_t*>(data), size); }, damage, error);
}

bool FromRgb(const uint8_t* rgb, int width, int height, int bpp, CImage& image, std::string& error) {
  if (!CheckDimensions(width, height, error)) return false;
  if (!image.CreateUninitialized(width, height, bpp)) {
    error = "out of memory";
    return false;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rgb + static_cast<std::size_t>(y) * width * 3;
    uint8_t* dst = image.Row(y);
    for (int x = 0; x < width; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  return true;
}

// Demosaics (or, half size, bins) and takes the 8-bit RGB result, turned by LibRaw.
bool Process(LibRaw& raw, const Damage& damage, bool halfSize, CImage& image, std::string& error) {
  raw.imgdata.params.output_bps = 8;
  raw.imgdata.params.use_camera_wb = 1;
  raw.imgdata.params.half_size = halfSize ? 1 : 0;
  int rc = raw.unpack();
  if (rc == LIBRAW_SUCCESS && damage.seen) rc = LIBRAW_DATA_ERROR;
  if (rc == LIBRAW_SUCCESS) rc = raw.dcraw_process();
  if (rc != LIBRAW_SUCCESS) {
    error = std::string("cannot decode camera RAW: ") + libraw_strerror(rc);
    return false;
  }
  libraw_processed_image_t* processed = raw.dcraw_make_mem_image(&rc);
  if (processed == nullptr) {
    error = std::string("cannot decode camera RAW: ") + libraw_strerror(rc);
    return false;
  }
  std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> owner(processed,
                                                                                      LibRaw::dcraw_clear_mem);
  if (processed->type != LIBRAW_IMAGE_BITMAP || processed->colors != 3 || processed->bits != 8 ||
      processed->data_size < std::size_t{processed->width} * processed->height * 3) {
    error = "camera RAW gave no RGB picture";
    return false;
  }
  return FromRgb(processed->data, processed->width, processed->height, 48, image, error);
}

}  // namespace

bool DecodeRaw(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  Damage damage;
  std::unique_ptr<LibRaw> raw = Open(data, size, damage, error);
  return raw && Process(*raw, damage, false, image, error);
}

bool RawInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error) {
  Damage damage;
  std::unique_ptr<LibRaw> raw = Open(data, size, damage, error);
  if (!raw) return false;
  // The size a full decode gives, turned as the camera recorded.
  raw->imgdata.params.half_size = 0;
  if (raw->adjust_sizes_info_only() != LIBRAW_SUCCESS) {
    error = "cannot read camera RAW sizes";
    return false;
  }
  info.width = raw->imgdata.sizes.iwidth;
  info.height = raw->imgdata.sizes.iheight;
  info.bpp = 48;
  return CheckDimensions(info.width, info.height, error);
}

namespace {

bool Thumbnail(LibRaw* raw, const Damage& damage, int minWidth, int minHeight, CImage& image, std::string& error) {
  const int orientation = OrientationOfFlip(raw->imgdata.sizes.flip);
  if (raw->unpack_thumb() == LIBRAW_SUCCESS) {
    const libraw_thumbnail_t& t = raw->imgdata.thumbnail;
    const bool swapped = orientation >= 5 && orientation <= 8;
    const int boxWidth = swapped ? minHeight : minWidth;
    const int boxHeight = swapped ? minWidth : minHeight;
    std::string thumbError;
    if (t.tformat == LIBRAW_THUMBNAIL_JPEG && t.thumb != nullptr && t.tlength > 0 &&
        DecodeJpegForThumbnail(reinterpret_cast<const uint8_t*>(t.thumb), t.tlength, boxWidth, boxHeight, image,
                               thumbError)) {
      return image.ApplyOrientation(orientation);
    }
    if (t.tformat == LIBRAW_THUMBNAIL_BITMAP && t.tcolors == 3 && t.thumb != nullptr &&
        std::size_t{t.tlength} >= std::size_t{t.twidth} * t.theight * 3 &&
        FromRgb(reinterpret_cast<const uint8_t*>(t.thumb), t.twidth, t.theight, 24, image, thumbError)) {
      return image.ApplyOrientation(orientation);
    }
  }
  // No usable preview: the sensor's pixels binned two by two, not demosaiced.
  return Process(*raw, damage, true, image, error);
}

}  // namespace

bool DecodeRawThumbnail(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& image,
                        std::string& error) {
  Damage damage;
  std::unique_ptr<LibRaw> raw = Open(data, size, damage, error);
  return raw && Thumbnail(raw.get(), damage, minWidth, minHeight, image, error);
}

bool DecodeRawThumbnailFd(int fd, int minWidth, int minHeight, CImage& image, std::string& error) {
  // LibRaw reads only the headers and the preview through the descriptor's own file (the
  // caller checked it is a regular one), not the whole RAW of tens of megabytes.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  Damage damage;
  std::unique_ptr<LibRaw> raw = OpenWith([&](LibRaw& r) { return r.open_file(self.c_str()); }, damage, error);
  return raw && Thumbnail(raw.get(), damage, minWidth, minHeight, image, error);
}

bool CheckRawPixels(const uint8_t* data, std::size_t size, std::string& error) {
  Damage damage;
  std::unique_ptr<LibRaw> raw = Open(data, size, damage, error);
  if (!raw) return false;
  const int rc = raw->unpack();
  if (rc != LIBRAW_SUCCESS) {
    error = std::string("cannot decode camera RAW: ") + libraw_strerror(rc);
    return false;
  }
  if (damage.seen) {
    error = "camera RAW data is damaged or cut short";
    return false;
  }
  return true;
}

bool RawCameraRecord(const uint8_t* data, std::size_t size, ExifInfo& exif) {
  exif = ExifInfo{};
  std::string error;
  Damage damage;
  std::unique_ptr<LibRaw> raw = Open(data, size, damage, error);
  if (!raw) return false;
  const libraw_iparams_t& id = raw->imgdata.idata;
  const libraw_imgother_t& other = raw->imgdata.other;
  exif.cameraMake = std::string(id.make).substr(0, 31);
  exif.cameraModel = std::string(id.model).substr(0, 39);
  if (other.timestamp > 0) {
    // LibRaw read the camera's local time with mktime; localtime gives it back as stored.
    std::tm tm{};
    const std::time_t t = other.timestamp;
    if (localtime_r(&t, &tm) != nullptr) {
      char text[96];
      std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                    tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
      exif.dateTime.assign(text, std::min<std::size_t>(19, std::char_traits<char>::length(text)));
    }
  }
  exif.exposureTime = other.shutter > 0 ? other.shutter : 0;
  exif.apertureFNumber = other.aperture > 0 ? other.aperture : 0;
  exif.focalLength = other.focal_len > 0 ? other.focal_len : 0;
  exif.isoEquivalent = other.iso_speed > 0 && other.iso_speed < 1e9f ? static_cast<int>(other.iso_speed) : 0;
  exif.isExif = true;
  return true;
}

}  // namespace imagekit::codec
