// The attachment action's working folder: "tandrel/Temp" in the user's cache folder, or a
// private folder of the process when there is no cache folder to use. Attachments are
// outside data (and a locked message's attachment is plain text there), so the folder is
// only ever one the user alone can enter, and it is emptied when an action ends and
// removed when the program ends.
#pragma once

#include <string>

namespace photomessage {

// $XDG_CACHE_HOME/tandrel/Temp, or $HOME/.cache/tandrel/Temp when XDG_CACHE_HOME is unset
// or relative. With neither set, the process's private folder (PrivateTempFolder): never
// a fixed path under /tmp that another user could create first.
std::string AttachmentTempFolder();

// A folder made for this process with mkdtemp ($TMPDIR, else /tmp, "tandrel-XXXXXX",
// mode 0700) on the first call; the same one afterwards while it is still ours, a new one
// otherwise. Empty when none can be made.
std::string PrivateTempFolder();

// The temporary file name inside it.
inline constexpr const char* kTempFileName = "file.tmp";

// Deletes whatever is at `folder` (with its contents; a link is removed, not followed)
// and creates it again, missing parents with mode 0700, as a folder only the user can
// enter (mode 0700). False when the folder is not a private folder of ours afterwards, or
// its parent is not ours or may be written by others (who could swap the folder).
bool RecreateTempFolder(const std::string& folder);

// The folder of one attachment action, empty: AttachmentTempFolder() recreated, or when
// that cannot be made safe, the private folder emptied. Empty when neither works. The
// folder is removed at exit (RemoveTempFolders).
std::string PrepareTempFolder();

// Removes everything inside `folder`; the folder stays.
void EmptyTempFolder(const std::string& folder);

// Removes the folders PrepareTempFolder handed out, each only if it is still the folder
// this process made (another program of the suite may have recreated the cache folder
// since). Runs at exit.
void RemoveTempFolders();

}  // namespace photomessage
