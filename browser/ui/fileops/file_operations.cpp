// CBrowserFileOps: construction, shared steps and the image commands.
#include "browser/ui/fileops/file_operations.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "browser/document/dabrin_doc.h"
#include "browser/document/doc_thumbnails.h"
#include "browser/document/quick_turn.h"
#include "photofile/folder_images.h"
#include "photofile/lossless_turn.h"
#include "browser/flags/frame_flags.h"
#include "photofile/path_text.h"
#include "browser/shell/shell_files.h"
#include "browser/ui/document_boxes.h"
#include "browser/ui/view/dabrin_view.h"
#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/fileops/file_operations_pvt.h"
#include "photofile/file_names.h"
#include "platform/messages/message_service.h"
#include "settings/program_settings.h"

namespace browser {

using fileops::WaitCursor;

// The document, flags, view and tree are held by reference, so all four must outlive this object;
// the hooks are moved in.
CBrowserFileOps::CBrowserFileOps(CDabrinDoc& doc, FrameFlags& flags, CDabrinView& view, CDirTreeCtrl& tree,
                                 Hooks hooks)
    : m_doc(doc), m_flags(flags), m_view(view), m_tree(tree), m_hooks(std::move(hooks)) {}

// applyFlags is optional; without it the flags still change, but the frame's actions stay as they
// were.
void CBrowserFileOps::ApplyFlags() {
  if (m_hooks.applyFlags) m_hooks.applyFlags();
}

void CBrowserFileOps::ReopenCurrentFolder() {
  const std::string folder = m_doc.CurrentFolder();  // OpenFolder replaces what it refers to
  m_doc.OpenFolder(folder);
}

// The bold item marks the folder on display. When no item is bold, the tree's current item is
// used, and the result can still be null.
QTreeWidgetItem* CBrowserFileOps::FolderItem() const {
  QTreeWidgetItem* item = m_tree.BoldFolderItem();
  return item != nullptr ? item : m_tree.currentItem();
}

// Searches from the end, so the last equal name wins; rend() minus the reverse iterator gives the
// forward index plus one. For example, names {a, b, a} with name a find the third entry and give
// cell 3, and a name that is absent gives 0.
int CBrowserFileOps::LastCellNamed(const std::string& name) {
  const std::vector<std::string>& names = m_doc.FileNames();
  const auto it = std::find(names.rbegin(), names.rend(), name);
  return it == names.rend() ? 0 : static_cast<int>(names.rend() - it);
}

// A name counts as taken even if it is only a dangling link. For example, when photo.jpg and Copy
// (1) of photo.jpg both exist, the result is Copy (2) of photo.jpg.
std::optional<std::string> CBrowserFileOps::FreePasteName(const std::string& folder, const std::string& name) {
  if (!fileops::Exists(photofile::JoinFolderPath(folder, name))) return name;
  for (int n = 1; n <= kCopyNameCap; ++n) {
    std::string candidate = "Copy (" + std::to_string(n) + ") of " + name;
    if (!fileops::Exists(photofile::JoinFolderPath(folder, candidate))) return candidate;
  }
  return std::nullopt;
}

// --- Copy, Cut, Paste ------------------------------------------------------------------

void CBrowserFileOps::OnEditCopy() { CopyOrCut(ImageMode::Copy); }
void CBrowserFileOps::OnEditCut() { CopyOrCut(ImageMode::Cut); }

void CBrowserFileOps::CopyOrCut(ImageMode mode) {
  WaitCursor wait;
  const std::vector<std::string>& selection = m_doc.Selection();
  // At most kClipboardCap paths of the selection are kept; the rest of a larger selection is
  // dropped without a message.
  m_imageClipboard.assign(selection.begin(), selection.begin() + std::min(selection.size(), kClipboardCap));
  m_imageMode = mode;
  // Only Cut arms a pending move, and Paste clears it, so one Cut is moved at most once.
  m_bCutPending = mode == ImageMode::Cut;
  m_flags.OnImagesCopiedOrCut();
  ApplyFlags();
  m_view.MarkClipboardDots(m_imageClipboard);
}

void CBrowserFileOps::OnEditPaste() {
  m_flags.OnImagesPasted();
  ApplyFlags();
  WaitCursor wait;
  m_view.StopSheetBuilderAndWait();
  const std::string folder = m_doc.CurrentFolder();
  // A move needs both the Cut mode and the pending flag. With mode None nothing is pasted, but the
  // tree is still refreshed and the folder reopened.
  if (m_bCutPending && m_imageMode == ImageMode::Cut) {
    m_bCutPending = false;
    PasteFiles(folder, m_imageClipboard, PasteMode::Move);
  } else if (m_imageMode == ImageMode::Copy) {
    PasteFiles(folder, m_imageClipboard, PasteMode::Copy);
  }
  m_tree.RefreshTreeBranch(FolderItem());
  // The mode is cleared after every paste, so a copied clipboard is also pasted only once until
  // Copy is chosen again.
  m_imageMode = ImageMode::None;
  m_view.StopSheetBuilderAndWait();
  // The folder pasted into stays on display, whatever the tree's rebuild selected.
  m_doc.OpenFolder(folder);
}

void CBrowserFileOps::PasteFiles(const std::string& folder, const std::vector<std::string>& sources, PasteMode mode) {
  for (const std::string& source : sources) {
    if (mode == PasteMode::Move) {
      // A move keeps the source's own name. An existing entry of that name is refused rather than
      // renamed, unlike in a copy.
      const std::string destination = photofile::JoinFolderPath(folder, std::string(photofile::NameOfPath(source)));
      if (fileops::Exists(destination)) {
        tandrel::ShowMessage("File exists. Cannot paste file");
        // The folder is reopened after each refusal, and the loop then goes on with the next
        // source.
        ReopenCurrentFolder();
        continue;
      }
      // The source goes only once its copy is complete: a failed copy loses nothing.
      bool moved = false;
      m_view.RunFileWork([&] {
        moved = CopyFileLiteral(source, destination).ok();
        // The result of this delete is not checked, so moved reflects the copy alone.
        if (moved) DeleteFileLiteral(source);
      });
      if (!moved) tandrel::ShowMessage("Cannot paste file");
    } else {
      // A copy never replaces anything: it takes the plain name when free, otherwise the first
      // free Copy (n) of name. When all 100 are taken, nothing is copied and only the message
      // appears.
      const std::optional<std::string> name = FreePasteName(folder, std::string(photofile::NameOfPath(source)));
      bool copied = false;
      if (name) m_view.RunFileWork([&] { copied = CopyFileLiteral(source, photofile::JoinFolderPath(folder, *name)).ok(); });
      if (!copied) tandrel::ShowMessage("Cannot paste file");
    }
  }
}

// --- Drag and drop ---------------------------------------------------------------------

void CBrowserFileOps::DropFiles(const std::string& folder, const std::vector<std::string>& paths, bool copy) {
  std::vector<std::string> images;
  std::string refused;
  for (const std::string& path : paths) {
    const std::string name(photofile::NameOfPath(path));
    // A classification of 0 marks a name that is not an image. Such files are collected for the
    // single message instead of being pasted.
    if (photofile::ClassifyImageFileName(name) == 0) {
      // Refused names are joined with a comma and a space, for example a.txt, notes.doc.
      refused += (refused.empty() ? "" : ", ") + name;
      continue;
    }
    // Photos dropped on the folder they are in stay as they are.
    if (photofile::JoinFolderPath(folder, name) == path) continue;
    images.push_back(path);
  }
  if (!refused.empty()) tandrel::ShowMessage("Only images can be dropped here: " + refused);
  // When no images are left, nothing more happens: no wait cursor, no sheet stop and no refresh.
  if (images.empty()) return;
  WaitCursor wait;
  m_view.StopSheetBuilderAndWait();
  // The folder on display can differ from the drop target, so it is recorded here before the
  // paste.
  const std::string shown = m_doc.CurrentFolder();
  PasteFiles(folder, images, copy ? PasteMode::Copy : PasteMode::Move);
  m_tree.RefreshTreeBranch(FolderItem());
  m_view.StopSheetBuilderAndWait();
  // The folder on display stays on display, whatever the tree's rebuild selected.
  m_doc.OpenFolder(shown);
}

// --- Delete Image ----------------------------------------------------------------------

void CBrowserFileOps::OnDeleteImage() {
  const std::vector<std::string>& names = m_doc.FileNames();
  const int selected = m_doc.SelectedIndex();
  const bool hasFile = (selected >= 1 && static_cast<std::size_t>(selected) <= names.size()) || !names.empty();
  // deleted becomes true as soon as the user confirms, whether or not every file is removed.
  bool deleted = false;
  if (hasFile && tandrel::Messages().Show("Confirm Delete?", "", tandrel::MessageIcon::Question,
                                          tandrel::MessageButtons::OkCancel) == tandrel::MessageResult::Ok) {
    deleted = true;
    WaitCursor wait;
    m_view.StopSheetBuilderAndWait();
    const std::vector<std::string> paths = m_doc.Selection();  // reopening replaces the selection
    // Removed off the window's thread (a large selection on a slow disk takes a while);
    // each file that stays is reported as before.
    std::size_t kept = 0;
    m_view.RunFileWork([&paths, &kept] {
      for (const std::string& path : paths) {
        if (!DeleteFileLiteral(path)) ++kept;
      }
    });
    // Only a count comes back from the work, so each file that stayed gets its own identical box.
    for (std::size_t n = 0; n < kept; ++n) tandrel::ShowMessage("File cannot be removed");
    ReopenCurrentFolder();
    if (m_hooks.resetMessagePane) m_hooks.resetMessagePane();
  }
  m_flags.OnImageDeleted(deleted);
  ApplyFlags();
}

// --- Quick rotations -------------------------------------------------------------------

void CBrowserFileOps::OnRotateClockwise() { Rotate(Turn::Clockwise); }
void CBrowserFileOps::OnRotateAntiClockwise() { Rotate(Turn::AntiClockwise); }
void CBrowserFileOps::OnRotate180() { Rotate(Turn::HalfTurn); }

// The sheet builder is stopped for the whole loop and restarted at the end, after one repaint that
// covers every photo.
void CBrowserFileOps::Rotate(Turn turn) {
  WaitCursor wait;
  if (m_hooks.resetMessagePane) m_hooks.resetMessagePane();
  m_view.StopSheetBuilderAndWait();
  const std::vector<std::string> paths = m_doc.Selection();
  for (const std::string& path : paths) {
    // A HEIC, WebP or RAW photo is never replaced: refused before it is decoded.
    if (photofile::IsReadOnlyPhotoPath(path)) {
      ShowDocumentBox(photofile::ReadOnlyRefusal(path));
      continue;
    }
    QuickTurnJob job;
    job.path = path;
    // Maps the private Turn onto the QuickTurn values one for one.
    job.turn = turn == Turn::Clockwise       ? QuickTurn::Clockwise
               : turn == Turn::AntiClockwise ? QuickTurn::AntiClockwise
                                             : QuickTurn::HalfTurn;
    job.output = m_doc.Output();
    job.jpegQuality = settings::Settings().jpegQuality;
    // A thumbnail is made only when the photo's name is in the sheet, and the last cell with that
    // name is the one repainted.
    const int cell = LastCellNamed(std::string(photofile::NameOfPath(path)));
    if (cell > 0) {
      job.makeThumbnail = true;
      job.folder = m_doc.CurrentFolder();
      // Cells count from 1, so the name is read at index cell minus 1.
      job.name = m_doc.FileNames()[static_cast<std::size_t>(cell) - 1];
      job.spec = DocumentThumbnailSpec(m_doc);
      job.index = m_doc.SharedCacheIndex();
    }
    // The photo is loaded into the document turned and saved: decoding, turning and
    // saving a large photo takes a while, and the window keeps painting meanwhile.
    QuickTurnResult result;
    // The lambda always returns true; what the turn did comes back through result, whose failures
    // are shown after the load.
    const auto turnAndSave = [&job, &result](imagekit::CImage& photo) {
      RunQuickTurn(job, photo, result);
      return true;
    };
    // LoadPhoto is given the view's RunFileWork as its way to run work away from the window's
    // thread.
    const auto offUiThread = [this](const std::function<void()>& work) { m_view.RunFileWork(work); };
    const tandrel::Status loaded = m_doc.LoadPhoto(path, offUiThread, turnAndSave);
    // job.output is written back to the document after every load, whether it failed or not.
    m_doc.Output() = job.output;
    if (!loaded) {
      ShowDocumentBox(loaded);
      continue;
    }
    ShowDocumentBoxes(result.failures);
    // When no thumbnail was made, nullptr is passed in place of the picture.
    if (cell > 0) m_view.PaintCellThumbnail(cell, job.name, result.haveThumbnail ? &result.thumbnail : nullptr);
  }
  m_view.OnUpdate(kHintRepaint);
  m_view.StartSheetBuilder();
}

}  // namespace browser
