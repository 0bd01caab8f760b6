// The mounted volumes the folder tree lists beside "Home" and "File System": removable
// and external disks, as the desktop mounts them below /media, /run/media or /mnt.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace browser {

struct DirTreeVolume {
  QString text;     // shown in the tree: the volume's label, else its mount folder's name
  QByteArray path;  // the mount folder (native bytes)
};

// Whether a mount is a user's removable or external volume: a real device mounted in
// one of the desktop's mount areas, not a pseudo file system (proc, tmpfs, squashfs...).
bool IsExternalVolume(const QString& rootPath, const QByteArray& fileSystemType,
                      const QByteArray& device);

// The mounted external volumes, sorted by text.
QList<DirTreeVolume> ExternalVolumes();

}  // namespace browser
