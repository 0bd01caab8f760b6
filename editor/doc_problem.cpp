/*
 * Turns each problem kind into the text shown to the user. Where the text names the file, it uses
 * the file's name without its folder.
 */
#include "editor/doc_problem.h"

#include "editor/open_memory.h"
#include "photofile/file_names.h"

namespace editor {

std::string DocProblemText(const DocProblem& problem) {
  switch (problem.kind) {
    case DocProblemKind::FileNotFound: return "File Not Found";
    case DocProblemKind::CannotRead:
      return "Cannot read \"" + photofile::GetFileNameFromPath(problem.path) +
             "\": the file is damaged or is not an image.";
    case DocProblemKind::TooLargeToOpen:
      return TooLargeToOpenMessage(photofile::GetFileNameFromPath(problem.path), problem.width, problem.height);
    case DocProblemKind::CannotRemove: return "File cannot be removed";
    case DocProblemKind::InvalidFile: return "Invalid File!";
    case DocProblemKind::CannotSave: return "Cannot Save File";
    case DocProblemKind::UnwritableFormat:
      return "Cannot Save File\n\n\"" + photofile::GetFileNameFromPath(problem.path) + "\": Morvik writes " +
             kWrittenFormats + " files.";
    // The engine's own text is shown unchanged.
    case DocProblemKind::OutOfMemory: return problem.reason;
  }
  // Reached only for a value outside the enumeration, which gives an empty text.
  return {};
}

}  // namespace editor
