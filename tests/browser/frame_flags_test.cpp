// The browser frame's enable flags: each event of the flag table, from a known state,
// checked against the complete set of flags that must be on afterwards (a flag an event
// must leave alone shows up as a difference too).
#include "browser/flags/frame_flags.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using browser::FolderClipboardMode;
using browser::FrameFlag;
using browser::FrameFlags;
using F = FrameFlag;

// kAll and kNames are parallel: the name at index i belongs to the flag at index i, so both must
// keep the same order and length. Always and Never are not listed; the last test checks them.
constexpr FrameFlag kAll[] = {
    F::Open, F::Delete, F::Properties, F::Rotate, F::Resize, F::Undo, F::Batch, F::Large,
    F::Small, F::SelectAll, F::UnselectAll, F::Cut, F::Copy, F::Paste, F::CopyDir, F::CutDir,
    F::PasteDir, F::RenameDir, F::InsertDir, F::DeleteDir, F::GetMessage, F::PrintAllowed,
    F::ClipboardHasImages};
constexpr const char* kNames[] = {
    "Open", "Delete", "Properties", "Rotate", "Resize", "Undo", "Batch", "Large", "Small",
    "SelectAll", "UnselectAll", "Cut", "Copy", "Paste", "CopyDir", "CutDir", "PasteDir",
    "RenameDir", "InsertDir", "DeleteDir", "GetMessage", "PrintAllowed", "ClipboardHasImages"};

// The names of the flags that are on, in table order.
std::string OnFlags(const FrameFlags& f) {
  std::string out;
  for (std::size_t i = 0; i < std::size(kAll); ++i) {
    // Appends the name of each flag that is on, separated by single spaces, in kAll order.
    if (f.IsOn(kAll[i])) out += std::string(out.empty() ? "" : " ") + kNames[i];
  }
  return out;
}

// Builds the expected text in kAll order whatever order the list gives, so a row's list compares
// equal to OnFlags for the same set; a flag given twice is written twice.
std::string Names(std::initializer_list<FrameFlag> on) {
  std::string out;
  for (std::size_t i = 0; i < std::size(kAll); ++i) {
    for (FrameFlag f : on) {
      if (f == kAll[i]) out += std::string(out.empty() ? "" : " ") + kNames[i];
    }
  }
  return out;
}

// A state in the middle of a session: one image clicked in large-icon mode.
FrameFlags OneImageClicked() {
  // OnFolderOpened(true) opens a folder in large-icon mode; OnViewClick(true, 1) is a click on a
  // cell with one image selected.
  FrameFlags f;
  f.OnFolderOpened(true);
  f.OnViewClick(true, 1);
  return f;
}

// One event of the flag table: run builds a fresh state and applies the event, expectedOn is the
// full set of flags that must be on, and folderClipboard is the mode the folder clipboard must be
// in.
struct Row {
  const char* event;
  std::function<FrameFlags()> run;
  std::string expectedOn;
  FolderClipboardMode folderClipboard;
};

