// CMorvikDoc: Save, Save As and DoSave. The plan is applied to a full-size copy of
// FileImage (the processed work copy, refreshed afterwards), so a failed or cancelled
// save leaves the image, the plans and the flags as they were; the image kit writes
// atomically, so any file already at the target stays whole.
#include "browser/path_text.h"
#include "browser/save_image.h"
#include "editor/morvik_doc.h"
#include "engine/file_names.h"
#include "engine/image_ops.h"
#include "platform/messages/message_service.h"
#include "settings/program_settings.h"

namespace editor {

namespace {

// The output format of a target: by its extension, JPEG for the photo-message extension
// "tdv" (read back as JPEG); -1 for an extension the editor cannot write (GIF among them).
int EditorOutputFormat(const std::string& target) {
  const std::string ext = browser::LowerAscii(browser::NameExtension(target));
  if (ext == "tdv") return browser::kOutputJpeg;
  return browser::OutputFormatForExtension(ext, -1);
}

}  // namespace

bool CMorvikDoc::WriteAdjusted(const std::string& target, bool* cancelled) {
  if (cancelled != nullptr) *cancelled = false;
  if (!m_fileImage.IsValid() || target.empty()) return false;
  const int format = EditorOutputFormat(target);
  if (format < 0) {
    tandrel::Messages().Show("Cannot Save File", "Error", tandrel::MessageIcon::Stop);
    return false;
  }
  if (format == browser::kOutputJpeg && !m_pHooks->RunJpegOptions()) {
    if (cancelled != nullptr) *cancelled = true;
    return false;
  }
  m_pHooks->BeginWaitCursor();
  bool saved = false;
  {
    std::lock_guard lock(m_imageLock);
    if (engine::CopyImage(m_fileImage, m_workProcessed)) {
      engine::ApplyAutoImage(m_engine, m_workProcessed, m_settings, m_currentPlan);
      browser::OutputOptions options;  // the size rule that keeps the full size
      options.sizeMode = browser::kSizeOriginal;
      options.outputFormat = format;
      saved = browser::SaveImageFile(target, m_strCurrentImagePath, m_workProcessed, options,
                                     settings::Settings().jpegQuality);
    }
    // The work copy is a copy of FileImage again, whatever happened.
    RefreshWorkCopiesHoldingLock();
  }
  m_pHooks->EndWaitCursor();
  return saved;
}

void CMorvikDoc::AfterSave() {
  ReadImage(m_strCurrentImagePath);
  ResetPlan();
  m_currentPlan.sharpen = 10;
  m_currentPlan.runSharpenSoften = true;
  m_currentPlan.radius = 3;
  m_flags.changedSinceSave = false;
  m_flags.undo = m_flags.reset = false;
  m_flags.autoImage = m_flags.sideBySide = true;
  m_flags.original = false;
  ShowImage(DisplayMode::Original);
}

bool CMorvikDoc::OnSave() {
  if (m_strCurrentImagePath.empty()) return false;
  if (!WriteAdjusted(m_strCurrentImagePath, nullptr)) return false;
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
  if (!m_fileImage.IsValid()) return false;
  std::string path = target;
  if (path.empty()) {
    std::string proposal = m_strPathName;
    if (proposal.empty()) {
      proposal = engine::GetFileNameFromPath(m_strCurrentImagePath);
      if (proposal.find_first_of("#%;/\\") != std::string::npos) proposal = "Untitled.jpg";
    }
    path = browser::PathWithoutNameExtension(proposal);
    int type = imagekit::kFormatJpeg;
    if (!m_pHooks->PromptSaveImageFile(path, type) || path.empty()) return false;
  }
  // A failed write leaves nothing behind to remove (the write is atomic), and a file
  // that was already at the target is the user's: it stays.
  if (!WriteAdjusted(path, nullptr)) return false;
  m_strPathName = path;
  m_strCurrentImagePath = path;
  return true;
}

}  // namespace editor
