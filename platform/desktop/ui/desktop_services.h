// How the programs reach the desktop: the desktop's opener for addresses and files, and
// detached programs started with argument lists (no shell ever sees a path). Tests
// install their own DesktopServices so that nothing is really opened or started.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace desktop {

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;
  // The desktop's opener (QDesktopServices::openUrl).
  virtual bool OpenUrl(const QUrl& url);
  // Starts `program` detached with `arguments` and the child's `environment`
  // (QProcessEnvironment::InheritFromParent: ours); false when it could not be started.
  virtual bool StartDetached(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment);
};

// The services in force (the real ones until a test installs others).
DesktopServices& Desktop();
// Installs `services` (not owned; nullptr restores the real ones); returns the previous.
DesktopServices* SetDesktopServices(DesktopServices* services);

// The variable through which the browser gives the editor it starts its own local socket.
inline constexpr const char* kBrowserSocketVariable = "TANDREL_BROWSER_SOCKET";

// An address as typed ("www.example.com") or a local file path, opened by the desktop.
bool OpenAddressOrFile(const QString& addressOrPath);
// Starts the paint program with `file` as its one argument (none when empty). `program` may carry fixed
// options after its name ("gimp -n"); they are split on blanks, the file never is.
bool StartPaintProgram(const QString& program, const QString& file);

// What the user is told when a helper program is missing. The paint program's names the
// program and the setting PaintProgram that chooses it; the opener's names the desktop's
// opener and the web browser behind it, and `what` (an address or a file name).
QString MissingPaintProgramText(const QString& program);
QString MissingOpenerText(const QString& what);
// As StartPaintProgram and OpenAddressOrFile; when nothing could be started, they say so
// in a message box (caption: the command) rather than fail in silence.
bool StartPaintProgramOrTell(const QString& program, const QString& file, const QString& caption);
bool OpenAddressOrFileOrTell(const QString& addressOrPath, const QString& caption);

// The folder of the running executable, read from /proc/self/exe ("" when it cannot be
// read). The suite's programs and the help page are found only here: a folder stored in
// the settings may since belong to someone else.
QString ProgramFolder();
// The editor "morvik" beside the running executable ("" when the folder is unknown).
QString EditorPath();
// Starts the editor without arguments. `browserSocket` (may be empty) is the address of
// the browser the editor shows again when it ends; it reaches the editor in its
// environment, which never carries one inherited from ours.
bool StartEditor(const QString& browserSocket);

}  // namespace desktop
