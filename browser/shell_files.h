// Silent file and folder operations used by the browser's file commands and the photo
// message attachments: no confirmation, no progress, no recycle bin. Every routine
// reports failure by its result only (and ShellLastError()); none throws. Paths are
// used whole, never cut short; the last path component may hold the wildcards "*"
// and "?" ("*.*" matches every name, as on the platform these routines come from).
#pragma once

#include <string>

namespace browser {

// ShellLastError() after a file routine was handed a source that matches only folders.
inline constexpr unsigned long kShellErrorOnlyFolders = 0x10000000;

// The calling thread's error of its last shell routine: 0 after success,
// kShellErrorOnlyFolders as above, otherwise the system's error number.
unsigned long ShellLastError();

// 0 when nothing matches the path (wildcards allowed), 1 when only folders match,
// 2 when at least one entry that is not a folder matches.
int GetPathKind(const std::string& path);

// Copies a file, replacing an existing target silently and keeping the source's
// modification time. A source that is a link is copied as the file it names (its
// bytes); a link at the target is replaced, never written through. A destination that is an existing folder receives the file
// under its own name; a wildcard source copies every matching file into the
// destination folder. Fails with kShellErrorOnlyFolders when only folders match.
bool ShellCopyFile(const std::string& source, const std::string& destination);

// Deletes a file (or every file a wildcard matches) permanently.
bool ShellDeleteFile(const std::string& path);

// Renames a file. Never replaces an existing destination.
bool ShellRenameFile(const std::string& source, const std::string& destination);

// Copies a folder with its contents (or a file). When the destination is an existing
// folder the source is copied into it under its own name; a wildcard source such as
// "dir/*.*" copies the matching entries into the destination, creating it when missing.
// Existing files are replaced. Copying a folder into itself fails and copies nothing.
// Links are copied as links and never followed: one into the copied tree names the same
// entry of the copy, one out of it the same absolute place as before.
bool ShellCopyFolder(const std::string& source, const std::string& destination);

// Deletes a folder with its contents (or what a wildcard matches) permanently. First
// moves the process's current directory up out of the folder, stopping one level
// below the root (see DirectoryToEnterBeforeDelete).
bool ShellDeleteFolder(const std::string& path);

// Creates the folder and every missing folder above it; true when it exists as a
// folder afterwards.
bool MakeDirectoryPath(const std::string& path);

// The directory ShellDeleteFolder changes to before deleting folder (both absolute,
// without trailing "/"), or empty to stay: climbs from currentDir one level at a time
// until folder lies strictly below it, never entering the root itself.
std::string DirectoryToEnterBeforeDelete(const std::string& currentDir, const std::string& folder);

}  // namespace browser
