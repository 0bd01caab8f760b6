// Reading a file for the editor without touching its images: the extension rule, the one
// stat, the size check before decoding, the decode itself and the camera record. Any
// thread may run it (a save reads its file back on its worker); the result is installed
// into the images under their lock afterwards. Qt-free.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
// file is "File Not Found", a file that cannot be decoded CannotRead; a picture whose full-size
// copies would not fit in the memory available is refused before it is decoded.
EditorFileRead ReadEditorFile(const std::string& path, const std::string& lowerExtension, const FileCheck& check);

// A JPEG read to be shown before its full size is decoded: its bytes, its full size and a
// screen-sized picture decoded from them.
struct EditorPreviewRead {
  bool ready = false;  // false: the file is to be read the ordinary way (ReadEditorFile)
  std::vector<uint8_t> bytes;
  int width = 0;  // the full size, upright
  int height = 0;
  imagekit::CImage preview;  // 24 bits, upright, at least the display size
};

// The display size of a full-size picture of width x height; false when it has none.
using DisplayFit = std::function<bool(int width, int height, int& displayWidth, int& displayHeight)>;

// Reads a JPEG (by its extension and its bytes) whose display size fit gives is at most
// half its full size, and decodes the preview at the smallest DCT scale that covers it.
// Anything else - another format, a file refused for its size, a header or data that
// cannot be decoded - is not ready, and nothing is reported: the ordinary read then
// decides and reports as it always has.
EditorPreviewRead ReadEditorPreview(const std::string& path, const std::string& lowerExtension,
                                    const FileCheck& check, const DisplayFit& fit);

// The full decode of bytes read from path, as ReadEditorFile gives it.
EditorFileRead DecodeEditorBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace editor
