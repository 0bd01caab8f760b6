// Text rules for image file names and paths, shared by both programs: splitting a
// path, recognising image types by extension, and the table of types offered when
// saving. Pure text functions; nothing here touches the file system.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace photofile {

// Paths longer than this give an empty extension or file name (the rule callers rely on).
inline constexpr std::size_t kMaxHelperPathLength = 1000;

// The text after the last "."; empty when there is none, when the only "." is the
// first character, or when the path is longer than kMaxHelperPathLength.
std::string GetFileExtension(std::string_view path);

// The text before the last "."; empty when there is no ".".
std::string GetPathWithoutExtension(std::string_view path);

// With a "." in the path: the text after the later of the last "\" and "/" (the
// whole path when it has neither). Without any ".": the whole path. Empty when the
// path is longer than kMaxHelperPathLength.
std::string GetFileNameFromPath(std::string_view path);

// The text before the later of the last "\" and "/"; the whole path when it has neither.
std::string GetFolderFromPath(std::string_view path);

// The camera RAW extensions the kit reads (through LibRaw), lower case.
inline constexpr std::array<std::string_view, 9> kRawExtensions{"cr2", "cr3", "nef", "arw", "orf",
                                                                "rw2", "raf", "pef", "dng"};

// "bmp" 1, "jpg"/"jpeg" 3, "gif" 2, "png" 4, "tif"/"tiff" 6; the read-only photo formats
// after them: "heic"/"heif" 7, "avif" 8, "webp" 9, the RAW extensions 10; anything else 0.
// Case-sensitive: callers lower-case the extension first.
int GetImageTypeFromExtension(std::string_view extension);

// The image kit's format number from the last three and four characters of a file
// name, without regard to case ("jpg", "tdv", "jpeg" JPEG; "tif", "tiff" TIFF; "bmp";
// "gif"; "png"; then "heic"/"heif", "avif", "webp" and the RAW extensions); 0 when the
// name is not an image. No dot is required.
int ClassifyImageFileName(std::string_view name);

// True when the file name's extension is one of the read-only photo formats (HEIF, AVIF,
// WebP, camera RAW): such a photo is never replaced; copies of it are written as JPEG.
bool IsReadOnlyPhotoPath(std::string_view path);
// The format's name as messages show it ("HEIC", "AVIF", "WebP", "NEF", ...): the
// extension in capitals; empty when the path is no read-only photo.
std::string ReadOnlyFormatName(std::string_view path);
// The extension of a copy of the photo ("<name>_tdv.<ext>"): the photo's own, "jpg" for a
// read-only photo format.
std::string CopyExtension(std::string_view path);
// What the user is told when a read-only photo would be overwritten (a quick turn, a
// resize or turn over the photo): names the file and its format.
std::string ReadOnlyOverwriteMessage(std::string_view path);

// One row of the save dialog's type list.
struct ImageTypeRow {
  int type;                  // image kit format number; -1 for "Supported files"
  std::string_view description;
  std::string_view patterns;  // ";"-separated wildcards
};

// The rows offered when saving, in dialog order.
inline constexpr std::array<ImageTypeRow, 5> ImageTypeTable{{
    {-1, "Supported files", "*.jpg;*.jpeg;*.tif;*.tiff;*.gif;*.png;*.bmp"},
    {3, "JPG files", "*.jpg;*.jpeg"},
    {6, "TIF files", "*.tif;*.tiff"},
    {4, "PNG files", "*.png"},
    {1, "BMP files", "*.bmp"},
}};

}  // namespace photofile
