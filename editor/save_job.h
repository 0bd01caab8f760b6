// A save of the editor's image as a job for a worker thread: a copy of the full-size image
// with the plan applied, encoded, written atomically to the target, and, after a write,
// the target read back (it becomes the editor's image). The job holds no document and no
// lock: it reads the image it was given, which its caller leaves unchanged until the job
// has returned. Qt-free.
#pragma once

#include <atomic>
#include <string>

#include "editor/editor_file_read.h"
#include "engine/autoimage.h"
#include "platform/imagekit/image.h"

namespace editor {

struct SaveJob {
  const imagekit::CImage* image = nullptr;  // the full-size image, unadjusted
  engine::AutoImageSettings settings;
  engine::AutoImagePlan plan;
  std::string target;
  std::string source;  // the file the image was read from (its JPEG sections are kept)
  int format = 0;      // photofile::OutputFormat
  int quality = 90;    // for JPEG
  bool readBack = false;
};

struct SaveResult {
  bool saved = false;
  // The file could not be written: the user is to be told "Cannot Save File".
  bool writeFailed = false;
  EditorFileRead readBack;  // the written file, when the job was to read it back
  // The allocations the engine could not make, in order (the window shows them first).
  engine::Failures failures;
};

// Runs the job on the calling thread; progress rises to 1000 (per mille) as it goes.
SaveResult RunSaveJob(const SaveJob& job, std::atomic<int>& progress);

}  // namespace editor
