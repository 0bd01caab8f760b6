// HEIF and AVIF through libheif, opened on first use. The file is parsed from memory without a copy; every
// image is checked against the kit's size limits before anything is decoded.
#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "platform/imagekit/codec_pvt.h"
#include "platform/imagekit/photo_codecs_pvt.h"
#include "platform/lazylib/lazy_library.h"

namespace imagekit::codec {
namespace {

// Lists every libheif function the codec calls. Each entry becomes a typed pointer in HeifApi and
// a lookup in LoadHeif, so a new call needs only one line here.
#define TANDREL_HEIF_FUNCTIONS(X) \
  X(heif_context_alloc) \
  X(heif_context_free) \
  X(heif_context_get_primary_image_handle) \
  X(heif_context_read_from_memory_without_copy) \
  X(heif_context_set_maximum_image_size_limit) \
  X(heif_decode_image) \
  X(heif_decoding_options_alloc) \
  X(heif_decoding_options_free) \
  X(heif_image_get_height) \
  X(heif_image_get_plane_readonly) \
  X(heif_image_get_width) \
  X(heif_image_handle_get_height) \
  X(heif_image_handle_get_list_of_metadata_block_IDs) \
  X(heif_image_handle_get_list_of_thumbnail_IDs) \
  X(heif_image_handle_get_luma_bits_per_pixel) \
  X(heif_image_handle_get_metadata) \
  X(heif_image_handle_get_metadata_size) \
  X(heif_image_handle_get_number_of_thumbnails) \
  X(heif_image_handle_get_thumbnail) \
  X(heif_image_handle_get_width) \
  X(heif_image_handle_has_alpha_channel) \
  X(heif_image_handle_release) \
  X(heif_image_release) \
  X(heif_init)

// libheif's functions, bound when the first HEIF or AVIF file is met.
struct HeifApi {
// Each slot has the type of the declared libheif function, so a mismatched call fails to compile
// rather than at run time; null until bound.
#define TANDREL_HEIF_SLOT(name) decltype(&::name) name = nullptr;
  TANDREL_HEIF_FUNCTIONS(TANDREL_HEIF_SLOT)
#undef TANDREL_HEIF_SLOT
};

// Shared process-wide state, written only inside the call_once in LoadHeif. std::call_once makes
// those writes visible to every thread that returns from it, so later reads need no lock.
HeifApi heifApi;
bool heifLoaded = false;
// Why the library could not be used; kept so that every later caller reports the same reason.
std::string heifFailure;

// Opens and initialises libheif once; false with the reason when it cannot be used.
bool LoadHeif(std::string& error) {
  // The attempt runs once per process: a failed load is not retried, so a library installed
  // afterwards is seen only after a restart.
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = lazylib::OpenLibrary(TANDREL_LIBHEIF_SONAME, heifFailure);
    if (library == nullptr) return;
#define TANDREL_HEIF_BIND(name) \
  if (!lazylib::BindFunction(library, #name, heifApi.name, heifFailure)) return;
    // Binds in list order and stops at the first missing function, leaving heifLoaded false. Slots
    // bound before it are never reached, because Heif() is only used after success.
    TANDREL_HEIF_FUNCTIONS(TANDREL_HEIF_BIND)
#undef TANDREL_HEIF_BIND
    heifApi.heif_init(nullptr);
    // Set last, so true means every slot is bound and the library initialised.
    heifLoaded = true;
  });
  if (!heifLoaded) error = "cannot read HEIF files: " + heifFailure;
  return heifLoaded;
}

// Only called once LoadHeif succeeded (every handle comes from a loaded library).
const HeifApi& Heif() { return heifApi; }

// unique_ptr deleters that free through the bound library. unique_ptr skips them for null, so an
// empty holder never calls into libheif.
struct ContextFree {
  void operator()(heif_context* c) const { Heif().heif_context_free(c); }
};
struct HandleFree {
  void operator()(heif_image_handle* h) const { Heif().heif_image_handle_release(h); }
};
struct ImageFree {
  void operator()(heif_image* i) const { Heif().heif_image_release(i); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* o) const { Heif().heif_decoding_options_free(o); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;

// True means the call failed; error becomes "what: message". A message such as "bad box\n" gives
// "what: bad box".
bool Failed(const heif_error& e, std::string& error, const char* what) {
  if (e.code == heif_error_Ok) return false;
  error = std::string(what) + ": " + (e.message != nullptr ? e.message : "libheif error");
  // One line: libheif ends some messages with a line break.
  for (char& c : error) {
    // Control characters, tabs included, become spaces, and trailing spaces are then trimmed.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  while (!error.empty() && error.back() == ' ') error.pop_back();
  return true;
}

// The primary image of the file, its size checked.
bool OpenPrimary(const uint8_t* data, std::size_t size, Context& context, Handle& primary, std::string& error) {
  // Null or empty data fails before LoadHeif, so probing an empty file never opens the library.
  if (data == nullptr || size == 0) {
    error = "empty file";
    return false;
  }
  if (!LoadHeif(error)) return false;
  context.reset(Heif().heif_context_alloc());
  if (!context) {
    error = "out of memory";
    return false;
  }
  // libheif refuses larger images itself, before it allocates for them.
  Heif().heif_context_set_maximum_image_size_limit(context.get(), kMaxSide + 1);
  // Without a copy, the context reads straight from data, so data must outlive the context. Every
  // caller keeps both within one function call.
  if (Failed(Heif().heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr), error,
             "cannot read HEIF file"))
    return false;
  heif_image_handle* handle = nullptr;
  if (Failed(Heif().heif_context_get_primary_image_handle(context.get(), &handle), error, "no primary image")) return false;
  // Owned at once so it is released on every path. Callers declare primary after context, so the
  // handle is destroyed before its context.
  primary.reset(handle);
  // Applies kMaxSide to each side and MaxPixels to the product, and rejects zero or negative
  // sides.
  return CheckDimensions(Heif().heif_image_handle_get_width(handle), Heif().heif_image_handle_get_height(handle), error);
}

// Decodes one image item (transformations applied) into 24-bit pixels and an alpha plane.
bool DecodeHandle(heif_image_handle* handle, CImage& image, std::string& error) {
  // Checked again because thumbnail handles reach this function without passing through
  // OpenPrimary.
  const int width = Heif().heif_image_handle_get_width(handle);
  const int height = Heif().heif_image_handle_get_height(handle);
  if (!CheckDimensions(width, height, error)) return false;
  const bool alpha = Heif().heif_image_handle_has_alpha_channel(handle) != 0;
  std::unique_ptr<heif_decoding_options, OptionsFree> options(Heif().heif_decoding_options_alloc());
  if (!options) {
    error = "out of memory";
    return false;
  }
  // Images deeper than 8 bits are delivered as one byte per sample, so the loop below reads bytes.
  // The bpp reported for them still says 48 or 64.
  options->convert_hdr_to_8bit = 1;
  heif_image* decoded = nullptr;
  if (Failed(Heif().heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()),
             error, "cannot decode HEIF image"))
    return false;
  std::unique_ptr<heif_image, ImageFree> owner(decoded);
  // The loop is bounded by the decoded plane's own size, not the handle's, so it never reads past
  // what libheif returned.
  const int w = Heif().heif_image_get_width(decoded, heif_channel_interleaved);
  const int h = Heif().heif_image_get_height(decoded, heif_channel_interleaved);
  int stride = 0;
  const uint8_t* plane = Heif().heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  // CheckDimensions sets its own message; the generic one covers a missing plane or a zero size.
  if (plane == nullptr || w <= 0 || h <= 0 || !CheckDimensions(w, h, error)) {
    if (error.empty()) error = "HEIF image has no pixels";
    return false;
  }
  const int luma = Heif().heif_image_handle_get_luma_bits_per_pixel(handle);
  // For example, 10-bit luma with alpha gives 48 + 16 = 64, and 8-bit without alpha gives 24. Only
  // the reported depth changes; the pixels are 24-bit either way.
  const int bpp = (luma > 8 ? 48 : 24) + (alpha ? (luma > 8 ? 16 : 8) : 0);
  // Uninitialised pixels are fine because the loop writes every pixel of every row. Destroy drops
  // the pixels when only the alpha allocation failed. Dimensions were checked already, so memory
  // is the remaining cause.
  if (!image.CreateUninitialized(w, h, bpp) || (alpha && !image.AlphaCreate())) {
    image.Destroy();
    error = "out of memory";
    return false;
  }
  const int step = alpha ? 4 : 3;
  for (int y = 0; y < h; ++y) {
    // Rows lie stride bytes apart, which may exceed w * step. The size_t product keeps a large
    // offset from overflowing int.
    const uint8_t* src = plane + static_cast<std::size_t>(y) * stride;
    uint8_t* dst = image.Row(y);
    uint8_t* a = alpha ? image.AlphaRow(y) : nullptr;
    for (int x = 0; x < w; ++x, src += step, dst += 3) {
      // libheif's R, G, B order is reversed into the kit's B, G, R; with alpha, the fourth byte
      // goes to the alpha plane.
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      if (a != nullptr) a[x] = src[3];
    }
  }
  return true;
}

// Whether the file turns or mirrors an image (an irot or imir property box, 9 bytes each,
// in the top-level meta box). libheif 1.15 turns thumbnail items wrongly (their content
// shifts), so a turned photo's thumbnail is taken from the primary image instead.
bool HasTransformProperty(const uint8_t* data, std::size_t size) {
  // Walks top-level boxes, each a 32-bit big-endian size followed by a 4-byte type. Size 1 means a
  // 64-bit size follows the type; size 0 means the box runs to the end of the data.
  std::size_t at = 0;
  while (at + 8 <= size) {
    std::size_t boxSize = (std::size_t{data[at]} << 24) | (std::size_t{data[at + 1]} << 16) |
                          (std::size_t{data[at + 2]} << 8) | data[at + 3];
    // When size is 1 but fewer than 16 bytes remain, boxSize stays 1 and is refused as malformed
    // below.
    if (boxSize == 1 && at + 16 <= size) {
      boxSize = 0;
      for (int i = 0; i < 8; ++i) boxSize = (boxSize << 8) | data[at + 8 + static_cast<std::size_t>(i)];
    } else if (boxSize == 0) {
      boxSize = size - at;
    }
    if (boxSize < 8 || boxSize > size - at) return true;  // malformed: trust no thumbnail
    if (std::memcmp(data + at + 4, "meta", 4) == 0) {
      static constexpr uint8_t kNine[] = {0, 0, 0, 9};
      // A byte scan, not a box parse: it looks for 00 00 00 09 followed by "irot" or "imir". A
      // chance match elsewhere only means the primary image is used. p + 8 <= end keeps all 8
      // compared bytes inside the box.
      for (std::size_t p = at + 8; p + 8 <= at + boxSize; ++p) {
        if (std::memcmp(data + p, kNine, 4) == 0 &&
            (std::memcmp(data + p + 4, "irot", 4) == 0 || std::memcmp(data + p + 4, "imir", 4) == 0))
          return true;
      }
      // Only the first meta box is examined.
      return false;
    }
    // boxSize <= size - at was checked, so this never passes the end.
    at += boxSize;
  }
  return false;
}

}  // namespace

bool DecodeHeif(const uint8_t* data, std::size_t size, CImage& image, std::string& error) {
  Context context;
  Handle primary;
  return OpenPrimary(data, size, context, primary, error) && DecodeHandle(primary.get(), image, error);
}

// Reports size and depth without decoding; bpp is derived exactly as DecodeHandle derives it.
bool HeifInfo(const uint8_t* data, std::size_t size, ImageInfo& info, std::string& error) {
  Context context;
  Handle primary;
  if (!OpenPrimary(data, size, context, primary, error)) return false;
  info.width = Heif().heif_image_handle_get_width(primary.get());
  info.height = Heif().heif_image_handle_get_height(primary.get());
  const int luma = Heif().heif_image_handle_get_luma_bits_per_pixel(primary.get());
  const bool alpha = Heif().heif_image_handle_has_alpha_channel(primary.get()) != 0;
  info.bpp = (luma > 8 ? 48 : 24) + (alpha ? (luma > 8 ? 16 : 8) : 0);
  return true;
}

bool DecodeHeifThumbnail(const uint8_t* data, std::size_t size, int minWidth, int minHeight, CImage& image,
                         std::string& error) {
  Context context;
  Handle primary;
  if (!OpenPrimary(data, size, context, primary, error)) return false;
  // The smallest stored thumbnail that still covers the box (sizes as shown, turned).
  const int count =
      HasTransformProperty(data, size) ? 0 : Heif().heif_image_handle_get_number_of_thumbnails(primary.get());
  Handle best;
  // More than 64 listed thumbnails, or none, skips the search and decodes the primary image.
  if (count > 0 && count <= 64) {
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    // Fewer IDs than count may be filled; only those filled are read.
    const int listed = Heif().heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), ids.data(), count);
    for (int i = 0; i < listed; ++i) {
      heif_image_handle* thumb = nullptr;
      if (Heif().heif_image_handle_get_thumbnail(primary.get(), ids[static_cast<std::size_t>(i)], &thumb).code !=
          heif_error_Ok)
        continue;
      // A candidate that is not chosen is released at the end of the iteration. Moving one into
      // best releases the previous best.
      Handle candidate(thumb);
      const int w = Heif().heif_image_handle_get_width(thumb);
      const int h = Heif().heif_image_handle_get_height(thumb);
      // For a 160 x 120 box, thumbnails of 320 x 240 and 1280 x 960 both cover it; 320 x 240 wins
      // (76800 < 1228800). A 150 x 200 one is skipped for its width. On equal areas the first
      // found stays.
      if (w < minWidth || h < minHeight) continue;
      if (!best || static_cast<long long>(w) * h <
                       static_cast<long long>(Heif().heif_image_handle_get_width(best.get())) *
                           Heif().heif_image_handle_get_height(best.get()))
        best = std::move(candidate);
    }
  }
  // A damaged thumbnail leaves the photo to speak for itself.
  if (best && DecodeHandle(best.get(), image, error)) return true;
  // Drops the failed thumbnail's message so only the primary decode's result is reported.
  error.clear();
  return DecodeHandle(primary.get(), image, error);
}

