// CMorvikDoc: Save, Save As and DoSave. The plan is applied to a full-size copy of the
// image (the processed work copy, refreshed afterwards), so a failed or cancelled save
// leaves the image, the plans and the flags as they were; the image kit writes
// atomically, so any file already at the target stays whole.
#include "editor/morvik_doc.h"
#include "photofile/file_names.h"
#include "photofile/path_text.h"
#include "photofile/save_image.h"
#include "platform/text/ascii_case.h"
#include "settings/program_settings.h"

namespace editor {

namespace {

// The output format of a target: by its extension, JPEG for the photo-message extension
// "tdv" (read back as JPEG); -1 for an extension the editor cannot write (GIF among them).
int EditorOutputFormat(const std::string& lowerExtension) {
  if (lowerExtension == "tdv") return photofile::kOutputJpeg;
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

bool CMorvikDoc::WriteAdjusted(const std::string& target) {
  if (!m_images.File().IsValid() || target.empty()) return false;
  const int format = EditorOutputFormat(textcase::LowerAscii(photofile::NameExtension(target)));
  if (format < 0) {
    m_pHooks->Report({DocProblemKind::CannotSave, target});
    return false;
  }
  if (format == photofile::kOutputJpeg && !m_pHooks->RunJpegOptions()) return false;
  m_pHooks->BeginWaitCursor();
  bool writeFailed = false;
  const bool saved = m_images.WriteAdjusted(Run(), target, m_strCurrentImagePath, format,
                                            settings::Settings().jpegQuality, &writeFailed);
  if (writeFailed) m_pHooks->Report({DocProblemKind::CannotSave, target});
  m_pHooks->EndWaitCursor();
  return saved;
}

void CMorvikDoc::AfterSave() {
  const std::string& path = m_strCurrentImagePath;
  ReadImage(path, textcase::LowerAscii(photofile::NameExtension(path)), CheckFile(path));
  ResetPlan();
  m_flags.OnSaved();
  ShowImage(DisplayMode::Original);
}

bool CMorvikDoc::OnSave() {
  if (m_strCurrentImagePath.empty()) return false;
  if (!WriteAdjusted(m_strCurrentImagePath)) return false;
  AfterSave();
  return true;
}

bool CMorvikDoc::OnSaveAs() {
  m_pHooks->BeginWaitCursor();
  const bool saved = DoSave();
  if (saved) AfterSave();
  m_pHooks->EndWaitCursor();
  return saved;
}

bool CMorvikDoc::DoSave(const std::string& target) {
  if (!m_images.File().IsValid()) return false;
  std::string path = target;
  if (path.empty()) {
    path = SaveProposal(m_strPathName, m_strCurrentImagePath);
    int type = imagekit::kFormatJpeg;
    if (!m_pHooks->PromptSaveImageFile(path, type) || path.empty()) return false;
  }
  // A failed write leaves nothing behind to remove (the write is atomic), and a file
  // that was already at the target is the user's: it stays.
  if (!WriteAdjusted(path)) return false;
  m_strPathName = path;
  m_strCurrentImagePath = path;
  return true;
}

}  // namespace editor
