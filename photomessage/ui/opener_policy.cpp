#include "photomessage/ui/opener_policy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <algorithm>
#include <cerrno>

namespace photomessage::ui {
namespace {

// As much of the file as the content rules of the type database look at.
constexpr qsizetype kSniffBytes = 16 * 1024;

QString FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return QFile::decodeName(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
}

}  // namespace

bool IsShownType(const QMimeType& type) {
  const QString name = type.name();
  return name == "text/html" || name == "application/xhtml+xml" || name.startsWith("image/") ||
         name == "text/plain" || name == "application/pdf";
}

OpenerVerdict JudgeForOpener(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenerVerdict::Refuse;
  struct stat st {};
  QByteArray head;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    head.resize(static_cast<qsizetype>(std::min<off_t>(st.st_size, kSniffBytes)));
    qsizetype done = 0;
    while (done < head.size()) {
      const ssize_t n = pread(fd, head.data() + done, static_cast<size_t>(head.size() - done), done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
    }
    head.truncate(done);
  }
  close(fd);
  if (!ok) return OpenerVerdict::Refuse;
  const QString name = FileNameOf(path);
  // The desktop runs what is executable and starts launchers, whatever the rest says.
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return OpenerVerdict::Refuse;
  if (name.endsWith(".desktop", Qt::CaseInsensitive)) return OpenerVerdict::Refuse;

  // The type by name and content (what mimeTypeForFile with MatchDefault gives, on the
  // bytes read above), and the type by name alone: a handler may be chosen by either.
  const QMimeDatabase types;
  const QMimeType byDefault = types.mimeTypeForFileNameAndData(name, head);
  const QMimeType byName = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  const bool shown = IsShownType(byDefault) && (byName.isDefault() || IsShownType(byName));
  return shown ? OpenerVerdict::Open : OpenerVerdict::Ask;
}

QString HarmQuestion(const std::string& fileName) {
  const QString name = FileNameOf(fileName);
  if (name.endsWith(".exe", Qt::CaseInsensitive))
    return "This file type can potentially harm your computer. Do not run this application if "
           "you do not trust the source.";
  return "The file \"" + name +
         "\" may run a program and can potentially harm your computer. Open it only if you "
         "trust the source. Do you want to open it?";
}

}  // namespace photomessage::ui
