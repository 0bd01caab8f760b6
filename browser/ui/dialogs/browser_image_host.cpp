/*
 * Serves the browser's image dialogs (properties, rename, resize, rotate, preview) for the
 * document and the current-file string it shares by reference. Edits load the photo into the
 * document's working photo through LoadPhoto with a change callback. SaveResult then swaps that
 * photo out under the photo lock, writes it through RunFileWork, swaps it back, and updates the
 * file list or asks hooks to redraw. Resize and rotate stop the sheet builder first and restart it
 * afterwards, because the builder uses the same working photo. Every hook may be missing; without
 * runFileWork, file work runs inline.
 */
#include "browser/ui/dialogs/browser_image_host.h"

#include <algorithm>
#include <mutex>

#include "photofile/path_text.h"
#include "browser/shell/shell_files.h"
#include "browser/ui/document_boxes.h"
#include "photofile/decode_photo.h"
#include "photofile/file_names.h"
#include "photofile/save_image.h"
#include "settings/program_settings.h"
#include "platform/text/ascii_case.h"

namespace browser {

namespace {

// Index of the last entry named name, or -1.
int LastIndexOf(const std::vector<std::string>& names, const std::string& name) {
  for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i) {
    if (names[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

}  // namespace

// The document and currentFile are held by reference and must outlive the host; renames write the
// new path into the caller's string.
CBrowserImageHost::CBrowserImageHost(CDabrinDoc& doc, std::string& currentFile, BrowserImageHostHooks hooks)
    : m_doc(doc), m_currentFile(currentFile), m_hooks(std::move(hooks)) {}

std::string CBrowserImageHost::CopyName(const std::string& path) {
  // The copy sits beside the original with _tdv appended to the stem, and its extension comes from
  // CopyExtension.
  return photofile::PathWithoutNameExtension(path) + "_tdv." + photofile::CopyExtension(path);
}

bool CBrowserImageHost::ReadProperties(dialogs::FileProperties& props) {
  std::string error;
  return dialogs::ReadFileProperties(m_currentFile, props, error);
}

void CBrowserImageHost::PropertiesClosed() {
  m_doc.ExifHolder().Blank();  // blanked, not cleared: see ExifInfo::Blank
}

std::string CBrowserImageHost::RenameFolder() const {
  // When the document has no current folder, the folder is taken from the current file's path.
  return m_doc.CurrentFolder().empty() ? photofile::GetFolderFromPath(m_currentFile) : m_doc.CurrentFolder();
}

bool CBrowserImageHost::RenameCurrent(const std::string& newPath) {
  // The name is the file's own, "*" and "?" included: never a pattern.
  if (!RenameFileLiteral(m_currentFile, newPath)) return false;
  // Updated only after the rename succeeds, so a failure leaves the host on the old file.
  // Reopening the folder then lists the new name.
  m_currentFile = newPath;
  if (m_hooks.reopenFolder) m_hooks.reopenFolder(RenameFolder());
  return true;
}

void CBrowserImageHost::StopBuilder() {
  if (m_hooks.stopSheetBuilder) m_hooks.stopSheetBuilder();
}

void CBrowserImageHost::StartBuilder() {
  if (m_hooks.startSheetBuilder) m_hooks.startSheetBuilder();
}

void CBrowserImageHost::RunFileWork(const std::function<void()>& work) {
  // Without a runFileWork hook, the work runs on the calling thread before RunFileWork returns.
  if (m_hooks.runFileWork)
    m_hooks.runFileWork(work);
  else
    work();
}

tandrel::Status CBrowserImageHost::LoadWorkingPhoto(const std::string& path,
                                                    const std::function<bool(imagekit::CImage&)>& change,
                                                    bool* changed) {
  // The document's file reads go through RunFileWork too, so loading and saving use the same hook.
  return m_doc.LoadPhoto(
      path, [this](const std::function<void()>& work) { RunFileWork(work); }, change, changed);
}

bool CBrowserImageHost::LoadImageToResize(int& width, int& height) {
  const std::string ext = textcase::LowerAscii(photofile::NameExtension(m_currentFile));
  // The extension is compared in lower case, so "JPG" passes. "tdv" is accepted besides the known
  // image types, and a file without an extension is refused.
  if (ext.empty() || (ext != "tdv" && photofile::GetImageTypeFromExtension(ext) == 0)) return false;
  if (const tandrel::Status loaded = LoadWorkingPhoto(m_currentFile); !loaded) {
    ShowDocumentBox(loaded);
    return false;
  }
  // The size is read under the photo lock, because the builder may also use the working photo.
  CDabrinDoc::PhotoLock lock(m_doc);
  width = m_doc.WorkingPhoto().GetWidth();
  height = m_doc.WorkingPhoto().GetHeight();
  return true;
}

void CBrowserImageHost::ResizeImage(int width, int height, bool overwrite) {
  StopBuilder();
  // The builder shares the working photo and may have decoded thumbnails into it since
  // the dialog opened: the photo is read again now that the builder is stopped. A refused
  // size (0) leaves the photo as it is; it is saved unchanged.
  const auto resize = [width, height](imagekit::CImage& photo) {
    photo.ResampleNearest(width, height);
    return true;
  };
  if (const tandrel::Status loaded = LoadWorkingPhoto(m_currentFile, resize); loaded)
    SaveResult(m_currentFile, overwrite, false);
  else
    ShowDocumentBox(loaded);
  StartBuilder();
}

const imagekit::CImage& CBrowserImageHost::PreviewSource() {
  // The flag is set before loading, so a file that fails to decode is not tried again and later
  // calls return the empty image.
  if (!m_bPreviewLoaded) {
    m_bPreviewLoaded = true;
    const int type = photofile::ClassifyImageFileName(photofile::NameOfPath(m_currentFile));
    imagekit::CImage preview;
    if (type != 0) RunFileWork([&] {
        if (!preview.Load(m_currentFile, type)) preview.Destroy();
      });
    // The load goes into a local image, so m_preview is replaced only once loading has finished.
    m_preview = std::move(preview);
  }
  return m_preview;
}

bool CBrowserImageHost::SaveResult(const std::string& path, bool overwrite, bool rotation) {
  const std::string destination = overwrite ? path : CopyName(path);
  // Written with the document's output options and quality, as its SaveImageFile does;
  // the save may resize the photo and remember a format.
  photofile::OutputOptions output = m_doc.Output();
  const int quality = settings::Settings().jpegQuality;
  imagekit::CImage photo;
  {
    CDabrinDoc::PhotoLock lock(m_doc);
    // The working photo is moved out under the lock, so the save runs without holding it; the swap
    // back returns the saved photo, possibly resized, to the document.
    std::swap(photo, m_doc.WorkingPhoto());
  }
  photofile::SaveOutcome outcome;
  bool written = false;
  RunFileWork([&] { written = photofile::SaveImageFile(destination, path, photo, output, quality, &outcome); });
  m_doc.Output() = output;
  {
    CDabrinDoc::PhotoLock lock(m_doc);
    std::swap(photo, m_doc.WorkingPhoto());
  }
  // Save failures collected in outcome are shown before the overall status.
  const tandrel::Status saved = written ? tandrel::Status() : photofile::SaveFailure(destination, outcome);
  ShowDocumentBoxes(outcome.failures);
  ShowDocumentBox(saved);
  std::vector<std::string>& names = m_doc.FileNames();
  if (overwrite) {
    // Also after a resize: the cell would otherwise show the photo's old picture.
    if (saved) {
      const int index = LastIndexOf(names, std::string(photofile::NameOfPath(path)));
      // Cells count from 1, hence index + 1. LastIndexOf picks the last entry when a name appears
      // twice.
      if (index >= 0 && m_hooks.refreshCell) m_hooks.refreshCell(index + 1);
    }
    return saved.ok();
  }
  if (!saved) return false;
  // Prefers the path the save reports it wrote, when it reports one.
  const std::string copy = outcome.writtenPath.empty() ? destination : outcome.writtenPath;
  const std::string name(photofile::NameOfPath(copy));
  const int index = LastIndexOf(names, name);
  if (index < 0) {
    // A new copy only joins the document's name list; no cell is refreshed for it here.
    names.push_back(name);
  } else if (!rotation) {
    // A resize copy made before is drawn again; a rotation leaves an existing entry alone.
    if (m_hooks.refreshCell) m_hooks.refreshCell(index + 1);
    if (m_hooks.repaintView) m_hooks.repaintView();
  }
  return true;
}

void CBrowserImageHost::RotateImages(int choice, bool overwrite,
                                     const std::function<void(int done, int count)>& progress) {
  StopBuilder();
  // The selection is copied, and the loop works on that copy.
  const std::vector<std::string> selection = m_doc.Selection();
  const int count = static_cast<int>(selection.size());
  const auto turn = [choice](imagekit::CImage& photo) {
    // Choice 1 turns right, 2 turns left, and any other value turns 180 degrees.
    return choice == 1 ? photo.RotateRight() : choice == 2 ? photo.RotateLeft() : photo.Rotate180();
  };
  for (int i = 0; i < count; ++i) {
    const std::string& path = selection[static_cast<std::size_t>(i)];
    bool turned = false;
    if (const tandrel::Status loaded = LoadWorkingPhoto(path, turn, &turned); loaded) {
      // Saved only when the change reports that the photo turned.
      if (turned) SaveResult(path, overwrite, true);
    } else {
      ShowDocumentBox(loaded);
    }
    // Progress is reported after each file, whether it loaded or not.
    if (progress) progress(i + 1, count);
  }
  // One repaint covers all files before the builder restarts.
  if (m_hooks.repaintView) m_hooks.repaintView();
  StartBuilder();
}

}  // namespace browser
