/*
 * Implements the frame's command-enable model. IsOn maps each FrameFlag to its bool field, with
 * Always and Never fixed. Each On… method sets only the fields its event touches and leaves the
 * rest as earlier events left them, so the state depends on the order of events:
 * OnImagesCopiedOrCut turns paste on, and a later OnViewClick turns it off again. Two private
 * helpers hold the shared folder-command rules: SetFolderCommandsFromClipboard reads
 * folderClipboard, and EmptyFolderClipboard resets it to None.
 */
#include "browser/flags/frame_flags.h"

namespace browser {

bool FrameFlags::IsOn(FrameFlag flag) const {
  switch (flag) {
    case FrameFlag::Always: return true;
    case FrameFlag::Never: return false;
    case FrameFlag::Open: return open;
    case FrameFlag::Delete: return del;
    case FrameFlag::Properties: return properties;
    case FrameFlag::Rotate: return rotate;
    case FrameFlag::Resize: return resize;
    case FrameFlag::Undo: return undo;
    case FrameFlag::Batch: return batch;
    case FrameFlag::Large: return large;
    case FrameFlag::Small: return small;
    case FrameFlag::SelectAll: return selectAll;
    case FrameFlag::UnselectAll: return unselectAll;
    case FrameFlag::Cut: return cut;
    case FrameFlag::Copy: return copy;
    case FrameFlag::Paste: return paste;
    case FrameFlag::CopyDir: return copyDir;
    case FrameFlag::CutDir: return cutDir;
    case FrameFlag::PasteDir: return pasteDir;
    case FrameFlag::RenameDir: return renameDir;
    case FrameFlag::InsertDir: return insertDir;
    case FrameFlag::DeleteDir: return deleteDir;
    case FrameFlag::GetMessage: return getMessage;
    case FrameFlag::PrintAllowed: return printAllowed;
    case FrameFlag::ClipboardHasImages: return clipboardHasImages;
    case FrameFlag::RecentFiles: return recentFiles;
  }
  // Reached only by a value outside the enumerators, such as a cast integer, which reads as off.
  return false;
}

void FrameFlags::SetFolderCommandsFromClipboard() {
  const bool holds = folderClipboard != FolderClipboardMode::None;
  // A held folder turns off copy, cut, rename, insert and delete of folders and leaves only paste
  // on; with nothing held it is the other way round.
  copyDir = cutDir = renameDir = insertDir = deleteDir = !holds;
  pasteDir = holds;
}

void FrameFlags::EmptyFolderClipboard() {
  folderClipboard = FolderClipboardMode::None;
  copyDir = cutDir = renameDir = insertDir = deleteDir = true;
  pasteDir = false;
}

void FrameFlags::OnFolderOpened(bool largeIcons) {
  open = del = properties = rotate = resize = false;
  batch = true;
  cut = copy = false;
  // Image paste follows the image clipboard, which this event leaves unchanged.
  paste = clipboardHasImages;
  // Only the copy, cut and paste folder commands follow the clipboard here.
  const bool holds = folderClipboard != FolderClipboardMode::None;
  copyDir = cutDir = !holds;
  pasteDir = holds;
  // The menu offers only the mode not in use: with large icons, Large is off and Small is on.
  large = !largeIcons;
  small = largeIcons;
  printAllowed = false;
}

void FrameFlags::OnIconSizeChosen(bool largeChosen) {
  open = properties = rotate = resize = del = cut = copy = paste = false;
  batch = true;
  large = !largeChosen;
  small = largeChosen;
  // Runs last, so the folder commands end with everything on but pasteDir, even if a folder was
  // held.
  EmptyFolderClipboard();
}

void FrameFlags::OnTreeSelectedByMouse() {
  SetFolderCommandsFromClipboard();
  selectAll = true;
  unselectAll = false;
}

void FrameFlags::OnViewClick(bool hitCell, int selectedCount) {
  selectAll = true;
  unselectAll = false;
  copy = cut = true;
  paste = false;
  getMessage = true;
  EmptyFolderClipboard();
  printAllowed = false;
  // A click on empty space turns off every image command, also forgets the image clipboard, and
  // returns before the count rules below.
  if (!hitCell) {
    open = copy = cut = paste = del = rotate = resize = properties = getMessage = false;
    clipboardHasImages = false;
    return;
  }
  del = rotate = resize = true;
  // Printing works on one clicked image; with none or several selected there is
  // nothing definite to print.
  printAllowed = selectedCount == 1;
  if (selectedCount == 1) {
    properties = resize = true;
  } else {
    properties = resize = getMessage = false;
  }
  if (selectedCount == 0) del = rotate = resize = false;
  open = selectedCount == 1;
}

void FrameFlags::OnSelectionReduced(int selectedCount) {
  // Fewer but some selected: the commands stay as the user's last choice set them.
  if (selectedCount == 0) open = copy = cut = del = rotate = resize = properties = getMessage = printAllowed = false;
}

void FrameFlags::OnViewDoubleClick() {
  // Unlike EmptyFolderClipboard, this leaves rename, insert and delete of folders as they were.
  folderClipboard = FolderClipboardMode::None;
  copyDir = cutDir = true;
  pasteDir = false;
}

void FrameFlags::OnSelectAll() {
  selectAll = false;
  unselectAll = true;
  cut = copy = true;
  paste = false;
  rotate = true;
  // Rotate and delete act on many images; resize and properties go off because each needs exactly
  // one.
  resize = properties = false;
  del = true;
}

void FrameFlags::OnUnselectAll() {
  selectAll = true;
  unselectAll = false;
  cut = copy = paste = rotate = resize = properties = del = false;
}

void FrameFlags::OnImagesCopiedOrCut() {
  clipboardHasImages = true;
  cut = copy = false;
  paste = true;
  // These stay off until a view click turns them on again.
  rotate = resize = getMessage = false;
}

void FrameFlags::OnImagesPasted() {
  clipboardHasImages = false;
  cut = copy = paste = false;
}

void FrameFlags::OnImageDeleted(bool deleted) {
  // Delete goes off only when confirmed; a cancelled delete still clears the image clipboard
  // below.
  if (deleted) del = false;
  clipboardHasImages = false;
  cut = copy = paste = false;
}

void FrameFlags::OnPropertiesClosed() {
  clipboardHasImages = false;
  cut = copy = paste = false;
}

void FrameFlags::OnFolderCopiedOrCut(bool cutFolder) {
  folderClipboard = cutFolder ? FolderClipboardMode::Cut : FolderClipboardMode::Copy;
  copyDir = cutDir = renameDir = insertDir = deleteDir = false;
  pasteDir = true;
}

void FrameFlags::OnFolderInserted() {
  folderClipboard = FolderClipboardMode::None;
  // Unlike EmptyFolderClipboard, copy and cut of folders go off too, and rename, insert and delete
  // keep their values.
  copyDir = cutDir = pasteDir = false;
}

void FrameFlags::OnFolderDeleted() { EmptyFolderClipboard(); }

void FrameFlags::OnFolderPasted() {
  // The clipboard is empty afterwards, so Paste Directory Into has nothing left to do.
  EmptyFolderClipboard();
}

}  // namespace browser
