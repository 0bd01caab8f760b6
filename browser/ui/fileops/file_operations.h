// CBrowserFileOps: the browser's commands that change the disk. The image clipboard
// (Copy, Cut, Paste of the selected photos), Delete Image, the three quick rotations,
// and the folder commands (Insert New Directory, Rename, Copy, Cut, Paste Directory
// Into, Delete Directory). The clipboards are this object's own lists, not the system's.
// Files move through the silent shell routines (browser/shell_files.h); nothing runs a
// shell. Each command updates the frame's enable flags and then calls applyFlags.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTreeWidgetItem;
class QWidget;

namespace browser {

class CDabrinDoc;
class CDabrinView;
class CDirTreeCtrl;
struct FrameFlags;

class CBrowserFileOps {
 public:
  // Image clipboard mode.
  enum class ImageMode { None = -1, Copy = 0, Cut = 1 };

  struct Hooks {
    // Maps the flags onto the frame's actions after a command changed them.
    std::function<void()> applyFlags;
    // Puts the photo message pane back to its empty text.
    std::function<void()> resetMessagePane;
    // Asks for a folder name starting from `initial`; nullopt when cancelled.
    // Unset: the modal DlgDirectoryName over dialogParent.
    std::function<std::optional<QString>(const QString& initial)> promptFolderName;
    QWidget* dialogParent = nullptr;
  };

  // The image clipboard holds at most this many paths.
  static constexpr std::size_t kClipboardCap = 50000;
  // "Copy (1) of" ... "Copy (100) of" before a paste gives up.
  static constexpr int kCopyNameCap = 100;

  CBrowserFileOps(CDabrinDoc& doc, FrameFlags& flags, CDabrinView& view, CDirTreeCtrl& tree, Hooks hooks);

  // --- Images (command ids in brackets) ---------------------------------------------
  void OnEditCopy();              // 57634
  void OnEditCut();               // 57635
  void OnEditPaste();             // 57637
  void OnDeleteImage();           // 142, and the Delete key
  void OnRotateClockwise();       // 32833
  void OnRotateAntiClockwise();   // 32834
  void OnRotate180();             // 32835

  // --- Drag and drop ----------------------------------------------------------------
  // Files dropped on a folder: moved there (copied when copy), by Paste's rules. Only
  // images are taken; the rest is refused with one message naming them. Files already
  // in folder stay where they are. The tree and the sheet are brought up to date.
  void DropFiles(const std::string& folder, const std::vector<std::string>& paths, bool copy);

  // --- Folders ----------------------------------------------------------------------
  void OnInsertDirectory();       // 32828
  void OnRenameDirectory();       // 32859
  void OnCopyDirectory();         // 32853
  void OnCutDirectory();          // 32854
  void OnPasteDirectory();        // 32855
  void OnDeleteDirectory();       // 32829

  const std::vector<std::string>& ImageClipboard() const { return m_imageClipboard; }
  ImageMode ImageClipboardMode() const { return m_imageMode; }
  const std::string& FolderClipboard() const { return m_folderClipboard; }

  // Whether a name typed for a folder can name one entry of the current folder: not
  // empty, not "." or "..", no "/" and no NUL.
  static bool IsUsableFolderName(const std::string& name);
  // "Copy (n) of name" for n = 1 .. kCopyNameCap, the first free one in folder (or the
  // plain name when free); nullopt when all are taken.
  static std::optional<std::string> FreePasteName(const std::string& folder, const std::string& name);

 private:
  enum class Turn { Clockwise, AntiClockwise, HalfTurn };
  enum class PasteMode { Copy, Move };

  // The paste loop: each source into folder. A move refuses an existing name ("File
  // exists. Cannot paste file") and removes the source only once its copy is complete;
  // a copy takes the first free "Copy (n) of" name.
  void PasteFiles(const std::string& folder, const std::vector<std::string>& sources, PasteMode mode);

  void CopyOrCut(ImageMode mode);
  void Rotate(Turn turn);
  void ReopenCurrentFolder();
  void ApplyFlags();
  // The folder item on display, or the tree's current item.
  QTreeWidgetItem* FolderItem() const;
  std::optional<std::string> AskFolderName(const std::string& initial);
  std::string FolderToDelete() const;
  // The cell (from 1) of the last file name equal to name, 0 when none.
  int LastCellNamed(const std::string& name);

  CDabrinDoc& m_doc;
  FrameFlags& m_flags;
  CDabrinView& m_view;
  CDirTreeCtrl& m_tree;
  Hooks m_hooks;

  std::vector<std::string> m_imageClipboard;
  ImageMode m_imageMode = ImageMode::None;
  bool m_bCutPending = false;
  std::string m_folderClipboard;
};

}  // namespace browser
