// Silent file and folder operations used by the browser's file commands and the photo
// message attachments: no confirmation, no progress, no recycle bin. Every routine
// reports failure by its result only: a status naming the file and the system's reason
// (StatusCode::System with its errno), or StatusCode::OnlyFolders when a file routine
// was handed a source that matches only folders; none throws. Paths are
// used whole, never cut short; the last path component may hold the wildcards "*"
// and "?" ("*.*" matches every name, as on the platform these routines come from).
#pragma once

#include <string>

#include "platform/status/status.h"

namespace browser {

// 0 when nothing matches the path (wildcards allowed), 1 when only folders match,
// 2 when at least one entry that is not a folder matches.
int GetPathKind(const std::string& path);

// Copies a file, replacing an existing target silently and keeping the source's
// modification time. A source that is a link is copied as the file it names (its
// bytes); a link at the target is replaced, never written through. A destination that is an existing folder receives the file
// under its own name; a wildcard source copies every matching file into the
// destination folder. Fails with StatusCode::OnlyFolders when only folders match.
tandrel::Status ShellCopyFile(const std::string& source, const std::string& destination);

// Deletes a file (or every file a wildcard matches) permanently.
tandrel::Status ShellDeleteFile(const std::string& path);

// Renames a file. Never replaces an existing destination.
tandrel::Status ShellRenameFile(const std::string& source, const std::string& destination);

// Copies a folder with its contents (or a file). When the destination is an existing
// folder the source is copied into it under its own name; a wildcard source such as
// "dir/*.*" copies the matching entries into the destination, creating it when missing.
// Existing files are replaced. Copying a folder into itself fails and copies nothing.
// Links are copied as links and never followed: one into the copied tree names the same
// entry of the copy, one out of it the same absolute place as before.
tandrel::Status ShellCopyFolder(const std::string& source, const std::string& destination);

// Deletes a folder with its contents (or what a wildcard matches) permanently. First
// moves the process's current directory up out of the folder, stopping one level
// below the root (see DirectoryToEnterBeforeDelete).
tandrel::Status ShellDeleteFolder(const std::string& path);

// --- Literal paths ----------------------------------------------------------------
// The routines above read "*" and "?" in a last path component as wildcards; a photo or
// folder may be named so ("*[x].jpg"). For names that come from the user or the disk,
// these take the path as it is, so such a name never reaches its neighbours. They fail
// as the routines above do.

// Copies one file as ShellCopyFile does (a source link followed, a link at the
// destination replaced, the modification time kept); destination is the new file's path.
tandrel::Status CopyFileLiteral(const std::string& source, const std::string& destination);

// Deletes one file (a link itself, never what it names); a folder is refused.
tandrel::Status DeleteFileLiteral(const std::string& path);

// Renames one file; never replaces an existing destination; a folder is refused.
tandrel::Status RenameFileLiteral(const std::string& source, const std::string& destination);

// Renames a folder in place (rename(2), so whatever is written into it meanwhile moves
// with it); never replaces an existing destination. Fails with systemError() EXDEV
// when the destination lies on another file system.
tandrel::Status RenameFolderLiteral(const std::string& source, const std::string& destination);

// Deletes a folder with its contents as ShellDeleteFolder does; a link goes itself.
tandrel::Status DeleteFolderLiteral(const std::string& path);

// Copies the contents of the folder source into destination (created when missing), as
// ShellCopyFolder copies "source/*.*". Copying into the folder itself or below it fails
// and copies nothing.
tandrel::Status CopyFolderContents(const std::string& source, const std::string& destination);

// Creates the folder and every missing folder above it; succeeds when it exists as a
// folder afterwards.
tandrel::Status MakeDirectoryPath(const std::string& path);

// The directory ShellDeleteFolder changes to before deleting folder (both absolute,
// without trailing "/"), or empty to stay: climbs from currentDir one level at a time
// until folder lies strictly below it, never entering the root itself.
std::string DirectoryToEnterBeforeDelete(const std::string& currentDir, const std::string& folder);

}  // namespace browser
