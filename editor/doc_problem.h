// What went wrong in one of the editor document's operations, as a value: the kind, the
// file it concerns and, for a picture refused for its size, that size. The document hands
// each one to its window (CMorvikDocHooks::Report) where it happened; the window shows it.
#pragma once

#include <string>

namespace editor {

enum class DocProblemKind {
  FileNotFound,    // missing, or not a regular file
  CannotRead,      // a regular file that does not decode (truncated, damaged, not an image)
  TooLargeToOpen,  // its full-size copies would not fit in the memory available
  CannotRemove,    // Delete Image could not remove the file
  InvalidFile,     // Open chose a name whose extension the editor does not open
  CannotSave,      // the file could not be written
  UnwritableFormat,  // the extension names no format the editor writes
  OutOfMemory,     // the engine could not allocate a buffer; reason: its text ("Malloc img Fail")
};

struct DocProblem {
  DocProblemKind kind = DocProblemKind::FileNotFound;
  std::string path;
  int width = 0, height = 0;  // TooLargeToOpen only
  std::string reason{};       // OutOfMemory only

  bool operator==(const DocProblem&) const = default;
};

// The text the user reads for a problem ("File Not Found", "Invalid File!", ...).
// The formats Save As writes, as the refusal of any other extension lists them.
inline constexpr const char* kWrittenFormats = "JPEG (.jpg, .jpeg), PNG (.png), TIFF (.tif, .tiff) and BMP (.bmp)";
std::string DocProblemText(const DocProblem& problem);

}  // namespace editor