// OnFolderCopiedOrCut(false) puts the folder clipboard in Copy mode and true puts it in Cut mode;
// any flag a row leaves out must be off.
const Row kRows[] = {
    {"start values", [] { return FrameFlags{}; },
     Names({F::Batch, F::Large, F::SelectAll, F::RenameDir, F::InsertDir, F::DeleteDir}),
     FolderClipboardMode::None},
    {"folder opened, large icons",
     [] { FrameFlags f; f.OnFolderOpened(true); return f; },
     Names({F::Batch, F::Small, F::SelectAll, F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir,
            F::DeleteDir}),
     FolderClipboardMode::None},
    {"folder opened, small icons, images and a folder on the clipboards",
     [] {
       // Copied images keep Paste and ClipboardHasImages on, and the copied folder keeps PasteDir
       // on and the mode Copy. Both survive opening a folder in small-icon mode, which turns Large
       // on and the cell flags off.
       FrameFlags f = OneImageClicked();
       f.OnImagesCopiedOrCut();
       f.OnFolderCopiedOrCut(false);
       f.OnFolderOpened(false);
       return f;
     },
     Names({F::Batch, F::Large, F::SelectAll, F::Paste, F::PasteDir, F::ClipboardHasImages}),
     FolderClipboardMode::Copy},
    {"large icons chosen with a cut folder held",
     [] {
       FrameFlags f = OneImageClicked();
       // Choosing an icon size drops a cut folder: the mode returns to None and CopyDir through
       // DeleteDir come back, while the cell flags such as Open, Delete and Properties go off.
       f.OnFolderCopiedOrCut(true);
       f.OnIconSizeChosen(true);
       return f;
     },
     Names({F::Batch, F::Small, F::SelectAll, F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir,
            F::DeleteDir, F::GetMessage, F::PrintAllowed}),
     FolderClipboardMode::None},
    {"small icons chosen",
     [] { FrameFlags f = OneImageClicked(); f.OnIconSizeChosen(false); return f; },
     Names({F::Batch, F::Large, F::SelectAll, F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir,
            F::DeleteDir, F::GetMessage, F::PrintAllowed}),
     FolderClipboardMode::None},
    {"tree selection by mouse, folder clipboard empty",
     [] { FrameFlags f; f.OnSelectAll(); f.OnTreeSelectedByMouse(); return f; },
     Names({F::Batch, F::Large, F::SelectAll, F::Cut, F::Copy, F::Rotate, F::Delete, F::CopyDir,
            F::CutDir, F::RenameDir, F::InsertDir, F::DeleteDir}),
     FolderClipboardMode::None},
    {"tree selection by mouse, folder clipboard holding a folder",
     [] { FrameFlags f; f.OnFolderCopiedOrCut(true); f.OnTreeSelectedByMouse(); return f; },
     Names({F::Batch, F::Large, F::SelectAll, F::PasteDir}), FolderClipboardMode::Cut},
    {"click on one cell", [] { return OneImageClicked(); },
     Names({F::Open, F::Delete, F::Properties, F::Rotate, F::Resize, F::Batch, F::Small,
            F::SelectAll, F::Cut, F::Copy, F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir,
            F::DeleteDir, F::GetMessage, F::PrintAllowed}),
     FolderClipboardMode::None},
    {"ctrl-click adding a second image",
     [] { FrameFlags f = OneImageClicked(); f.OnViewClick(true, 2); return f; },
     Names({F::Delete, F::Rotate, F::Batch, F::Small, F::SelectAll, F::Cut, F::Copy, F::CopyDir,
            F::CutDir, F::RenameDir, F::InsertDir, F::DeleteDir}),
     FolderClipboardMode::None},
    {"ctrl-click removing the only selected image",
     [] { FrameFlags f = OneImageClicked(); f.OnViewClick(true, 0); return f; },
     Names({F::Batch, F::Small, F::SelectAll, F::Cut, F::Copy, F::CopyDir, F::CutDir,
            F::RenameDir, F::InsertDir, F::DeleteDir}),
     FolderClipboardMode::None},
    {"click outside any cell clears the image clipboard and the folder clipboard",
     [] {
       // Images and a folder are both on the clipboards before the click outside, so the row shows
       // that Paste, ClipboardHasImages and PasteDir all go off and the mode returns to None.
       FrameFlags f = OneImageClicked();
       f.OnImagesCopiedOrCut();
       f.OnFolderCopiedOrCut(false);
       f.OnViewClick(false, 0);
       return f;
     },
     Names({F::Batch, F::Small, F::SelectAll, F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir,
            F::DeleteDir}),
     FolderClipboardMode::None},
    {"double click empties the folder clipboard",
     [] { FrameFlags f = OneImageClicked(); f.OnFolderCopiedOrCut(false); f.OnViewDoubleClick(); return f; },
     Names({F::Open, F::Delete, F::Properties, F::Rotate, F::Resize, F::Batch, F::Small,
            F::SelectAll, F::Cut, F::Copy, F::CopyDir, F::CutDir, F::GetMessage, F::PrintAllowed}),
     FolderClipboardMode::None},
    {"select all",
     [] { FrameFlags f = OneImageClicked(); f.OnSelectAll(); return f; },
     Names({F::Open, F::Delete, F::Rotate, F::Batch, F::Small, F::UnselectAll, F::Cut, F::Copy,
            F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir, F::DeleteDir, F::GetMessage,
            F::PrintAllowed}),
     FolderClipboardMode::None},
    {"unselect all",
     [] { FrameFlags f = OneImageClicked(); f.OnSelectAll(); f.OnUnselectAll(); return f; },
     Names({F::Open, F::Batch, F::Small, F::SelectAll, F::CopyDir, F::CutDir, F::RenameDir,
            F::InsertDir, F::DeleteDir, F::GetMessage, F::PrintAllowed}),
     FolderClipboardMode::None},
    {"copy or cut images",
     [] { FrameFlags f = OneImageClicked(); f.OnImagesCopiedOrCut(); return f; },
     Names({F::Open, F::Delete, F::Properties, F::Batch, F::Small, F::SelectAll, F::Paste,
            F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir, F::DeleteDir, F::PrintAllowed,
            F::ClipboardHasImages}),
     FolderClipboardMode::None},
    {"paste images",
     [] { FrameFlags f = OneImageClicked(); f.OnImagesCopiedOrCut(); f.OnImagesPasted(); return f; },
     Names({F::Open, F::Delete, F::Properties, F::Batch, F::Small, F::SelectAll, F::CopyDir,
            F::CutDir, F::RenameDir, F::InsertDir, F::DeleteDir, F::PrintAllowed}),
     FolderClipboardMode::None},
    {"delete image confirmed",
     [] { FrameFlags f = OneImageClicked(); f.OnImageDeleted(true); return f; },
     Names({F::Open, F::Properties, F::Rotate, F::Resize, F::Batch, F::Small, F::SelectAll,
            F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir, F::DeleteDir, F::GetMessage,
            F::PrintAllowed}),
     FolderClipboardMode::None},
    {"delete image cancelled",
     [] { FrameFlags f = OneImageClicked(); f.OnImagesCopiedOrCut(); f.OnImageDeleted(false); return f; },
     Names({F::Open, F::Delete, F::Properties, F::Batch, F::Small, F::SelectAll, F::CopyDir,
            F::CutDir, F::RenameDir, F::InsertDir, F::DeleteDir, F::PrintAllowed}),
     FolderClipboardMode::None},
    {"file properties closed",
     [] { FrameFlags f = OneImageClicked(); f.OnPropertiesClosed(); return f; },
     Names({F::Open, F::Delete, F::Properties, F::Rotate, F::Resize, F::Batch, F::Small,
            F::SelectAll, F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir, F::DeleteDir,
            F::GetMessage, F::PrintAllowed}),
     FolderClipboardMode::None},
    {"copy directory",
     [] { FrameFlags f; f.OnFolderOpened(true); f.OnFolderCopiedOrCut(false); return f; },
     Names({F::Batch, F::Small, F::SelectAll, F::PasteDir}), FolderClipboardMode::Copy},
    {"insert new directory finished",
     [] { FrameFlags f; f.OnFolderOpened(true); f.OnFolderCopiedOrCut(true); f.OnFolderInserted(); return f; },
     Names({F::Batch, F::Small, F::SelectAll}), FolderClipboardMode::None},
    {"delete directory finished",
     [] { FrameFlags f; f.OnFolderOpened(true); f.OnFolderCopiedOrCut(true); f.OnFolderDeleted(); return f; },
     Names({F::Batch, F::Small, F::SelectAll, F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir,
            F::DeleteDir}),
     FolderClipboardMode::None},
    {"paste directory into",
     [] { FrameFlags f; f.OnFolderOpened(true); f.OnFolderCopiedOrCut(false); f.OnFolderPasted(); return f; },
     Names({F::Batch, F::Small, F::SelectAll, F::CopyDir, F::CutDir, F::RenameDir, F::InsertDir,
            F::DeleteDir}),
     FolderClipboardMode::None},
};

