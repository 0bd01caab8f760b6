/*
 * Finds the external disks the folder tree lists as extra roots. ExternalVolumes walks Qt's list
 * of mounts and keeps those that IsExternalVolume accepts from root path, file system type and
 * device alone; only then does it ask whether each mount is valid and ready. Each volume is named
 * by its label, or else by its mount folder's last component, and the list is sorted with the
 * tree's folder-name collator. PseudoFileSystem is the type filter that IsExternalVolume applies
 * first.
 */
#include "browser/ui/tree/dir_tree_volumes.h"

#include "browser/ui/tree/dir_tree_order.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace browser {
namespace {

bool PseudoFileSystem(const QByteArray& type) {
  static const char* const kPseudo[] = {
      "proc",     "sysfs",     "tmpfs",      "devtmpfs", "devpts",   "cgroup",    "cgroup2",
      "overlay",  "squashfs",  "autofs",     "mqueue",   "debugfs",  "tracefs",   "securityfs",
      "pstore",   "bpf",       "configfs",   "fusectl",  "hugetlbfs", "binfmt_misc", "efivarfs",
      "ramfs",    "nsfs",      "rpc_pipefs", "nfsd",     "selinuxfs", "fuse.portal",
      "fuse.gvfsd-fuse", "fuse.snapfuse"};
  return std::any_of(std::begin(kPseudo), std::end(kPseudo),
                     [&](const char* p) { return type == p; });
}

}  // namespace

bool IsExternalVolume(const QString& rootPath, const QByteArray& fileSystemType,
                      const QByteArray& device) {
  if (PseudoFileSystem(fileSystemType) || !device.startsWith("/dev/")) return false;
  for (const char* area : {"/media/", "/run/media/", "/mnt/"}) {
    // The length check rejects the mount area itself: a root of "/media/" is no volume, while
    // "/media/usb" is.
    if (rootPath.startsWith(QLatin1String(area)) && rootPath.size() > int(qstrlen(area)))
      return true;
  }
  return false;
}

QList<DirTreeVolume> ExternalVolumes() {
  QList<DirTreeVolume> out;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    // Sorted out by name first: asking a network mount whether it is ready can hang.
    if (!IsExternalVolume(v.rootPath(), v.fileSystemType(), v.device())) continue;
    if (!v.isValid() || !v.isReady()) continue;
    QString text = v.name();
    if (text.isEmpty()) text = QFileInfo(v.rootPath()).fileName();
    out.push_back({text, QFile::encodeName(v.rootPath())});
  }
  const QCollator collator = FolderNameCollator();
  // stable_sort keeps the mount list's order among volumes whose texts compare equal.
  std::stable_sort(out.begin(), out.end(), [&](const DirTreeVolume& a, const DirTreeVolume& b) {
    return collator.compare(a.text, b.text) < 0;
  });
  return out;
}

}  // namespace browser
