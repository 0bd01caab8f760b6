// Camera RAW through LibRaw (thread-safe build, its C interface, opened on first use).
// Thumbnails come from a preview the camera embedded; a full demosaic happens only for a
// full decode.
#include <libraw/libraw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/photo_codecs_pvt.h"
#include "platform/imagekit/raw_previews.h"
#include "platform/lazylib/lazy_library.h"

namespace imagekit::codec {
namespace {

// Each name in this list is expanded twice, once into a typed slot of RawApi and once into a bind
// step in LoadRaw, so adding a LibRaw function here both declares and binds it.
#define TANDREL_LIBRAW_FUNCTIONS(X) \
  X(libraw_init) \
  X(libraw_close) \
  X(libraw_open_buffer) \
  X(libraw_open_file) \
  X(libraw_unpack) \
  X(libraw_unpack_thumb) \
  X(libraw_dcraw_process) \
  X(libraw_dcraw_make_mem_image) \
  X(libraw_dcraw_clear_mem) \
  X(libraw_adjust_sizes_info_only) \
  X(libraw_set_dataerror_handler) \
  X(libraw_set_memerror_handler) \
  X(libraw_strerror)

// LibRaw's functions, bound when the first RAW file is met.
struct RawApi {
// Every slot has the exact pointer type of the LibRaw function of the same name, so calls through
// rawApi are type-checked like direct calls; it stays null until bound.
#define TANDREL_LIBRAW_SLOT(name) decltype(&::name) name = nullptr;
  TANDREL_LIBRAW_FUNCTIONS(TANDREL_LIBRAW_SLOT)
#undef TANDREL_LIBRAW_SLOT
};

// Written only inside the call_once in LoadRaw; call_once orders those writes before any later
// caller reads them.
RawApi rawApi;
bool rawLoaded = false;
std::string rawFailure;

// The library is opened and bound at most once per process. A failure is kept: later calls repeat
// the same message without trying again.
bool LoadRaw(std::string& error) {
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = lazylib::OpenLibrary(TANDREL_LIBRAW_SONAME, rawFailure);
    if (library == nullptr) return;
// The first function that fails to bind ends the lambda early, leaving rawLoaded false and
// rawFailure holding what the binder reported.
#define TANDREL_LIBRAW_BIND(name) \
  if (!lazylib::BindFunction(library, #name, rawApi.name, rawFailure)) return;
    TANDREL_LIBRAW_FUNCTIONS(TANDREL_LIBRAW_BIND)
#undef TANDREL_LIBRAW_BIND
    rawLoaded = true;
  });
  // error is written only on failure, with the reason recorded on the first attempt.
  if (!rawLoaded) error = "cannot read camera RAW files: " + rawFailure;
  return rawLoaded;
}

// Only called once LoadRaw succeeded.
const RawApi& Raw() { return rawApi; }

// Safe to call Raw() here because a RawData is only ever built after LoadRaw succeeded.
struct RawClose {
  void operator()(libraw_data_t* raw) const { Raw().libraw_close(raw); }
};
using RawData = std::unique_ptr<libraw_data_t, RawClose>;

// LibRaw reports a cut or damaged file here (and goes on with zeros); the decode then fails.
struct Damage {
  // Set by OnDataError during open or unpack; Process and CheckRawPixels turn it into a failure
  // even when LibRaw itself returned success.
  bool seen = false;
};
// The untyped pointer is the Damage given at registration. Every caller declares its Damage before
// its RawData, so the handle is closed before the Damage it points at goes away.
void OnDataError(void* damage, const char*, const int) { static_cast<Damage*>(damage)->seen = true; }
// Memory messages are dropped; running out still shows as a failing return code.
void QuietMemory(void*, const char*, const char*) {}

// LibRaw's flip (0, 3, 5, 6 and the mirrored 1, 2, 4, 7) as an EXIF Orientation.
int OrientationOfFlip(int flip) {
  // Any value not listed, 0 included, gives 1 (upright); for example flip 5 gives EXIF 8 and flip
  // 3, the half turn, stays 3.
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
RawData OpenWith(OpenFn open, Damage& damage, std::string& error) {
  // Handlers are set before open so that damage met while opening is recorded too; any early
  // return closes the handle through RawData.
  if (!LoadRaw(error)) return nullptr;
  RawData raw(Raw().libraw_init(LIBRAW_OPTIONS_NONE));
  if (!raw) {
    error = "out of memory";
    return nullptr;
  }
  Raw().libraw_set_dataerror_handler(raw.get(), OnDataError, &damage);
  Raw().libraw_set_memerror_handler(raw.get(), QuietMemory, nullptr);
  const int rc = open(raw.get());
  if (rc != LIBRAW_SUCCESS) {
    error = std::string("not a readable camera RAW file: ") + Raw().libraw_strerror(rc);
    return nullptr;
  }
  // Both the full sensor frame and the visible area must pass the size check.
  const libraw_image_sizes_t& s = raw->sizes;
  if (!CheckDimensions(s.raw_width, s.raw_height, error) || !CheckDimensions(s.width, s.height, error)) {
    return nullptr;
  }
  return raw;
}

// A LibRaw opened on the data. The data must outlive it.
RawData Open(const uint8_t* data, std::size_t size, Damage& damage, std::string& error) {
  // Null or empty input is refused before LibRaw is even loaded.
  if (data == nullptr || size == 0) {
    error = "empty file";
    return nullptr;
  }
  // The lambda captures data and size by reference; it is used only during this call.
  return OpenWith(
      [&](libraw_data_t* raw) { return Raw().libraw_open_buffer(raw, const_cast<uint8_t*>(data), size); }, damage,
      error);
}

// Reads packed rows of width times 3 bytes with no padding and swaps R and B; for example R,G,B =
// 10,20,30 is stored as 30,20,10. bpp is only what the image records (48 for a full decode, 24 for
// a bitmap thumbnail); each pixel is 3 bytes either way.
bool FromRgb(const uint8_t* rgb, int width, int height, int bpp, CImage& image, std::string& error) {
  if (!CheckDimensions(width, height, error)) return false;
  if (!image.CreateUninitialized(width, height, bpp)) {
    error = "out of memory";
    return false;
  }
  for (int y = 0; y < height; ++y) {
    // The offset is computed in size_t, not int.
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
bool Process(libraw_data_t* raw, const Damage& damage, bool halfSize, CImage& image, std::string& error) {
  // These parameters must be set before unpack and dcraw_process, which read them.
  raw->params.output_bps = 8;
  raw->params.use_camera_wb = 1;
  raw->params.half_size = halfSize ? 1 : 0;
  int rc = Raw().libraw_unpack(raw);
  // A successful unpack with damage reported is treated as a data error, so a cut file is refused
  // rather than decoded with zeros.
  if (rc == LIBRAW_SUCCESS && damage.seen) rc = LIBRAW_DATA_ERROR;
  if (rc == LIBRAW_SUCCESS) rc = Raw().libraw_dcraw_process(raw);
  if (rc != LIBRAW_SUCCESS) {
    error = std::string("cannot decode camera RAW: ") + Raw().libraw_strerror(rc);
    return false;
  }
  libraw_processed_image_t* processed = Raw().libraw_dcraw_make_mem_image(raw, &rc);
  if (processed == nullptr) {
    error = std::string("cannot decode camera RAW: ") + Raw().libraw_strerror(rc);
    return false;
  }
  // Frees the processed picture with LibRaw's own call on every return path, including a FromRgb
  // failure.
  std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> owner(
      processed, Raw().libraw_dcraw_clear_mem);
  // FromRgb reads width times height times 3 bytes, so the size is checked first; a 6000 x 4000
  // result needs 72,000,000 bytes.
  if (processed->type != LIBRAW_IMAGE_BITMAP || processed->colors != 3 || processed->bits != 8 ||
      processed->data_size < std::size_t{processed->width} * processed->height * 3) {
    error = "camera RAW gave no RGB picture";
    return false;
  }
  return FromRgb(processed->data, processed->width, processed->height, 48, image, error);
}

}  // namespace

// A full-size demosaic; when Open fails its error is already set.
bool DecodeRaw(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  Damage damage;
  RawData raw = Open(data, size, damage, error);
  return raw && Process(raw.get(), damage, false, image, error);
}

// Computes sizes without unpacking; half_size is forced to 0 so the reported size is the one
// DecodeRaw gives, and bpp 48 matches what DecodeRaw records.
bool RawInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error) {
  Damage damage;
  RawData raw = Open(data, size, damage, error);
  if (!raw) return false;
  // The size a full decode gives, turned as the camera recorded.
  raw->params.half_size = 0;
  if (Raw().libraw_adjust_sizes_info_only(raw.get()) != LIBRAW_SUCCESS) {
    error = "cannot read camera RAW sizes";
    return false;
  }
  info.width = raw->sizes.iwidth;
  info.height = raw->sizes.iheight;
  info.bpp = 48;
  return CheckDimensions(info.width, info.height, error);
}

namespace {

// The box as stored: a camera that recorded a quarter turn stores its pictures across.
void StoredBox(int orientation, int& minWidth, int& minHeight) {
  // EXIF orientations 5 to 8 swap the axes: a 320 x 240 box with orientation 6 becomes 240 x 320
  // for the stored picture. The arguments here are the caller's copies.
  if (orientation >= 5 && orientation <= 8) std::swap(minWidth, minHeight);
}

// The smallest embedded picture that covers the box, turned upright.
bool FromEmbedded(const ReadAt& read, const RawLayout& layout, int photoWidth, int photoHeight, int orientation,
                  int minWidth, int minHeight, CImage& image) {
  // minWidth and minHeight are by-value copies, so the caller's box is left unswapped. The error
  // is discarded: a failure only sends the caller to its next source.
  StoredBox(orientation, minWidth, minHeight);
  const EmbeddedPicture* picture = SmallestCovering(layout, photoWidth, photoHeight, minWidth, minHeight);
  std::string error;
  return picture != nullptr && DecodeEmbeddedPicture(read, *picture, minWidth, minHeight, image, error) &&
         image.ApplyOrientation(orientation);
}

bool Thumbnail(libraw_data_t* raw, const Damage& damage, const ReadAt& read, const RawLayout* layout, int minWidth,
               int minHeight, CImage& image, std::string& error) {
  // Sources are tried from cheapest to dearest: embedded pictures located by the TIFF layout, then
  // LibRaw's thumbnail as JPEG, then as a bitmap, then a half-size decode.
  const int orientation = OrientationOfFlip(raw->sizes.flip);
  if (layout != nullptr &&
      FromEmbedded(read, *layout, raw->sizes.width, raw->sizes.height, orientation, minWidth, minHeight, image))
    return true;
  if (Raw().libraw_unpack_thumb(raw) == LIBRAW_SUCCESS) {
    const libraw_thumbnail_t& t = raw->thumbnail;
    // A swapped copy of the box, as FromEmbedded makes its own.
    int boxWidth = minWidth, boxHeight = minHeight;
    StoredBox(orientation, boxWidth, boxHeight);
    std::string thumbError;
    if (t.tformat == LIBRAW_THUMBNAIL_JPEG && t.thumb != nullptr && t.tlength > 0 &&
        DecodeJpegForThumbnail(reinterpret_cast<const uint8_t*>(t.thumb), t.tlength, boxWidth, boxHeight, image,
                               thumbError)) {
      return image.ApplyOrientation(orientation);
    }
    // A bitmap is taken only with 3 colours and at least twidth times theight times 3 bytes.
    if (t.tformat == LIBRAW_THUMBNAIL_BITMAP && t.tcolors == 3 && t.thumb != nullptr &&
        std::size_t{t.tlength} >= std::size_t{t.twidth} * t.theight * 3 &&
        FromRgb(reinterpret_cast<const uint8_t*>(t.thumb), t.twidth, t.theight, 24, image, thumbError)) {
      return image.ApplyOrientation(orientation);
    }
  }
  // No usable preview: the sensor's pixels binned two by two, not demosaiced.
  return Process(raw, damage, true, image, error);
}

// A DNG's own sizes and orientation are in its IFDs: its thumbnail needs no LibRaw.
bool DngThumbnail(const ReadAt& read, const RawLayout& layout, int minWidth, int minHeight, CImage& image) {
  // Only for DNG files with a plausible size; when it succeeds LibRaw is never opened, not even
  // loaded.
  std::string error;
  return layout.dng && CheckDimensions(layout.width, layout.height, error) &&
         FromEmbedded(read, layout, layout.width, layout.height, layout.orientation, minWidth, minHeight, image);
}

}  // namespace

bool DecodeRawThumbnail(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& image,
                        std::string& error) {
  // offset is checked against size before length is compared with size minus offset, so nothing
  // can overflow: size 100, offset 90, length 20 is refused since 20 exceeds 10.
  const ReadAt read = [&](uint64_t offset, std::size_t length, uint8_t* out) {
    if (data == nullptr || offset > size || length > size - offset) return false;
    std::copy(data + offset, data + offset + length, out);
    return true;
  };
  RawLayout layout;
  // The layout is handed on only when it was read; otherwise Thumbnail skips the embedded
  // pictures.
  const bool tiff = ReadRawLayout(read, size, layout);
  if (tiff && DngThumbnail(read, layout, minWidth, minHeight, image)) return true;
  Damage damage;
  RawData raw = Open(data, size, damage, error);
  return raw && Thumbnail(raw.get(), damage, read, tiff ? &layout : nullptr, minWidth, minHeight, image, error);
}

bool DecodeRawThumbnailFd(int fd, int minWidth, int minHeight, CImage& image, std::string& error) {
  struct stat st {};
  // pread and the path below both rely on a regular file.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return false;
  }
  const ReadAt read = [fd](uint64_t offset, std::size_t length, uint8_t* out) {
    std::size_t done = 0;
    while (done < length) {
      // EINTR is retried; an error or end of file before length bytes makes the read fail, and a
      // short read continues from offset plus done.
      const ssize_t n = pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  RawLayout layout;
  const bool tiff = ReadRawLayout(read, static_cast<uint64_t>(st.st_size), layout);
  if (tiff && DngThumbnail(read, layout, minWidth, minHeight, image)) return true;
  // LibRaw reads only the headers and the preview through the descriptor's own file (the
  // caller checked it is a regular one), not the whole RAW of tens of megabytes.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  Damage damage;
  // The path reopens the same file through the descriptor, so LibRaw reads only what it needs.
  RawData raw = OpenWith([&](libraw_data_t* r) { return Raw().libraw_open_file(r, self.c_str()); }, damage, error);
  return raw && Thumbnail(raw.get(), damage, read, tiff ? &layout : nullptr, minWidth, minHeight, image, error);
}

// Unpacks without demosaicing, telling a LibRaw failure apart from damage reported through the
// handler.
bool CheckRawPixels(const uint8_t* data, std::size_t size, std::string& error) {
  Damage damage;
  RawData raw = Open(data, size, damage, error);
  if (!raw) return false;
  const int rc = Raw().libraw_unpack(raw.get());
  if (rc != LIBRAW_SUCCESS) {
    error = std::string("cannot decode camera RAW: ") + Raw().libraw_strerror(rc);
    return false;
  }
  if (damage.seen) {
    error = "camera RAW data is damaged or cut short";
    return false;
  }
  return true;
}

bool RawCameraRecord(const uint8_t* data, std::size_t size, ExifInfo& exif) {
  // Reset first, so a file that will not open leaves only defaults.
  exif = ExifInfo{};
  std::string error;
  Damage damage;
  RawData raw = Open(data, size, damage, error);
  if (!raw) return false;
  const libraw_iparams_t& id = raw->idata;
  const libraw_imgother_t& other = raw->other;
  exif.cameraMake = std::string(id.make).substr(0, 31);
  exif.cameraModel = std::string(id.model).substr(0, 39);
  if (other.timestamp > 0) {
    // LibRaw read the camera's local time with mktime; localtime gives it back as stored.
    std::tm tm{};
    const std::time_t t = other.timestamp;
    if (localtime_r(&t, &tm) != nullptr) {
      // The buffer leaves room for out-of-range fields; only the first 19 characters, the width of
      // the usual form, are kept, so a five-digit year would be cut.
      char text[96];
      std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                    tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
      exif.dateTime.assign(text, std::min<std::size_t>(19, std::char_traits<char>::length(text)));
    }
  }
  // Zero or negative values become 0. The ISO bound keeps the cast to int in range.
  exif.exposureTime = other.shutter > 0 ? other.shutter : 0;
  exif.apertureFNumber = other.aperture > 0 ? other.aperture : 0;
  exif.focalLength = other.focal_len > 0 ? other.focal_len : 0;
  exif.isoEquivalent = other.iso_speed > 0 && other.iso_speed < 1e9f ? static_cast<int>(other.iso_speed) : 0;
  // Set once the file opened, even when every value read was zero.
  exif.isExif = true;
  return true;
}

}  // namespace imagekit::codec