bool HeifExifBlock(const uint8_t* data, std::size_t size, std::vector<uint8_t>& tiff) {
  // Cleared first, so every failure before the copy leaves tiff empty.
  tiff.clear();
  Context context;
  Handle primary;
  std::string error;
  if (!OpenPrimary(data, size, context, primary, error)) return false;
  heif_item_id id = 0;
  // Only the first "Exif" metadata block is taken.
  if (Heif().heif_image_handle_get_list_of_metadata_block_IDs(primary.get(), "Exif", &id, 1) < 1) return false;
  const std::size_t blockSize = Heif().heif_image_handle_get_metadata_size(primary.get(), id);
  // The block starts with a 4-byte offset to the TIFF header; it is never larger than the file.
  if (blockSize < 4 + 8 || blockSize > size) return false;
  std::vector<uint8_t> block(blockSize);
  if (Heif().heif_image_handle_get_metadata(primary.get(), id, block.data()).code != heif_error_Ok) return false;
  const uint32_t skip = (uint32_t{block[0]} << 24) | (uint32_t{block[1]} << 16) | (uint32_t{block[2]} << 8) | block[3];
  // The TIFF part must keep at least 8 bytes. For a 100-byte block, skip may be up to 88; 89 would
  // leave only 7.
  if (skip > blockSize - 4 - 8) return false;
  tiff.assign(block.begin() + 4 + skip, block.end());
  // Some writers keep JPEG's "Exif\0\0" before the TIFF header.
  if (tiff.size() > 6 && std::memcmp(tiff.data(), "Exif\0\0", 6) == 0) tiff.erase(tiff.begin(), tiff.begin() + 6);
  // A result of fewer than 8 bytes cannot hold a TIFF header; tiff keeps those bytes, but false is
  // returned.
  return tiff.size() >= 8;
}

// Puts JPEG's APP1 "Exif\0\0" prefix before a TIFF block; an empty tiff yields just the six prefix
// bytes.
std::vector<uint8_t> ExifApp1FromTiff(const std::vector<uint8_t>& tiff) {
  static constexpr uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  std::vector<uint8_t> app1(sizeof kHeader + tiff.size());
  std::memcpy(app1.data(), kHeader, sizeof kHeader);
  if (!tiff.empty()) std::memcpy(app1.data() + sizeof kHeader, tiff.data(), tiff.size());
  return app1;
}

}  // namespace imagekit::codec
