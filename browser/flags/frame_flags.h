// The browser frame's command enable flags as one plain model: the start values and one
// change function per event that moves them. The frame only maps them onto its actions
// (see FlagOf / IsOn), so every rule lives here and is tested without widgets.
#pragma once

#include <cstdint>

namespace browser {

// Which state governs a command. Always and Never are not flags but are listed so a
// command table can name its rule in one field.
enum class FrameFlag : uint8_t {
  Always, Never,
  Open, Delete, Properties, Rotate, Resize, Undo, Batch, Large, Small,
  SelectAll, UnselectAll, Cut, Copy, Paste,
  CopyDir, CutDir, PasteDir, RenameDir, InsertDir, DeleteDir,
  GetMessage, PrintAllowed, ClipboardHasImages, RecentFiles,
};

// Folder clipboard mode: nothing held, a folder to copy, a folder to move.
enum class FolderClipboardMode : int8_t { None = -1, Copy = 0, Cut = 1 };

struct FrameFlags {
  bool open = false;
  bool del = false;
  bool properties = false;
  bool rotate = false;
  bool resize = false;
  bool undo = false;        // never switched on
  bool batch = true;
  bool large = true;
  bool small = false;
  bool selectAll = true;
  bool unselectAll = false;
  bool cut = false;
  bool copy = false;
  bool paste = false;
  bool copyDir = false;
  bool cutDir = false;
  bool pasteDir = false;
  bool renameDir = true;
  bool insertDir = true;
  bool deleteDir = true;
  bool getMessage = false;
  bool printAllowed = false;       // the view's: exactly one image clicked
  bool clipboardHasImages = false; // the image clipboard can be pasted
  bool recentFiles = false;        // the recent-file list has entries
  FolderClipboardMode folderClipboard = FolderClipboardMode::None;

  bool IsOn(FrameFlag flag) const;

  // A folder was opened; `largeIcons` is the view's icon mode.
  void OnFolderOpened(bool largeIcons);
  // Large Icons (true) or Small Icons (false) was chosen; empties the folder clipboard.
  void OnIconSizeChosen(bool large);
  // The tree's selection moved to a folder by mouse or program.
  void OnTreeSelectedByMouse();
  // A click in the view. `hitCell` whether it landed on a cell; `selectedCount` the
  // number of selected images after the click (ignored without a cell).
  void OnViewClick(bool hitCell, int selectedCount);
  void OnViewDoubleClick();
  // Files removed on disk took selected images out of the selection; selectedCount is
  // what is left. With none left the commands on the selection go off.
  void OnSelectionReduced(int selectedCount);
  void OnSelectAll();
  void OnUnselectAll();
  void OnImagesCopiedOrCut();
  // Paste (images), Delete Image (`deleted`: the user confirmed) and the closing of File
  // Properties all leave nothing to paste.
  void OnImagesPasted();
  void OnImageDeleted(bool deleted);
  void OnPropertiesClosed();
  void OnFolderCopiedOrCut(bool cut);
  void OnFolderInserted();
  void OnFolderDeleted();
  // Paste Directory Into empties the folder clipboard.
  void OnFolderPasted();

 private:
  // The folder commands as the folder clipboard decides them, after a tree selection.
  void SetFolderCommandsFromClipboard();
  // The folder clipboard emptied: every folder command but Paste Directory on.
  void EmptyFolderClipboard();
};

}  // namespace browser
