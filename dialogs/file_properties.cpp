#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "dialogs/file_properties.h"
#include "photofile/file_names.h"
#include "platform/imagekit/image.h"
#include "platform/imagekit/image_info.h"
#include "platform/text/ascii_case.h"

namespace dialogs {

bool ReadFileProperties(const std::string& path, FileProperties& props, std::string& error) {
  props = FileProperties{};
  const std::string extension = textcase::LowerAscii(photofile::GetFileExtension(path));
  if (extension.empty()) {
    error = "no file extension, not an image file";
    return false;
  }
  const bool photoMessage = extension == "tdv";
  const int type = photoMessage ? imagekit::kFormatJpeg : photofile::GetImageTypeFromExtension(extension);
  if (type == imagekit::kFormatNone) {
    error = "." + extension + " is not an image file type";
    return false;
  }

  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return false;
  }
  props.fileSize = static_cast<unsigned long long>(st.st_size);

  // Pixels that do not decode (a damaged or cut file) leave the size fields at 0; the
  // name, the size on disk and the camera record are still shown. The size and depth come
  // from the header and the pixels are checked band by band, so a small file declaring a
  // huge picture costs no more than its bytes.
  std::vector<uint8_t> bytes;
  imagekit::ImageInfo info;
  if (imagekit::ReadFileBytes(path, bytes, &error) &&
      imagekit::ReadImageInfo(bytes.data(), bytes.size(), type, info, error) &&
      imagekit::CheckImagePixels(bytes.data(), bytes.size(), type, error)) {
    props.pixelsRead = true;
    props.bitsPerPixel = info.bpp;
    props.width = info.width;
    props.height = info.height;
  } else if (error.empty()) {
    error = "cannot read image";
  }

  // The camera record is read for what the name says is a JPEG, whatever the content,
  // and for the photo formats that carry one (HEIF, AVIF, WebP, camera RAW).
  if (photoMessage || type == imagekit::kFormatJpeg) {
    imagekit::ExifInfo exif;
    imagekit::ReadExif(path, exif);
    ApplyExif(exif, props);
  } else if (imagekit::IsReadOnlyPhotoFormat(type)) {
    imagekit::ExifInfo exif;
    if (!bytes.empty() || imagekit::ReadFileBytes(path, bytes)) {
      imagekit::ReadExifFromMemoryAs(bytes.data(), bytes.size(), type, exif);
    }
    ApplyExif(exif, props);
  }
  props.fileName = photofile::GetFileNameFromPath(path);
  return true;
}

}  // namespace dialogs
