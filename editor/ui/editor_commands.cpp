/*
 * Holds the editor's command table as static data and derives from it what the frame needs: lookup
 * by id, the menu and tool bar orderings by id, the status and tool tip halves of each prompt, and
 * parsed key sequences. The table and the id lists live for the whole program and are never
 * changed, so the returned pointers, span and references stay valid.
 */
#include "editor/ui/editor_commands.h"

#include <QStringList>

namespace editor {

namespace {

using F = EditorFlag;

// Text of the encode entry in the Help menu; besides the Ctrl+E label it carries the service's web
// address, the same one kEditorEncodeAddress names.
#define MORVIK_ENCODE_TEXT "Encode Message https://www.tandrel.example/encode\tCtrl+E"

// Entry order here is the order EditorCommands yields. Ids are unique, so FindEditorCommand's
// first match is the only one; several entries may share a flag, as the five tone conversions
// share Tones, so they are enabled and disabled together. A key list with two parts, like Zoom
// In's "Ctrl+=;Ctrl++", gives two shortcuts.
const EditorCommand kCommands[] = {
    // File
    {32798, "Open Image File ...\tCtrl+O", "Ctrl+O", "Open Image File\nOpen", F::Open, false, "document-open"},
    {32832, "Save", "", "", F::Always, false, ""},
    {32799, "Save &As...\tCtrl+S", "Ctrl+S", "Image Save As\nSave As", F::SaveAs, false, "document-save-as"},
    {57607, "&Print...\tCtrl+P", "Ctrl+P", "Print the active document\nPrint", F::Print, false, "document-print"},
    {57609, "Print Pre&view", "", "Display full pages\nPrint Preview", F::PrintPreview, false, ""},
    {57606, "P&rint Setup...", "", "Change the printer and printing options\nPrint Setup", F::Always, false, ""},
    {57665, "E&xit\tCtrl+Q", "Ctrl+Q", "Exit and return to Tandrel\nExit", F::Always, false, "application-exit"},
    // Edit
    {57643, "&Undo\tCtrl+Z", "Ctrl+Z", "Undo the last action\nUndo", F::Undo, false, ""},
    {32771, "Reset Image\tCtrl+Y", "Ctrl+Y", "", F::Reset, false, ""},
    {32773, "Rotate ...\tCtrl+R", "Ctrl+R", "", F::Rotate, false, ""},
    {32774, "Rotate Clockwise", "", "Rotate image 90 degrees clockwise\nRotate Clockwise", F::Rotate, false,
     "object-rotate-right"},
    {32797, "Rotate Anti-Clockwise", "", "Rotate image 90 degrees anti-clockwise\nRotate AntiClockwise", F::Rotate,
     false, "object-rotate-left"},
    {32776, "Rotate 180 degrees", "", "Rotate image by 180 degrees\nRotate 180 degrees", F::Rotate, false,
     "tandrel-rotate-180"},
    {32772, "Delete Image\tCtrl+D", "Ctrl+D", "Delete selected images\nDelete", F::Delete, false, "edit-delete"},
    {32778, "Resize Image ...\tCtrl+K", "Ctrl+K", "Resize image\nResize Image", F::Resize, false, "tandrel-resize"},
    {32777, "Crop Image\tCtrl+J", "Ctrl+J",
     "The image can only be cropped when viewed as the original image\nCrop Original Image", F::Crop, false,
     "tandrel-crop"},
    // View
    {32786, "Get Photo Message\tCtrl+M", "Ctrl+M",
     " Get Messages and Files Encrypted in the Image\n Get Photo Message", F::GetPhotoMessage, false, "tandrel-message-get"},
    {32782, "Next Image\t ->", "", "View next image\nNext Image", F::Next, false, "go-next"},
    {32783, "Previous Image\t <-", "", "View previous image\nPrevious Image", F::Previous, false, "go-previous"},
    {32779, "Original Image", "", "View original image\nOriginal Image", F::Original, false, "tandrel-original"},
    {32780, "Image After AutoImage", "", "Image After Automatic Tuning\nAuto Image", F::AutoImage, false, ""},
    {32781, "Original and AutoImage", "",
     "View original image on left and AutoImage on right\nOriginal and AutoImage", F::SideBySide, false,
     "tandrel-side-by-side"},
    {32802, "Image After Manual Adjustment", "", "", F::ManualView, false, ""},
    {32784, "Zoom In\tCtrl +", "Ctrl+=;Ctrl++", "Zoom into image\nZoom In", F::ZoomIn, false, "zoom-in"},
    {32785, "Zoom Out\tCtrl -", "Ctrl+-", "Zoom out of image\nZoom Out", F::ZoomOut, false, "zoom-out"},
    {23366, "&Menubar", "Ctrl+Shift+M", "Show / hide the Menubar\nShow / hide the Menubar", F::Always, true, ""},
    {59393, "&Status Bar", "", "Show or hide the status bar\nToggle StatusBar", F::Always, true, ""},
    // Image
    {32788, "File Properties ...\tCtrl+F", "Ctrl+F", "View image properties\nImage Properties", F::Properties, false,
     "document-properties"},
    // The label shows Ctrl+T, but no key runs it.
    {32789, "Adjust Image ...\tCtrl+T", "",
     "Manually adjust image parameters like colour, contrast and saturation\nManual Image Adjustments", F::Adjust,
     false, "tandrel-adjust"},
    {32790, "Sharpen or Soften Image ...\tCtrl+G", "Ctrl+G", "", F::Sharpen, false, ""},
    {32795, "Red Eye Removal", "", "Please select area in original image before red eye removal\nRed Eye Removal",
     F::RedEye, false, "tandrel-red-eye"},
    {32791, "Auto Image\tCtrl+I", "Ctrl+I",
     "View AutoImage. AutoImage automatically corrects all flaws in image\nAuto Image", F::AutoImage, false,
     "tandrel-auto-image"},
    {32792, "Auto Contrast", "", "", F::AutoContrast, false, ""},
    {32793, "Auto Colour", "", "", F::AutoColour, false, ""},
    {32794, "Auto Levels", "", "", F::AutoLevels, false, ""},
    {32803, "Convert to Grayscale", "", "", F::Tones, false, ""},
    {32804, "Convert to Sepia", "", "", F::Tones, false, ""},
    {32805, "Convert to Blue Duotone", "", "", F::Tones, false, ""},
    {32806, "Convert to Green Duotone", "", "", F::Tones, false, ""},
    {32807, "Convert to Yellow Tritone", "", "", F::Tones, false, ""},
    // Help
    {32787, MORVIK_ENCODE_TEXT, "Ctrl+E", "", F::Always, false, ""},
    {32796, "Launch Image Editing Application", "", "", F::Always, false, ""},
    {57664, "&About Morvik...", "", "Display program information, version number and copyright\nAbout", F::Always,
     false, ""},
};

// Splits the prompt at its first line break: part 0 is the text before it, any other part the text
// after. "View next image" and "Next Image" come from the Next Image prompt; a prompt with no line
// break is returned whole for either part, and an empty one gives an empty string.
QString PromptPart(const EditorCommand& c, int part) {
  const QString prompt = QString::fromUtf8(c.prompt);
  if (prompt.isEmpty()) return {};
  const qsizetype nl = prompt.indexOf(QLatin1Char('\n'));
  if (nl < 0) return prompt;
  return part == 0 ? prompt.left(nl) : prompt.mid(nl + 1);
}

}  // namespace

// The span covers the whole static array, so its size follows the table.
std::span<const EditorCommand> EditorCommands() { return kCommands; }

// Linear search over the table; an id not in it, including 0 (the separator mark of the layouts),
// gives nullptr.
const EditorCommand* FindEditorCommand(int id) {
  for (const EditorCommand& c : kCommands) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Built once on the first call, the function-local static is then shared by every caller. Each id
// in a menu is also a table entry, so FindEditorCommand finds it; 0 marks a separator.
const std::vector<EditorMenuLayout>& EditorMenu128() {
  using namespace cmd;
  static const std::vector<EditorMenuLayout> menus = {
      {"&File", {kOpen, kSave, kSaveAs, 0, kPrint, kPrintPreview, kPrintSetup, 0, kExit}},
      {"&Edit",
       {kUndo, kResetImage, 0, kRotate, kRotateClockwise, kRotateAntiClockwise, kRotate180, 0, kDeleteImage, kResize,
        kCrop}},
      {"&View",
       {kGetPhotoMessage, 0, kNextImage, kPreviousImage, 0, kOriginalImage, kImageAfterAutoImage, kSideBySide,
        kManualView, 0, kZoomIn, kZoomOut, 0, kMenuBar, kStatusBar}},
      {"Image",
       {kProperties, kAdjustImage, kSharpen, kRedEye, 0, kAutoImage, kAutoContrast, kAutoColour, kAutoLevels, 0,
        kGrayscale, kSepia, kBlueDuotone, kGreenDuotone, kYellowTritone}},
      {"&Help", {kEncodeMessage, kLaunchEditApp, kAbout}},
  };
  return menus;
}

// Tool bar order, left to right; 0 marks a gap. Built once, like the menus.
const std::vector<int>& EditorToolBar128() {
  using namespace cmd;
  static const std::vector<int> ids = {kOpen, kSaveAs, kDeleteImage, 0, kGetPhotoMessage, 0, kPreviousImage,
                                       kNextImage, kOriginalImage, kAutoImage, kSideBySide, 0, kAdjustImage, 0,
                                       kRotateClockwise, kRotateAntiClockwise, kRotate180, kResize, kCrop, kRedEye, 0,
                                       kZoomIn, kZoomOut, 0, kProperties, kPrint, kExit};
  return ids;
}

// The status bar text is the first half of the prompt, the tool tip the second.
QString StatusText(const EditorCommand& c) { return PromptPart(c, 0); }
QString ToolTipText(const EditorCommand& c) { return PromptPart(c, 1); }

// Each ';'-separated part becomes one sequence, read in portable form; an empty keys string gives
// an empty list. Example: "Ctrl+=;Ctrl++" yields two sequences.
QList<QKeySequence> Keys(const EditorCommand& c) {
  QList<QKeySequence> keys;
  for (const QString& k : QString::fromLatin1(c.keys).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    keys.append(QKeySequence(k, QKeySequence::PortableText));
  }
  return keys;
}

}  // namespace editor
