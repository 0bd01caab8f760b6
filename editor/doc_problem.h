// What went wrong in one of the editor document's operations, as a value: the kind, the
// file it concerns and, for a picture refused for its size, that size. The document hands
// each one to its window (CMorvikDocHooks::Report) where it happened; the window shows it.
#pragma once

#include <string>

namespace editor {

enum class DocProblemKind {
  FileNotFound,    // missing, not a regular file, or not decodable
  TooLargeToOpen,  // its full-size copies would not fit in the memory available
  CannotRemove,    // Delete Image could not remove the file
  InvalidFile,     // Open chose a name whose extension the editor does not open
  CannotSave,      // the extension names no format the editor writes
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
std::string DocProblemText(const DocProblem& problem);

}  // namespace editor
