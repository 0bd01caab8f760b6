// The editor's commands as data: every id of menu 128, the tool bar and the accelerators,
// with its menu text ("&" and the "\t" label as shown), its keys, its status prompt and
// tool tip ("status\ntip"), the flag that enables it and its tool bar icon. The frame
// builds one QAction per entry, and its menus and tool bar from the id lists below.
#pragma once

#include <span>
#include <vector>

#include <QKeySequence>
#include <QList>
#include <QString>

#include "editor/morvik_flags.h"

namespace editor {

struct EditorCommand {
  int id;
  const char* text;    // menu text; the part after "\t" is only a label
  const char* keys;    // accelerators, ";"-separated, QKeySequence portable form ("" none)
  const char* prompt;  // "status\ntip", "" when the command has none
  EditorFlag flag;
  bool checkable;      // a bar toggle with a check mark
  const char* icon;    // tool bar icon: a freedesktop theme name or our own "tandrel-" one ("" none)
};

namespace cmd {
inline constexpr int kOpen = 32798, kSave = 32832, kSaveAs = 32799, kPrint = 57607, kPrintPreview = 57609,
                     kPrintSetup = 57606, kExit = 57665, kUndo = 57643, kResetImage = 32771, kRotate = 32773,
                     kRotateClockwise = 32774, kRotateAntiClockwise = 32797, kRotate180 = 32776,
                     kDeleteImage = 32772, kResize = 32778, kCrop = 32777, kGetPhotoMessage = 32786,
                     kNextImage = 32782, kPreviousImage = 32783, kOriginalImage = 32779,
                     kImageAfterAutoImage = 32780, kSideBySide = 32781, kManualView = 32802, kZoomIn = 32784,
                     kZoomOut = 32785, kMenuBar = 23366, kStatusBar = 59393, kProperties = 32788,
                     kAdjustImage = 32789, kSharpen = 32790, kRedEye = 32795, kAutoImage = 32791,
                     kAutoContrast = 32792, kAutoColour = 32793, kAutoLevels = 32794, kGrayscale = 32803,
                     kSepia = 32804, kBlueDuotone = 32805, kGreenDuotone = 32806, kYellowTritone = 32807,
                     kEncodeMessage = 32787, kLaunchEditApp = 32796, kAbout = 57664;
}  // namespace cmd

// The web page of the message-encoding service.
inline constexpr const char* kEditorEncodeAddress = "https://www.tandrel.example/encode";

std::span<const EditorCommand> EditorCommands();
const EditorCommand* FindEditorCommand(int id);

struct EditorMenuLayout {
  const char* title;
  std::vector<int> ids;  // 0 = separator
};
const std::vector<EditorMenuLayout>& EditorMenu128();
const std::vector<int>& EditorToolBar128();  // 0 = gap

QString StatusText(const EditorCommand& c);
QString ToolTipText(const EditorCommand& c);
QList<QKeySequence> Keys(const EditorCommand& c);

}  // namespace editor