// The fixture adds nothing; it only binds Row as the parameter type.
class FrameFlagsEvents : public ::testing::TestWithParam<Row> {};

// Each row builds its own FrameFlags through run, so no row depends on another's state.
TEST_P(FrameFlagsEvents, LeaveExactlyTheExpectedFlagsOn) {
  const Row& row = GetParam();
  const FrameFlags f = row.run();
  // The whole set is compared as one string, so a flag wrongly left on or off makes the names
  // differ, and the message names the event.
  EXPECT_EQ(OnFlags(f), row.expectedOn) << row.event;
  // folderClipboard is read as a public member, apart from the flags.
  EXPECT_EQ(f.folderClipboard, row.folderClipboard) << row.event;
}

// ValuesIn makes one test instance for each row of kRows.
INSTANTIATE_TEST_SUITE_P(Table, FrameFlagsEvents, ::testing::ValuesIn(kRows));

// Undo stays off through selecting, copying, pasting and choosing an icon size. Always and Never
// keep their fixed values, and Batch is on here as it is in every row of the table.
TEST(FrameFlags, UndoNeverComesOnAndAlwaysNeverAreFixed) {
  FrameFlags f = OneImageClicked();
  f.OnSelectAll();
  f.OnImagesCopiedOrCut();
  f.OnImagesPasted();
  f.OnIconSizeChosen(false);
  EXPECT_FALSE(f.IsOn(F::Undo));
  EXPECT_TRUE(f.IsOn(F::Always));
  EXPECT_FALSE(f.IsOn(F::Never));
  EXPECT_TRUE(f.IsOn(F::Batch));
}

}  // namespace
