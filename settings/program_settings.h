// The process-wide program settings: one member per value of the registry key
// HKEY_LOCAL_MACHINE "Software\Tandrel", shared by the browser and the editor.
// CLoadSaveReg fills them at start-up and writes them back; documents and dialogs
// copy from them. GUI thread only.
#pragma once

#include <string>

namespace settings {

struct ProgramSettings {
  std::string directory;       // "Directory": folder the browser shows at start (default: home)
  std::string directoryPath;   // "Directory Path": tree trail "&*item*...*&" (default: home)
  float redRef = 0.325f;       // "RedRef": AutoImage red reference share
  float greenRef = 0.335f;     // "GreenRef"
  float blueRef = 0.335f;      // "BlueRef"
  float contrast = 0.75f;      // "Contrast": strength of AutoContrast / AutoLevels
  float sat = 12.0f;           // "Sat": saturation level x 10
  float sharpSoft = 13.0f;     // "SharpSoft": sharpen/soften level x 10
  float radius = 3.0f;         // "Radius": sharpen/soften radius
  int scene = 0;               // "Scene": index in the sorted scene list
  int sizePercent = 100;       // "Size": written, but every run starts at 100
  int thumbnail = 1;           // "Thumbnail": browser thumbnail display switch
  std::string install;         // "Install": folder of the programs (default: the running program's)
  std::string language = "English";  // "Language"
  std::string setLanguage = "0";     // "SetLanguage": "1" when set as default language
  int checkMessage = 1;        // "CheckMessage": check images for photo messages
  int messageStartUp = 1;      // "MessageStartUp": browser photo-message preference at start
  int photoMessage = 1;        // "PhotoMessage": pane switch, always 0 or 1
  std::string filename;        // "Filename": photo handed from the browser to the editor
  int messageBox = 0;          // "MessageBox": 1 when the browser was started with a file
  int jpegQuality = 90;        // "JPEGQuality": JPEG quality for saving
  std::string paintProgram;    // "PaintProgram": outside paint program (default: found on PATH)
  std::string passPhrase = "Qh3#t7Lw";  // "PassPhrase": the protected store's pass phrase

  // All values at their defaults (home folder, this program's folder, paint program on PATH).
  static ProgramSettings Defaults();
};

// The one settings object of the process, holding the defaults until a load.
ProgramSettings& Settings();

}  // namespace settings
