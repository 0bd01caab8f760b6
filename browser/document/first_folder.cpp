#include "browser/document/first_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "browser/thumbcache/thumbnail_cache.h"
#include "photofile/folder_images.h"
#include "settings/load_save_reg.h"
#include "settings/platform_defaults.h"
#include "settings/program_settings.h"

namespace browser {

std::optional<std::string> KnownFirstFolder() {
  // As the start-up's Load: a key that cannot be read leaves the defaults.
  settings::ProgramSettings stored = settings::ProgramSettings::Defaults();
  settings::CLoadSaveReg(settings::Program::Browser, stored).LoadExisting();
  // The stored folder stays only when the tree restores its trail, else home is shown:
  // both are home when the stored folder is.
  const std::string home = settings::HomeFolder();
  if (stored.directory != home) return std::nullopt;
  return home;
}

std::shared_ptr<EarlyThumbnails> StartEarlyThumbnails() {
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
  return std::make_shared<EarlyThumbnails>(*folder, std::move(names), quality, std::min(UsableCpuCount(), 8));
}

}  // namespace browser
