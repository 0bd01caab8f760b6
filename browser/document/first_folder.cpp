#include "browser/document/first_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "browser/document/folder_trail.h"
#include "browser/thumbcache/thumbnail_cache.h"
#include "photofile/folder_images.h"
#include "platform/registry/registry_db.h"
#include "settings/load_save_reg.h"
#include "settings/platform_defaults.h"
#include "settings/program_settings.h"

namespace browser {

namespace {

// The tree's root, and its two children that are not volumes, with what they show.
constexpr const char* kTreeRootText = "Computer";
constexpr const char* kTreeHomeText = "Home";
constexpr const char* kTreeFileSystemText = "File System";
// As many steps below the root as the tree's restore takes.
constexpr int kTrailStepCap = 1000;

// Whether the folder tree's restore of trail completes, walked on disk as the tree walks
// its items: below the root "Home" (home) or "File System" ("/"), then each folder's
// visible sub-folders by name. The folder it ends at goes to *folder. Nothing when it
// cannot be told without the tree (a trail through a volume).
std::optional<bool> TrailRestoresOnDisk(const std::string& trail, const std::string& home, std::string* folder) {
  const FolderTrailSteps steps = SplitFolderTrail(trail, kTrailStepCap);
  std::string lastName = steps.rootName;
  bool completed = false;
  std::string at;  // empty: the root
  if (steps.rootName == kTreeRootText && !steps.tooShort) {
    completed = steps.finalReached;
    for (const std::string& name : steps.names) {
      lastName = name;
      if (at.empty()) {
        if (name == kTreeHomeText) {
          at = home;
          continue;
        }
        if (name == kTreeFileSystemText) {
          at.assign(1, '/');
          continue;
        }
        return std::nullopt;  // a volume, or nothing the tree holds
      }
      // The tree lists no hidden folders; a name is one entry, never a path.
      struct stat st {};
      const std::string next = photofile::JoinFolderPath(at, name);
      if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos || ::stat(next.c_str(), &st) != 0 ||
          !S_ISDIR(st.st_mode)) {
        completed = false;
        lastName.clear();
        break;
      }
      at = next;
    }
  }
  // A trail that is only the root's own component leaves the root in place.
  if (!completed && lastName == kTreeRootText) return std::nullopt;  // the root shows "/": left to the tree
  if (completed) *folder = at;
  return completed;
}

}  // namespace

std::optional<std::string> KnownFirstFolder() {
  const std::string home = settings::HomeFolder();
  // No registry yet (the first run): the start-up creates it and takes the defaults.
  struct stat st {};
  if (::stat(registry::DefaultPath().c_str(), &st) != 0 && errno == ENOENT) return home;
  // As the start-up's Load: a key that cannot be read leaves the defaults.
  settings::ProgramSettings stored = settings::ProgramSettings::Defaults();
  settings::CLoadSaveReg(settings::Program::Browser, stored).LoadExisting();
  // The stored folder stays only when the tree restores its trail, else home is shown:
  // both are home when the stored folder is.
  if (stored.directory == home) return home;
  std::string reached;
  const std::optional<bool> restores = TrailRestoresOnDisk(stored.directoryPath, home, &reached);
  if (!restores) return std::nullopt;
  if (!*restores) return home;
  // Saved together, the trail leads to the stored folder; when it does not, the tree's
  // selection and the stored folder may each open first: none is told.
  if (reached != stored.directory) return std::nullopt;
  return stored.directory;
}

std::shared_ptr<EarlyThumbnails> StartEarlyThumbnails() {
  // Decoding ahead pays where another CPU overlaps it with Qt's start-up; on one it
  // would only take turns with it.
  const int cpus = UsableCpuCount();
  if (cpus < 2) return nullptr;
  const std::optional<std::string> folder = KnownFirstFolder();
  if (!folder) return nullptr;
  struct stat st {};
  const std::string cache = photofile::JoinFolderPath(*folder, kThumbnailCacheName);
  if (::lstat(cache.c_str(), &st) == 0 && !(S_ISREG(st.st_mode) && st.st_size == 0)) return nullptr;
  std::vector<std::string> names;
  if (!photofile::ListFolderImages(*folder, names) || names.empty()) return nullptr;
  // The document's order (CDabrinDoc::SortFileNames).
  std::sort(names.begin(), names.end());
  // The quality the first sheet's records are written with: the document's empty
  // working photo's.
  const int quality = imagekit::CImage().GetJpegQuality();
  return std::make_shared<EarlyThumbnails>(*folder, std::move(names), quality, std::min(cpus, 8));
}

}  // namespace browser
