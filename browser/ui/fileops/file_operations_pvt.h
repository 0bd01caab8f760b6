// Helpers shared by the image and folder halves of CBrowserFileOps.
#pragma once

#include <QApplication>
#include <string>

namespace browser::fileops {

// The wait cursor for the length of a command.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Whether anything (a dangling link too) is at path, the path taken literally.
bool Exists(const std::string& path);
// Whether path is folder or lies below it (compared as normalised text).
bool IsSameOrBelow(const std::string& path, const std::string& folder);

}  // namespace browser::fileops
