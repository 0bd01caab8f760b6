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
// The shell routines read "*" and "?" in a last path component as wildcards. A photo or
// folder may be named so; these take the path literally, so such a name never reaches
// its neighbours.
bool CopyFileLiteral(const std::string& source, const std::string& destination);
bool DeleteFileLiteral(const std::string& path);
bool DeleteFolderLiteral(const std::string& path);
// Copies the contents of folder source into destination (created when missing).
bool CopyFolderContents(const std::string& source, const std::string& destination);
// Whether path is folder or lies below it (compared as normalised text).
bool IsSameOrBelow(const std::string& path, const std::string& folder);

}  // namespace browser::fileops
