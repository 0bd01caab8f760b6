// How the programs reach the desktop: the desktop's opener for addresses and files, and
// detached programs started with argument lists (no shell ever sees a path). Tests
// install their own DesktopServices so that nothing is really opened or started.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace desktop {

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;
  // The desktop's opener (QDesktopServices::openUrl).
  virtual bool OpenUrl(const QUrl& url);
  // Starts `program` detached with `arguments`; false when it could not be started.
  virtual bool StartDetached(const QString& program, const QStringList& arguments);
};

// The services in force (the real ones until a test installs others).
DesktopServices& Desktop();
// Installs `services` (not owned; nullptr restores the real ones); returns the previous.
DesktopServices* SetDesktopServices(DesktopServices* services);

// An address as typed ("www.example.com") or a local file path, opened by the desktop.
bool OpenAddressOrFile(const QString& addressOrPath);
// Starts the paint program with `file` as its one argument (none when empty). `program` may carry fixed
// options after its name ("gimp -n"); they are split on blanks, the file never is.
bool StartPaintProgram(const QString& program, const QString& file);
// Starts the editor "morvik" from `installFolder`, without arguments.
bool StartEditor(const QString& installFolder);
// The editor's path in `installFolder`.
QString EditorPath(const QString& installFolder);

}  // namespace desktop
