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

// "bmp" 1, "jpg"/"jpeg" 3, "gif" 2, "png" 4, "tif"/"tiff" 6, anything else 0.
// Case-sensitive: callers lower-case the extension first.
int GetImageTypeFromExtension(std::string_view extension);

// The image kit's format number from the last three and four characters of a file
// name, without regard to case ("jpg", "tdv", "jpeg" JPEG; "tif", "tiff" TIFF; "bmp";
// "gif"; "png"); 0 when the name is not an image. No dot is required.
int ClassifyImageFileName(std::string_view name);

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
