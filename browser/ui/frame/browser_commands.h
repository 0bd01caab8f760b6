// The browser's commands as data: every id of the main menu, the view's and the tree's
// context menus, the tool bar, the accelerators and the bar toggles, with its menu text
// (with "&" and the "\t" shortcut as shown), its keys, its status prompt and tool tip
// ("status\ntip"), and the flag that enables it. The frame builds one QAction per entry
// and its menus and tool bar from the id lists below.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <QKeySequence>
#include <QString>

#include "browser/flags/frame_flags.h"

namespace browser {

struct BrowserCommand {
  int id;
  const char* text;    // menu text; the part after "\t" is only shown
  const char* keys;    // the accelerator ("" none), in QKeySequence's portable form
  const char* prompt;  // "status\ntip", "" when the command has none
  FrameFlag flag;      // what enables it
  bool checkable;      // a bar toggle with a check mark
  const char* icon;    // tool bar icon: a freedesktop theme name or our own "tandrel-" one ("" none)
};

// Command ids.
namespace cmd {
inline constexpr int kOpen = 140, kExitButton = 141, kDelete = 142, kSave = 143, kProperties = 144,
                     kUndo = 145, kLarge = 150, kRotate = 153, kResize = 154, kGetMessage = 225,
                     kPrint = 57607, kPrintSetup = 57606, kRecentFile = 57616, kExit = 57665,
                     kCopy = 57634, kCut = 57635, kPaste = 57637, kSelectAll = 32819,
                     kUnselectAll = 32820, kResetImage = 32782, kPrintKey = 32781,
                     kInsertDir = 32828, kRenameDir = 32859, kCopyDir = 32853, kCutDir = 32854,
                     kPasteDir = 32855, kDeleteDir = 32829, kSmall = 32783, kRefresh = 32868,
                     kPhotoMessageBox = 32863, kShowListBar = 32864, kStatusBar = 59393,
                     kRotateClockwise = 32833, kRotateAntiClockwise = 32834, kRotate180 = 32835,
                     kBatch = 32772, kOptions = 32774, kHelp = 59394, kEncodeMessage = 32865,
                     kLaunchEditApp = 32840, kAbout = 57664;
// Bar toggles (59394, the Help bar, is kHelp).
inline constexpr int kListBar = 32771, kToolBar = 132, kPhotoMessageBar = 23368, kMenuBar = 23366;
}  // namespace cmd

// The web page of the message-encoding service.
inline constexpr const char* kEncodeMessageAddress = "https://www.tandrel.example/encode";

// Every command, each id once.
std::span<const BrowserCommand> BrowserCommands();
const BrowserCommand* FindBrowserCommand(int id);

// For the context menus: the main-menu command a context-menu id stands for (itself
// when it is no copy).
int SameAs(int id);

// A menu of the main menu bar: its title and its ids, 0 standing for a separator.
struct MenuLayout {
  const char* title;
  std::vector<int> ids;
};
const std::vector<MenuLayout>& MainMenu128();
const std::vector<int>& ContextMenu217();  // the view's
const std::vector<int>& ContextMenu219();  // the tree's
const std::vector<int>& ToolBar132();      // 0 = gap
const std::vector<int>& BarToggles();      // the bars' own ids, as the bar menus list them

// The status-bar text and the tool tip of a prompt ("status\ntip"; a prompt without a
// line break is both).
QString StatusText(const BrowserCommand& c);
QString ToolTipText(const BrowserCommand& c);
QKeySequence Keys(const BrowserCommand& c);

}  // namespace browser
