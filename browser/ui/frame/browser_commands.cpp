/*
 * Holds the browser's command table and the id lists that place its entries in the main menu, the
 * two context menus, the tool bar and the bar menus. Each list entry is an id that
 * FindBrowserCommand looks up, and SameAs maps a context-menu or tool-bar copy to the main-menu
 * command it shares. StatusText and ToolTipText split an entry's prompt at its first line break,
 * and Keys parses its accelerator. The tables are constant and the lists are built at most once,
 * so the returned references and spans stay valid for the life of the program.
 */
#include "browser/ui/frame/browser_commands.h"

#include <algorithm>

namespace browser {

namespace {

using F = FrameFlag;

// The encode entry's menu text and prompt are spliced into the table below and undefined right
// after it, so no other code sees them.
#define TANDREL_ENCODE_TEXT "Encode Message https://www.tandrel.example/encode\tCtrl+E"
#define TANDREL_ENCODE_PROMPT "https://www.tandrel.example/encode\nhttps://www.tandrel.example/encode"

// Commands with no handler in the browser (the accelerators Ctrl+P, Ctrl+S, Ctrl+Y and
// Ctrl+Z, "Reset Image", the view's "Print ...") carry FrameFlag::Never.
const BrowserCommand kCommands[] = {
    // File
    {140, "&Open...\tCtrl+O", "Ctrl+O", "Open Image\nOpen Image", F::Open, false, "document-open"},
    {57607, "&Print...\tCtrl+P", "", "Print\nPrint", F::PrintAllowed, false, "document-print"},
    {57606, "P&rint Setup...", "", "Change the printer and printing options\nPrint Setup", F::Always, false, ""},
    {57616, "Recent File", "", "Open this document", F::RecentFiles, false, ""},
    {57665, "Exit\tCtrl+Q", "", "Quit the application; prompts to save documents\nExit", F::Always, false, ""},
    {141, "Exit", "Ctrl+Q", "Exit\nExit", F::Always, false, "application-exit"},
    // Edit
    {57634, "Copy\tCtrl+C", "Ctrl+C", "Copy the selection and put it on the Clipboard\nCopy", F::Copy, false, "edit-copy"},
    {57635, "Cut\tCtrl+X", "Ctrl+X", "Cut the selection and put it on the Clipboard\nCut", F::Cut, false, "edit-cut"},
    {57637, "Paste\tCtrl+V", "Ctrl+V", "Insert Clipboard contents\nPaste", F::Paste, false, "edit-paste"},
    {32819, "Select All Images\tCtrl+A", "Ctrl+A", "", F::SelectAll, false, ""},
    {32820, "Unselect All Images\tCtrl+U", "Ctrl+U", "", F::UnselectAll, false, ""},
    {142, "Delete Image \tCtrl+D", "Ctrl+D", "Delete Photo\nDelete Photo", F::Delete, false, "edit-delete"},
    {32782, "Reset Image\tCtrl+X", "Ctrl+Y", "Reset\nReset", F::Never, false, ""},
    // Directory
    {32828, "Insert New Directory ...", "", "", F::InsertDir, false, ""},
    {32859, "Rename Directory ...", "", "", F::RenameDir, false, ""},
    {32853, "Copy Directory", "", "", F::CopyDir, false, ""},
    {32854, "Cut Directory", "", "", F::CutDir, false, ""},
    {32855, "Paste Directory Into", "", "", F::PasteDir, false, ""},
    {32829, "Delete Directory", "", "", F::DeleteDir, false, ""},
    // View
    {150, "Large Icons\tCtrl+L", "Ctrl+L", "View Photos As Large Icons\nLarge Icons", F::Large, false, "tandrel-large-icons"},
    {32783, "Small Icons\tCtrl+W", "Ctrl+W", "View Photos As Small Icons\nSmall Icons", F::Small, false, "tandrel-small-icons"},
    {32868, "Refresh\tF5", "F5", "", F::Always, false, ""},
    {32863, "Photo Message Box", "", "", F::Always, true, ""},
    {32864, "Show List Bar", "", "", F::Always, false, ""},
    {59393, "&Status Bar", "", "Show or hide the status bar\nToggle StatusBar", F::Always, true, ""},
    // Photo message
    {225, "Get Photo Message ...\tCtrl+M", "Ctrl+M", "Get Your Secret Messages\nGet Secret Messages", F::GetMessage, false, "tandrel-message-get"},
    {32865, TANDREL_ENCODE_TEXT, "Ctrl+E", TANDREL_ENCODE_PROMPT, F::Always, false, "tandrel-message-encode"},
    // Image
    {144, "File Properties\tCtrl+F", "Ctrl+F", "View Image Properties\nImage Properties", F::Properties, false, "document-properties"},
    {154, "Resize ...\tCtrl+K", "Ctrl+K", "Resize Photo\nResize", F::Resize, false, "tandrel-resize"},
    {153, "Rotate ...\tCtrl+R", "Ctrl+R", "Image Rotate\nRotate", F::Rotate, false, ""},
    {32833, "Rotate Clockwise", "", "Rotate Photo Clockwise by 90 degrees\nRotate Clockwise by 90 degrees", F::Rotate, false, "object-rotate-right"},
    {32834, "Rotate AntiClockwise", "", "Rotate Photo Anti-Clockwise by 90 degrees\nRotate Anti-Clockwise by 90 degrees", F::Rotate, false, "object-rotate-left"},
    {32835, "Rotate 180 degrees", "", "Rotate Photo by 180 degrees\nRotate by 180 degrees", F::Rotate, false, "tandrel-rotate-180"},
    {32772, "Batch Auto Image ...\tCtrl+B", "Ctrl+B", "Batch processing of Images\nBatch Processing", F::Batch, false, "tandrel-batch"},
    {32774, "Options ...\tCtrl+N", "Ctrl+N", "Auto Options\nAuto Options", F::Always, false, "tandrel-options"},
    {32840, "Launch Application to Edit ...", "", "", F::Always, false, ""},
    // Help
    {59394, "Help ...\tF1", "F1", "Tandrel Help\nTandrel Help", F::Always, true, "help-contents"},
    {57664, "&About Tandrel ...", "", "Display program information, version number and copyright\nAbout", F::Always, false, ""},
    // Accelerators without a menu item
    {32781, "Print", "Ctrl+P", "", F::Never, false, ""},
    {143, "Save", "Ctrl+S", "", F::Never, false, ""},
    {145, "Undo", "Ctrl+Z", "", F::Undo, false, ""},
    // The view's context menu (217)
    {32811, "File Properties ...", "", "", F::Properties, false, ""},
    {32812, "Small Icons", "", "", F::Small, false, ""},
    {32813, "Large Icons", "", "", F::Large, false, ""},
    {32845, "Cut", "", "", F::Cut, false, ""},
    {32846, "Copy", "", "", F::Copy, false, ""},
    {32847, "Paste", "", "", F::Paste, false, ""},
    {32814, "Delete", "", "", F::Delete, false, ""},
    {32848, "Rotate Clockwise", "", "", F::Rotate, false, ""},
    {32849, "Rotate AntiClockwise", "", "", F::Rotate, false, ""},
    {32852, "Rotate 180 degrees", "", "", F::Rotate, false, ""},
    {32815, "Rotate ...", "", "", F::Rotate, false, ""},
    {32816, "Resize ...", "", "", F::Resize, false, ""},
    {32822, "Select All", "", "", F::SelectAll, false, ""},
    {32823, "Unselect All", "", "", F::UnselectAll, false, ""},
    {32817, "Batch AutoImage ...", "", "", F::Always, false, ""},
    {32818, "Options ..", "", "", F::Always, false, ""},
    {32821, "Print ...", "", "", F::Never, false, ""},
    // The tree's context menu (219)
    {32826, "Insert New Directory ...", "", "", F::InsertDir, false, ""},
    {32860, "Rename Directory ...", "", "", F::RenameDir, false, ""},
    {32856, "Copy Directory", "", "", F::CopyDir, false, ""},
    {32857, "Cut Directory", "", "", F::CutDir, false, ""},
    {32858, "Paste Directory Into", "", "", F::PasteDir, false, ""},
    {32827, "Delete Directory", "", "", F::DeleteDir, false, ""},
    {32861, "Paste Images", "", "", F::ClipboardHasImages, false, ""},
    // The bars' own toggles (the Help bar's is 59394 above)
    {32771, "List Bar", "", "", F::Always, true, ""},
    {132, "Quick Access Icons", "", "", F::Always, true, ""},
    {23368, "Photo Message", "", "View Message", F::Always, true, ""},
    {23366, "Menu Bar", "Ctrl+Shift+M", "Show / hide the Menubar\nShow / hide the Menubar", F::Always, true, ""},
};

#undef TANDREL_ENCODE_TEXT
#undef TANDREL_ENCODE_PROMPT

// A context-menu or tool-bar id, paired with the main-menu id whose handler and state it shares.
struct Alias {
  int id, sameAs;
};
// SameAs searches this from front to back; for instance 32861, the tree menu's Paste Images, maps
// to 57637, the main Paste.
const Alias kAliases[] = {
    {141, 57665},   {32811, 144},   {32812, 32783}, {32813, 150},   {32845, 57635},
    {32846, 57634}, {32847, 57637}, {32814, 142},   {32848, 32833}, {32849, 32834},
    {32852, 32835}, {32815, 153},   {32816, 154},   {32822, 32819}, {32823, 32820},
    {32817, 32772}, {32818, 32774}, {32826, 32828}, {32860, 32859}, {32856, 32853},
    {32857, 32854}, {32858, 32855}, {32827, 32829}, {32861, 57637},
};

// Splits at the first line break: part 0 is the text before it and any other part is the text
// after it, so later breaks stay in the tip. Without a break both parts are the whole prompt, and
// an empty prompt gives empty text. Example: "Insert Clipboard contents\nPaste" gives "Insert
// Clipboard contents" for part 0 and "Paste" for part 1.
QString PromptPart(const BrowserCommand& c, int part) {
  const QString prompt = QString::fromUtf8(c.prompt);
  const int cut = prompt.indexOf(QLatin1Char('\n'));
  if (cut < 0) return prompt;
  return part == 0 ? prompt.left(cut) : prompt.mid(cut + 1);
}

}  // namespace

// A view of the whole static table, so it never dangles.
std::span<const BrowserCommand> BrowserCommands() { return kCommands; }

// A linear search that returns the first entry with this id, or nullptr for an id the table lacks,
// such as the 0 that the layouts use as a separator.
const BrowserCommand* FindBrowserCommand(int id) {
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                               [id](const BrowserCommand& c) { return c.id == id; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

// Returns the mapped id when one is listed, else the id itself: SameAs(32846) gives 57634, while
// SameAs(140) gives 140.
int SameAs(int id) {
  for (const Alias& a : kAliases) {
    if (a.id == id) return a.sameAs;
  }
  return id;
}

// Each menu's ids in display order, with 0 marking a separator. The local static is built on the
// first call and shared after that. The View menu ends with the bar toggles 23366, 132, 32771 and
// 23368.
const std::vector<MenuLayout>& MainMenu128() {
  static const std::vector<MenuLayout> menus = {
      {"&File", {140, 57607, 57606, 0, 57616, 0, 57665}},
      {"&Edit", {57634, 57635, 57637, 0, 32819, 32820, 0, 142, 32782}},
      {"&Directory", {32828, 32859, 0, 32853, 32854, 32855, 0, 32829}},
      {"&View", {150, 32783, 0, 32868, 0, 32863, 32864, 59393, 0, 23366, 132, 32771, 23368}},
      {"&Image", {144, 154, 153, 0, 32833, 32834, 32835, 0, 32772, 32774, 0, 32840}},
      {"&Message", {225, 32865}},
      {"&Help", {59394, 0, 57664}},
  };
  return menus;
}

// The view's context menu, in order. SameAs maps each of these ids to a main-menu command, except
// 32821, which has no alias.
const std::vector<int>& ContextMenu217() {
  static const std::vector<int> ids = {32811, 32812, 32813, 32845, 32846, 32847, 32814, 32848, 32849,
                                       32852, 32815, 32816, 32822, 32823, 32817, 32818, 32821};
  return ids;
}

// The tree's context menu. SameAs maps 32861 to the main Paste and the other ids to the Directory
// menu's ids.
const std::vector<int>& ContextMenu219() {
  static const std::vector<int> ids = {32826, 32860, 32856, 32857, 32858, 32827, 32861};
  return ids;
}

// The tool bar's order, with 0 standing for a gap. 141 is the tool bar's own exit button, which
// SameAs maps to 57665.
const std::vector<int>& ToolBar132() {
  static const std::vector<int> ids = {140,   141,   142,   0,     150,   32783, 0,     32865, 225,
                                       0,     57635, 57634, 57637, 0,     32833, 32834, 32835, 0,
                                       154,   144,   32772, 0,     32774, 57607, 59394};
  return ids;
}

// The bars' toggle ids, in the order the bar menus list them, with the Help bar's 59394 last.
const std::vector<int>& BarToggles() {
  static const std::vector<int> ids = {23366, 132, 32771, 23368, 59394};
  return ids;
}

// The part of the prompt before the first line break, or the whole prompt when there is no break.
QString StatusText(const BrowserCommand& c) { return PromptPart(c, 0); }
// The part of the prompt after the first line break, or again the whole prompt when there is no
// break.
QString ToolTipText(const BrowserCommand& c) { return PromptPart(c, 1); }

// Parses the keys in portable form, so "Ctrl+Shift+M" means the same on every platform; an empty
// string gives an empty sequence with no shortcut.
QKeySequence Keys(const BrowserCommand& c) {
  return QKeySequence(QString::fromLatin1(c.keys), QKeySequence::PortableText);
}

}  // namespace browser
