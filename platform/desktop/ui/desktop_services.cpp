/*
 * The default desktop services call QDesktopServices and QProcess. A global pointer chooses
 * between them and services installed by a test. Every helper here goes through Desktop(), so
 * installed services catch each open and each start. The OrTell variants add a warning box when
 * nothing could be started. The suite's programs are located only through the executable's own
 * link.
 */
#include "platform/desktop/ui/desktop_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "platform/messages/message_service.h"

namespace desktop {

bool DesktopServices::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool DesktopServices::StartDetached(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& environment) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessEnvironment(environment);
  // The detached child outlives this QProcess object, which is destroyed on return. False means
  // the program could not be started.
  return process.startDetached();
}

namespace {
DesktopServices g_real;
// g_current is never null, because SetDesktopServices maps nullptr back to g_real.
DesktopServices* g_current = &g_real;
}  // namespace

DesktopServices& Desktop() { return *g_current; }

DesktopServices* SetDesktopServices(DesktopServices* services) {
  DesktopServices* previous = g_current;
  g_current = services != nullptr ? services : &g_real;
  return previous;
}

bool OpenAddressOrFile(const QString& addressOrPath) {
  if (addressOrPath.isEmpty()) return false;
  // A path that exists is a file, whatever it looks like; everything else is an address.
  const QUrl url = QFileInfo::exists(addressOrPath)
                       ? QUrl::fromLocalFile(QFileInfo(addressOrPath).absoluteFilePath())
                       : QUrl::fromUserInput(addressOrPath);
  if (!url.isValid()) return false;
  return Desktop().OpenUrl(url);
}

bool StartPaintProgram(const QString& program, const QString& file) {
  // Worked example: "paint -n" with "/tmp/a b.png" gives the program "paint" and the arguments
  // "-n" and "/tmp/a b.png". The file stays one argument despite its blank.
  QStringList words = program.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return false;
  const QString name = words.takeFirst();
  if (!file.isEmpty()) words.append(file);
  return Desktop().StartDetached(name, words, QProcessEnvironment(QProcessEnvironment::InheritFromParent));
}

QString MissingPaintProgramText(const QString& program) {
  // Only the first word after trimming is used: "  paint -n" gives "paint". A blank setting gives
  // the no-program sentence.
  const QString name = program.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
  const QString start = name.isEmpty() ? QStringLiteral("No paint program is chosen.")
                                       : QStringLiteral("The paint program \"%1\" cannot be started: it is not "
                                                        "installed, or not found on the PATH.")
                                             .arg(name);
  return start + QStringLiteral(
                     "\n\nInstall kolourpaint, pinta or gimp, or choose the paint program with the setting "
                     "PaintProgram:\n    tandrel-cli settings set PaintProgram PROGRAM");
}

QString MissingOpenerText(const QString& what) {
  return QStringLiteral("No program could be started to show \"%1\": the desktop's opener xdg-open (package "
                        "xdg-utils) or a web browser is missing.\n\nInstall xdg-utils and a web browser.")
      .arg(what);
}

namespace {

void Tell(const QString& text, const QString& caption) {
  tandrel::Messages().Show(text.toStdString(), caption.toStdString(), tandrel::MessageIcon::Warning);
}

}  // namespace

bool StartPaintProgramOrTell(const QString& program, const QString& file, const QString& caption) {
  if (StartPaintProgram(program, file)) return true;
  Tell(MissingPaintProgramText(program), caption);
  return false;
}

bool OpenAddressOrFileOrTell(const QString& addressOrPath, const QString& caption) {
  if (OpenAddressOrFile(addressOrPath)) return true;
  Tell(MissingOpenerText(addressOrPath), caption);
  return false;
}

QString ProgramFolder() {
  // Only the kernel's link: argv[0] and the working folder are whatever our starter chose.
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  // symLinkTarget is empty when the link cannot be read, and a relative target is rejected as
  // well, so callers get "" rather than a folder resolved against the working folder.
  if (exe.isEmpty() || !QDir::isAbsolutePath(exe)) return {};
  return QFileInfo(exe).absolutePath();
}

QString EditorPath() {
  const QString folder = ProgramFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("morvik"));
}

bool StartEditor(const QString& browserSocket) {
  const QString editor = EditorPath();
  if (editor.isEmpty()) return false;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString variable = QString::fromLatin1(kBrowserSocketVariable);
  // The variable is removed first, so a socket inherited from our own environment never reaches
  // the editor. It is set again only when a socket was given.
  environment.remove(variable);
  if (!browserSocket.isEmpty()) environment.insert(variable, browserSocket);
  return Desktop().StartDetached(editor, {}, environment);
}

}  // namespace desktop
