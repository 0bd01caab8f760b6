// Reading a file for the editor without touching its images: the extension rule, the one
// stat, the size check before decoding, the decode itself and the camera record. Any
// thread may run it (a save reads its file back on its worker); the result is installed
// into the images under their lock afterwards. Qt-free.
#pragma once

#include <optional>
#include <string>

#include "editor/doc_problem.h"
#include "platform/imagekit/exif_info.h"
#include "platform/imagekit/image.h"

namespace editor {

// What one stat of a file said: whether the name exists, and whether it is a regular file.
struct FileCheck {
  bool exists = false;
  bool regular = false;
};
FileCheck CheckFile(const std::string& path);

// A file read for the editor, not yet its image.
struct EditorFileRead {
  // False for an extension the editor does not open: nothing was read and nothing is to change.
  bool attempted = false;
  bool read = false;
  imagekit::CImage image;  // 24 bits, upright, when read
  imagekit::ExifInfo exif;  // blank when the file has none
  std::optional<DocProblem> problem;  // for the user; none for an extension not opened
};

// Reads path (lowerExtension its extension, check one stat of it). Anything but a regular
// file, or a file that cannot be decoded, is "File Not Found"; a picture whose full-size
// copies would not fit in the memory available is refused before it is decoded.
EditorFileRead ReadEditorFile(const std::string& path, const std::string& lowerExtension, const FileCheck& check);

}  // namespace editor
