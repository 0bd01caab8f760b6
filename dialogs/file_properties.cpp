#include <algorithm>
#include <cctype>

#include "dialogs/file_properties.h"
#include "engine/file_names.h"
#include "platform/imagekit/image.h"

namespace dialogs {

bool ReadFileProperties(const std::string& path, FileProperties& props, std::string& error) {
  props = FileProperties{};
  std::string extension = engine::GetFileExtension(path);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension.empty()) {
    error = "no file extension, not an image file";
    return false;
  }
  const bool photoMessage = extension == "tdv";
  const int type = photoMessage ? imagekit::kFormatJpeg : engine::GetImageTypeFromExtension(extension);
  if (type == imagekit::kFormatNone) {
    error = "." + extension + " is not an image file type";
    return false;
  }

  imagekit::CImage image;
  if (!image.Load(path, type)) {
    error = image.GetLastError().empty() ? "cannot read image" : image.GetLastError();
    return false;
  }
  props.bitsPerPixel = image.GetBpp();
  image.ConvertTo24();
  props.width = image.GetWidth();
  props.height = image.GetHeight();

  // The camera record is read for what the name says is a JPEG, whatever the content.
  if (photoMessage || type == imagekit::kFormatJpeg) {
    imagekit::ExifInfo exif;
    imagekit::ReadExif(path, exif);
    ApplyExif(exif, props);
  }
  props.fileName = engine::GetFileNameFromPath(path);
  return true;
}

}  // namespace dialogs
