// CMorvikDoc: Save, Save As and DoSave. The plan is applied to a full-size copy of the
// image made by the save's job (editor/save_job), which the window runs off its thread, so
// a failed or cancelled save leaves the image, the plans and the flags as they were; the
// image kit writes atomically, so any file already at the target stays whole.
#include <atomic>
#include <utility>

#include "editor/morvik_doc.h"
#include "editor/save_job.h"
#include "photofile/file_names.h"
#include "photofile/path_text.h"
#include "photofile/save_image.h"
#include "platform/text/ascii_case.h"
#include "settings/program_settings.h"

namespace editor {

namespace {

// The output format of a target: by its extension, JPEG for the photo-message extension
// "tdv" (read back as JPEG), TIFF for the ".tiff" the save dialog offers beside ".tif"; -1
// for an extension the editor cannot write (GIF among them).
int EditorOutputFormat(const std::string& lowerExtension) {
  if (lowerExtension == "tdv") return photofile::kOutputJpeg;
  if (lowerExtension == "tiff") return photofile::kOutputTiff;
  return photofile::OutputFormatForExtension(lowerExtension, -1);
}

// What Save As proposes: the last Save As name, else the current file's name (one that a
// file dialog would misread becomes "Untitled.jpg"); without its extension.
std::string SaveProposal(const std::string& pathName, const std::string& currentPath) {
  std::string proposal = pathName;
  if (proposal.empty()) {
    proposal = photofile::GetFileNameFromPath(currentPath);
    if (proposal.find_first_of("#%;/\\") != std::string::npos) proposal = "Untitled.jpg";
  }
  return photofile::PathWithoutNameExtension(proposal);
}

}  // namespace

bool CMorvikDoc::WriteAdjusted(const std::string& target, EditorFileRead* readBack) {
  if (!m_images.File().IsValid() || target.empty()) return false;
  const int format = EditorOutputFormat(textcase::LowerAscii(photofile::NameExtension(target)));
  if (format < 0) {
    m_pHooks->Report({DocProblemKind::UnwritableFormat, target});
    return false;
  }
  if (format == photofile::kOutputJpeg && !m_pHooks->RunJpegOptions()) return false;
  m_pHooks->BeginWaitCursor();
  SaveJob job;
  job.image = &m_images.File();  // unchanged until the job returns: no command runs meanwhile
  job.settings = m_settings;
  job.plan = m_plans.Current();
  job.target = target;
  job.source = m_strCurrentImagePath;
  job.format = format;
  job.quality = settings::Settings().jpegQuality;
  job.readBack = readBack != nullptr;
  std::atomic<int> progress{0};
  SaveResult result;
  m_pHooks->RunBusy([&job, &progress, &result] { result = RunSaveJob(job, progress); }, progress);
  ReportFailures(result.failures);
  if (result.writeFailed) m_pHooks->Report({DocProblemKind::CannotSave, target});
  if (readBack != nullptr) *readBack = std::move(result.readBack);
  m_pHooks->EndWaitCursor();
  return result.saved;
}

void CMorvikDoc::AfterSave(EditorFileRead readBack) {
  // The written file, read back by the save's job, becomes the image.
  const CEditorImages::ReadOutcome outcome = m_images.Install(std::move(readBack));
  if (outcome.problem) m_pHooks->Report(*outcome.problem);
  ResetPlan();
  m_flags.OnSaved();
  ShowImage(DisplayMode::Original);
}

bool CMorvikDoc::OnSave() {
  if (m_strCurrentImagePath.empty()) return false;
  // A HEIC, WebP or RAW photo is never replaced: Save asks for a name, JPEG proposed.
  if (photofile::IsReadOnlyPhotoPath(m_strCurrentImagePath)) return OnSaveAs();
  EditorFileRead readBack;
  if (!WriteAdjusted(m_strCurrentImagePath, &readBack)) return false;
  AfterSave(std::move(readBack));
  return true;
}

bool CMorvikDoc::OnSaveAs() {
  m_pHooks->BeginWaitCursor();
  EditorFileRead readBack;
  const bool saved = SaveTo({}, &readBack);
  if (saved) AfterSave(std::move(readBack));
  m_pHooks->EndWaitCursor();
  return saved;
}

bool CMorvikDoc::DoSave(const std::string& target) { return SaveTo(target, nullptr); }

bool CMorvikDoc::SaveTo(const std::string& target, EditorFileRead* readBack) {
  if (!m_images.File().IsValid()) return false;
  std::string path = target;
  if (path.empty()) {
    path = SaveProposal(m_strPathName, m_strCurrentImagePath);
    int type = imagekit::kFormatJpeg;
    if (!m_pHooks->PromptSaveImageFile(path, type) || path.empty()) return false;
  }
  // A failed write leaves nothing behind to remove (the write is atomic), and a file
  // that was already at the target is the user's: it stays.
  if (!WriteAdjusted(path, readBack)) return false;
  m_strPathName = path;
  m_strCurrentImagePath = path;
  m_strLastFolder = StartFolder();
  return true;
}

}  // namespace editor
