// tandrel-cli thumbnails [--small] FOLDER...: builds or refreshes each folder's
// thumbnail cache the way the browser's sheet builder does.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/tandrel-cli/command.h"
#include "platform/imagekit/codec_memory.h"
#include "browser/document/dabrin_doc.h"
#include "photofile/folder_images.h"
#include "browser/document/doc_thumbnails.h"

namespace {

// The help text, printed on stdout for --help and on stderr when no folder is given.
constexpr const char* kUsage =
    "Usage: tandrel-cli thumbnails [--small] FOLDER...\n"
    "Builds or refreshes the thumbnail cache file pv.tn of each folder as the browser does\n"
    "when it shows the folder: the cache is checked (kept, or emptied when at most half of\n"
    "its records still match), then each image, in name order, is taken from the cache or\n"
    "decoded and appended to it. --small works in the small-icon mode (the cache holds\n"
    "128 x 96 thumbnails either way). Prints per folder:\n"
    "  <folder>: <n> images, <d> decoded, <c> from cache, <f> failed\n"
    "Exit code 1 when a folder cannot be read.\n";

// Each image adds one to the counter for the origin the switch in BuildFolder finds, next to the
// total in images.
struct Counts {
  long images = 0, decoded = 0, cached = 0, failed = 0;
};

// Returns false only when the folder cannot be listed; images that fail are counted, not treated
// as errors. A fresh document per folder keeps one folder's state out of the next.
bool BuildFolder(const std::string& folder, bool small, Counts& counts) {
  std::vector<std::string> names;
  if (!photofile::ListFolderImages(folder, names)) return false;
  browser::CDabrinDoc doc;
  // The mode is set before the cache check and the lookups that use this document.
  doc.SetThumbnailMode(small ? 0 : 1);
  // The cache is checked once, before any image is looked up.
  browser::CheckThumbnailCache(doc, folder);
  counts.images = static_cast<long>(names.size());
  long done = 0;
  for (const auto& name : names) {
    // Drawn before each image, so the count shows images finished, not started.
    cli::DrawProgress(done, counts.images, name);
    // Starting at kFailed means an image counts as failed if GetThumbnail leaves origin unset.
    browser::ThumbnailOrigin origin = browser::ThumbnailOrigin::kFailed;
    // The picture itself is dropped; only where it came from is counted.
    imagekit::CImage thumb;
    browser::GetThumbnail(doc, folder, name, thumb, &origin);
    switch (origin) {
      case browser::ThumbnailOrigin::kDecoded: ++counts.decoded; break;
      case browser::ThumbnailOrigin::kCache: ++counts.cached; break;
      case browser::ThumbnailOrigin::kFailed: ++counts.failed; break;
    }
    ++done;
  }
  // Ends the progress line before the folder's summary is printed.
  cli::EndProgress();
  return true;
}

// --small and unknown options are recognised only before "--"; after it every argument is a
// folder.
int RunThumbnails(const std::vector<std::string>& args) {
  std::vector<std::string> folders;
  bool small = false;
  bool optionsEnded = false;
  for (const auto& arg : args) {
    if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--small") {
      small = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "tandrel-cli thumbnails: unknown option '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      folders.push_back(arg);
    }
  }
  if (folders.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Set once, before the first folder, for the whole run.
  imagekit::KeepCodecMemoryBetweenPhotos();
  int exitCode = 0;
  for (const auto& folder : folders) {
    Counts counts;
    if (!BuildFolder(folder, small, counts)) {
      // Flushing stdout keeps earlier summaries ahead of this error on a shared terminal.
      std::fflush(stdout);
      std::fprintf(stderr, "tandrel-cli thumbnails: %s: cannot read the folder\n", folder.c_str());
      exitCode = 1;
      continue;
    }
    std::printf("%s: %ld images, %ld decoded, %ld from cache, %ld failed\n", folder.c_str(), counts.images,
                counts.decoded, counts.cached, counts.failed);
    // Flushed after each folder so its summary appears before the next folder's progress.
    std::fflush(stdout);
  }
  return exitCode;
}

const cli::CommandRegistration registration{
    {"thumbnails", "build or refresh the thumbnail cache (pv.tn) of folders", RunThumbnails}};

}  // namespace
