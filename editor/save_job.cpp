#include "editor/save_job.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/image_ops.h"
#include "photofile/path_text.h"
#include "photofile/save_image.h"
#include "platform/text/ascii_case.h"

namespace editor {

SaveResult RunSaveJob(const SaveJob& job, std::atomic<int>& progress) {
  SaveResult result;
  progress.store(0);
  {
    std::vector<uint8_t> bytes;
    photofile::SaveOutcome outcome;
    {
      // The copy the plan is applied to: a fresh image, as the full size is written at
      // the default resolution whatever File carries.
      imagekit::CImage adjusted;
      if (job.image != nullptr && engine::CopyImage(*job.image, adjusted, &result.failures)) {
        progress.store(50);
        // An engine of the job's own: the window's keeps drawing meanwhile.
        auto engine = std::make_unique<engine::CEngine>();
        engine::ApplyAutoImage(*engine, adjusted, job.settings, job.plan, &result.failures);
        progress.store(300);
        photofile::OutputOptions options;  // the size rule that keeps the full size
        options.sizeMode = photofile::kSizeOriginal;
        options.outputFormat = job.format;
        result.saved =
            photofile::SaveImageFile(job.target, job.source, adjusted, options, job.quality, &outcome, &bytes);
        result.failures.insert(result.failures.end(), outcome.failures.begin(), outcome.failures.end());
      }
    }
    progress.store(850);
    if (result.saved) result.saved = photofile::CommitSavedFile(bytes, outcome);
    result.writeFailed = outcome.writeFailed;
  }
  progress.store(900);
  if (result.saved && job.readBack) {
    result.readBack = ReadEditorFile(job.target, textcase::LowerAscii(photofile::NameExtension(job.target)),
                                     CheckFile(job.target));
  }
  progress.store(1000);
  return result;
}

}  // namespace editor
