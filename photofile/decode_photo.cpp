#include "photofile/decode_photo.h"

#include "photofile/file_names.h"
#include "photofile/path_text.h"
#include "platform/text/ascii_case.h"

namespace photofile {

int PhotoFormatOfPath(const std::string& path) {
  const std::string ext = textcase::LowerAscii(NameExtension(path));
  if (ext.empty()) return imagekit::kFormatNone;
  if (ext == "tdv") return imagekit::kFormatJpeg;
  return GetImageTypeFromExtension(ext);
}

namespace {

// The photo decoded by decode (the image's Load or Decode), made 24 bits, with its camera record.
template <typename DecodeInto>
DecodedPhoto Decoded(const std::string& path, DecodeInto decode) {
  DecodedPhoto photo;
  photo.path = path;
  const int format = PhotoFormatOfPath(path);
  if (format == imagekit::kFormatNone) {
    photo.error = "not a supported image file";
    return photo;
  }
  photo.knownType = true;
  if (!decode(photo.image, format)) {
    photo.error = photo.image.GetLastError().empty() ? "cannot be decoded" : photo.image.GetLastError();
    photo.image.Destroy();
    return photo;
  }
  photo.decoded = true;
  photo.image.ConvertTo24();
  // The decoder has already read the camera record of a JPEG (or of a HEIF, WebP or RAW
  // photo) from the same bytes.
  if (photo.image.GetType() == imagekit::kFormatJpeg || imagekit::IsReadOnlyPhotoFormat(photo.image.GetType())) {
    photo.exif = photo.image.Exif();
    photo.hasExif = true;
  } else if (textcase::LowerAscii(NameExtension(path)) == "tdv") {
    imagekit::ReadExif(path, photo.exif);
    photo.hasExif = true;
  }
  return photo;
}

}  // namespace

DecodedPhoto DecodePhotoFile(const std::string& path) {
  return Decoded(path, [&](imagekit::CImage& image, int format) { return image.Load(path, format); });
}

DecodedPhoto DecodePhotoBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return Decoded(path, [&](imagekit::CImage& image, int format) {
    return image.Decode(bytes.data(), bytes.size(), format);
  });
}

}  // namespace photofile
