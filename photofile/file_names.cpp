/*
 * Pure text rules on paths and image file names: splitting at the later of "\" and "/", taking the
 * text after the last dot, and mapping extensions to the image kit's format numbers.
 * GetImageTypeFromExtension wants an extension that is already lower case and compares it exactly,
 * while ClassifyImageFileName folds case itself and matches only the end of the name. The
 * read-only helpers chain file name, extension, lower case and type to decide whether a photo may
 * be overwritten and how messages name its format.
 */
#include "photofile/file_names.h"
#include "platform/imagekit/image.h"
#include "platform/text/ascii_case.h"

namespace photofile {
namespace {

// Position of the later of the last "\" and "/", or npos.
std::size_t LastSeparator(std::string_view path) {
  const std::size_t back = path.rfind('\\');
  const std::size_t slash = path.rfind('/');
  if (back == std::string_view::npos) return slash;
  if (slash == std::string_view::npos) return back;
  return back > slash ? back : slash;
}

// Compares the tail of name with a lower-case ASCII suffix, ignoring case.
bool EndsWithNoCase(std::string_view name, std::string_view lowerSuffix) {
  // A suffix longer than the name can never match, and this check also keeps the substr below in
  // range.
  if (name.size() < lowerSuffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - lowerSuffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    // Only ASCII letters fold, whatever the locale; other bytes compare as they are.
    if (textcase::LowerAsciiChar(tail[i]) != lowerSuffix[i]) return false;
  }
  return true;
}

}  // namespace

std::string GetFileExtension(std::string_view path) {
  if (path.size() > kMaxHelperPathLength) return {};
  // rfind looks past separators, so "a.b/photo" yields "b/photo", while a leading dot, as in
  // ".profile", gives no extension.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(path.substr(dot + 1));
}

std::string GetPathWithoutExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return {};
  return std::string(path.substr(0, dot));
}

std::string GetFileNameFromPath(std::string_view path) {
  if (path.size() > kMaxHelperPathLength) return {};
  if (path.find('.') == std::string_view::npos) return std::string(path);
  const std::size_t sep = LastSeparator(path);
  if (sep == std::string_view::npos) return std::string(path);
  return std::string(path.substr(sep + 1));
}

std::string GetFolderFromPath(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  if (sep == std::string_view::npos) return std::string(path);
  return std::string(path.substr(0, sep));
}

int GetImageTypeFromExtension(std::string_view ext) {
  if (ext == "bmp") return 1;
  if (ext == "jpg" || ext == "jpeg") return 3;
  if (ext == "gif") return 2;
  if (ext == "png") return 4;
  if (ext == "tiff" || ext == "tif") return 6;
  if (ext == "heic" || ext == "heif") return imagekit::kFormatHeif;
  if (ext == "avif") return imagekit::kFormatAvif;
  if (ext == "webp") return imagekit::kFormatWebp;
  for (const std::string_view raw : kRawExtensions) {
    if (ext == raw) return imagekit::kFormatRaw;
  }
  return 0;
}

int ClassifyImageFileName(std::string_view name) {
  // Only the tail of the name is tested, so "photo.JPG" and even "xjpg" give 3, and a name ending
  // in "tdv" counts as JPEG.
  if (EndsWithNoCase(name, "jpg") || EndsWithNoCase(name, "tdv") || EndsWithNoCase(name, "jpeg")) return 3;
  if (EndsWithNoCase(name, "tif") || EndsWithNoCase(name, "tiff")) return 6;
  if (EndsWithNoCase(name, "bmp")) return 1;
  if (EndsWithNoCase(name, "gif")) return 2;
  if (EndsWithNoCase(name, "png")) return 4;
  if (EndsWithNoCase(name, "heic") || EndsWithNoCase(name, "heif")) return imagekit::kFormatHeif;
  if (EndsWithNoCase(name, "avif")) return imagekit::kFormatAvif;
  if (EndsWithNoCase(name, "webp")) return imagekit::kFormatWebp;
  for (const std::string_view raw : kRawExtensions) {
    if (EndsWithNoCase(name, raw)) return imagekit::kFormatRaw;
  }
  return 0;
}

bool IsReadOnlyPhotoPath(std::string_view path) {
  // For "/p/IMG.HEIC" the name is "IMG.HEIC", the extension "HEIC", lowered to "heic", which gives
  // kFormatHeif.
  return imagekit::IsReadOnlyPhotoFormat(
      GetImageTypeFromExtension(textcase::LowerAscii(GetFileExtension(GetFileNameFromPath(path)))));
}

std::string CopyExtension(std::string_view path) {
  // Read-only formats are copied as JPEG, so "x.nef" gives "jpg", while "x.PNG" keeps "PNG"
  // exactly as written.
  if (IsReadOnlyPhotoPath(path)) return "jpg";
  return GetFileExtension(GetFileNameFromPath(path));
}

std::string ReadOnlyOverwriteMessage(std::string_view path) {
  const std::string format = ReadOnlyFormatName(path);
  return "Cannot overwrite " + GetFileNameFromPath(path) + ": " + format + " files are read only. " +
         "Save a copy instead; it is written as JPEG.";
}

std::string ReadOnlyFormatName(std::string_view path) {
  if (!IsReadOnlyPhotoPath(path)) return {};
  std::string name = GetFileExtension(GetFileNameFromPath(path));
  // Each ASCII letter is made a capital, so "nef" becomes "NEF"; only WebP gets its own mixed-case
  // spelling.
  for (char& c : name) c = textcase::UpperAsciiChar(c);
  if (name == "WEBP") return "WebP";
  return name;
}

}  // namespace photofile
