#include "browser/document/first_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "browser/thumbcache/thumbnail_cache.h"
#include "photofile/folder_images.h"
#include "platform/registry/registry_db.h"
#include "settings/load_save_reg.h"
#include "settings/platform_defaults.h"
#include "settings/program_settings.h"

namespace browser {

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
  if (stored.directory != home) return std::nullopt;
  return home;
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
