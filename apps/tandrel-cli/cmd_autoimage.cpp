// tandrel-cli autoimage [options] PATH...: batch AutoImage as the browser runs it,
// writing "<name>_tdv.<ext>" beside each photo or into --dest.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "apps/tandrel-cli/command.h"
#include "platform/imagekit/codec_memory.h"
#include "browser/batch/batch_autoimage.h"
#include "browser/document/doc_settings.h"
#include "browser/batch/scene_presets.h"
#include "settings/load_save_reg.h"

namespace {

namespace fs = std::filesystem;

// The help text, printed by Parse for --help; the ranges it states must stay in step with
// kFloatOptions and the IntInRange calls in SetOption, which are what actually enforce them.
constexpr const char* kUsage =
    "Usage: tandrel-cli autoimage [OPTIONS] PATH...\n"
    "Enhances photos with AutoImage as the browser's Batch Auto Image does and writes each\n"
    "result as <name>_tdv.<ext> (the source files are never changed). PATH is a photo\n"
    "(bmp, gif, jpg, jpeg, png, tif, tiff; heic, heif, avif, webp and camera RAW: cr2,\n"
    "cr3, nef, arw, orf, rw2, raf, pef, dng, whose copies are <name>_tdv.jpg, JPEG with\n"
    "their camera data) or a folder (its photos, names beginning with\n"
    "\".\" left out, in sorted order). Photos are processed in the order given, all with\n"
    "one document, so each white-balance search starts from the previous photo's result.\n"
    "\n"
    "The settings are the browser's, read from the registry; options override them\n"
    "(the scene first, then the single values):\n"
    "  --dest DIR           folder for the results (default: each photo's own folder)\n"
    "  --scene NAME         \"All Scenes\", \"Indoor\", \"Night\", \"Outdoor\", \"Portrait\" or\n"
    "                       \"User Defined\" (no change); sets the mode to automatic\n"
    "  --mode M             automatic, contrast (AutoContrast only) or levels (AutoLevels only)\n"
    "  --redref F  --greenref F  --blueref F  --contrast F     0 to 1\n"
    "  --sat F  --sharpsoft F                                  0 to 20 (10: no change)\n"
    "  --radius F                                              1 to 5\n"
    "  --size-mode N        0 size percentage, 1 high (~480,000 pixels), 2 low (~76,800),\n"
    "                       3 medium (~262,144), 4 original size (default)\n"
    "  --size-percent P     1 to 200, per cent of the pixel count (size mode 0)\n"
    "  --format N           format for extensions that do not decide it (gif, tiff):\n"
    "                       0 BMP (renamed .bmp), 1 JPEG, 2 JPEG (default), 3 PNG, 4 TIFF, 5 BMP;\n"
    "                       a .jpg, .png, .tif or .bmp result keeps its own format and\n"
    "                       becomes the format for later photos\n"
    "  --quality Q          JPEG quality 10 to 100 (default: the JPEGQuality setting)\n"
    "\n"
    "Prints one line per failed photo on standard error and, last, on standard output:\n"
    "  processed <n>, failed <f>\n"
    "Exit code 0 when every photo was written, 1 when any failed, 2 for a usage error.\n";

// Ties a command-line name to one float member of engine::AutoImageSettings and its inclusive
// range; SetOption finds the entry by name and ApplyOptions writes the value through the member
// pointer.
struct FloatOption {
  const char* name;
  float engine::AutoImageSettings::*field;
  float low, high;
};
// Adding an entry here is enough to add a float option: SetOption and ApplyOptions need no change.
constexpr FloatOption kFloatOptions[] = {
    {"--redref", &engine::AutoImageSettings::RedRef, 0, 1},
    {"--greenref", &engine::AutoImageSettings::GreenRef, 0, 1},
    {"--blueref", &engine::AutoImageSettings::BlueRef, 0, 1},
    {"--contrast", &engine::AutoImageSettings::Contrast, 0, 1},
    {"--sat", &engine::AutoImageSettings::Sat, 0, 20},
    {"--sharpsoft", &engine::AutoImageSettings::SharpSoft, 0, 20},
    {"--radius", &engine::AutoImageSettings::Radius, 1, 5},
};

// -1 in an int field and an empty dest mean "not given", so ApplyOptions leaves the registry
// value; float values are kept in command-line order, so when an option is repeated the last one
// wins when they are applied.
struct Options {
  std::string dest;
  int scene = -1;
  int mode = -1;
  std::vector<std::pair<const FloatOption*, float>> values;
  int sizeMode = -1, sizePercent = -1, format = -1, quality = -1;
  std::vector<std::string> paths;
};

// Thrown by the parsing functions and caught only in RunAutoImage, which prints the text and exits
// with 2.
struct UsageError {
  std::string text;
};

// The empty check is needed because strtof on "" returns 0 with end at the terminator, which would
// pass; "0.5x" fails on the trailing character, an overflow on errno, and "inf" or "nan" on
// isfinite.
bool ParseFloat(const std::string& text, float& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtof(text.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(value);
}

// The text.empty() test comes first in the condition, so end, which stays null for empty text, is
// never read; the value is range-checked as a long before narrowing. For example "--quality 5"
// throws "--quality takes a whole number from 10 to 100, not '5'".
int IntInRange(const std::string& option, const std::string& text, int low, int high) {
  char* end = nullptr;
  errno = 0;
  const long value = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
  if (text.empty() || errno != 0 || *end != '\0' || value < low || value > high) {
    throw UsageError{option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not '" + text + "'"};
  }
  return static_cast<int>(value);
}

// --dest is checked here, so a wrong folder stops the run before any photo is touched; the
// error_code overload keeps is_directory from throwing.
void SetOption(Options& o, const std::string& name, const std::string& value) {
  if (name == "--dest") {
    std::error_code ec;
    if (value.empty() || !fs::is_directory(value, ec)) throw UsageError{"--dest: not a folder: '" + value + "'"};
    o.dest = value;
  } else if (name == "--scene") {
    o.scene = browser::FindScene(value);
    if (o.scene < 0) {
      throw UsageError{"--scene: unknown scene '" + value +
                       "' (All Scenes, Indoor, Night, Outdoor, Portrait, User Defined)"};
    }
  } else if (name == "--mode") {
    if (value == "automatic") o.mode = engine::kModeAutomatic;
    else if (value == "contrast") o.mode = engine::kModeAutoContrast;
    else if (value == "levels") o.mode = engine::kModeAutoLevels;
    else throw UsageError{"--mode takes automatic, contrast or levels, not '" + value + "'"};
  } else if (name == "--size-mode") {
    o.sizeMode = IntInRange(name, value, 0, 4);
  } else if (name == "--size-percent") {
    o.sizePercent = IntInRange(name, value, 1, 200);
  } else if (name == "--format") {
    o.format = IntInRange(name, value, 0, 5);
  } else if (name == "--quality") {
    o.quality = IntInRange(name, value, 10, 100);
  } else {
    // Any name not matched above is looked up in the float table; only a name missing there too is
    // unknown.
    for (const auto& f : kFloatOptions) {
      if (name != f.name) continue;
      float v = 0;
      if (!ParseFloat(value, v) || v < f.low || v > f.high) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", f.low, f.high);
        throw UsageError{name + " takes a number from " + range + ", not '" + value + "'"};
      }
      // The pointer refers to the static table, so it stays valid for the whole run.
      o.values.emplace_back(&f, v);
      // Returning here keeps a matched float option from falling through to the unknown-option
      // throw.
      return;
    }
    throw UsageError{"unknown option '" + name + "'"};
  }
}

// Returns false after printing the help.
bool Parse(const std::vector<std::string>& args, Options& o) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument or a lone "-" is a path, as is everything after "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      o.paths.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return false;
    } else if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
      SetOption(o, arg.substr(0, eq), arg.substr(eq + 1));
    } else {
      // The next argument is taken as the value whatever it looks like, so "--sat --radius" fails
      // as a bad number for --sat.
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      SetOption(o, arg, args[++i]);
    }
  }
  // --help returns before this check, so "autoimage --help" alone is not an error.
  if (o.paths.empty()) throw UsageError{"no photo or folder given"};
  return true;
}

// The scene preset is applied first because it rewrites the AutoImage settings; the mode and
// single values then override it.
void ApplyOptions(const Options& o, browser::CDabrinDoc& doc) {
  if (o.scene >= 0) {
    browser::ApplyScenePreset(o.scene, doc.AutoSettings());
    doc.SetSceneIndex(o.scene);
  }
  if (o.mode >= 0) doc.AutoSettings().Mode = o.mode;
  for (const auto& [option, value] : o.values) doc.AutoSettings().*(option->field) = value;
  if (o.sizeMode >= 0) doc.Output().sizeMode = o.sizeMode;
  if (o.sizePercent >= 0) doc.Output().sizePercent = o.sizePercent;
  if (o.format >= 0) doc.Output().outputFormat = o.format;
  // JPEG quality goes into the process-wide settings, not the document, after they were copied
  // into it.
  if (o.quality >= 0) settings::Settings().jpegQuality = o.quality;
}

// The progress line is ended and stdout flushed first, so the error does not land inside the bar
// or ahead of earlier output; messages are bracketed only when present, as in "a.jpg: warning [x;
// y]".
void PrintFailure(const std::string& path, const std::string& reason, const std::string& messages) {
  cli::EndProgress();
  std::fflush(stdout);
  std::fprintf(stderr, "tandrel-cli autoimage: %s: %s%s%s%s\n", path.c_str(), reason.c_str(),
               messages.empty() ? "" : " [", messages.c_str(), messages.empty() ? "" : "]");
}

// The work list in the order given; entries that cannot be photos are reported at once.
std::vector<browser::BatchItem> BuildWorkList(const Options& o, long& failed) {
  std::vector<browser::BatchItem> items;
  for (const auto& path : o.paths) {
    std::error_code ec;
    // With the error_code overload a missing path yields a not-found status instead of throwing,
    // and ends in the last branch.
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
      std::vector<std::string> photos;
      if (!browser::ListBatchFolder(path, photos)) {
        PrintFailure(path, "cannot read the folder", {});
        ++failed;
        continue;
      }
      for (auto& photo : photos) items.push_back({std::move(photo), o.dest.empty() ? path : o.dest});
    } else if (browser::IsBatchSupportedFile(path)) {
      std::string folder = fs::path(path).parent_path().string();
      // A bare name such as "photo.jpg" has an empty parent path, so its result goes to the
      // current folder.
      if (folder.empty()) folder = ".";
      items.push_back({path, o.dest.empty() ? folder : o.dest});
    } else {
      PrintFailure(path, fs::exists(status) ? "not a supported image file" : "no such file or folder", {});
      ++failed;
    }
  }
  return items;
}

// Arguments are parsed before anything else, so a usage error exits with 2 without loading
// settings or reserving codec memory.
int RunAutoImage(const std::vector<std::string>& args) {
  Options options;
  try {
    if (!Parse(args, options)) return 0;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "tandrel-cli autoimage: %s\nTry 'tandrel-cli autoimage --help'.\n", e.text.c_str());
    return 2;
  }

  imagekit::KeepCodecMemoryBetweenPhotos();

  // A failed load is not fatal: the run goes on with the default settings.
  if (!settings::CLoadSaveReg(settings::Program::Browser).Load()) {
    std::fprintf(stderr, "tandrel-cli autoimage: cannot read the settings; using the defaults\n");
  }
  browser::CDabrinDoc doc;
  // The registry values reach the document first, so ApplyOptions can override them.
  browser::CopySettingsToDocument(settings::Settings(), doc);
  ApplyOptions(options, doc);

  long failed = 0;
  // failed already holds the paths rejected while the list was built.
  const std::vector<browser::BatchItem> items = BuildWorkList(options, failed);
  browser::BatchCallbacks callbacks;
  callbacks.starting = [](long index, long total, const std::string& path) {
    cli::DrawProgress(index, total, fs::path(path).filename().string());
  };
  callbacks.photoDone = [](const browser::BatchPhotoResult& photo) {
    // The texts of the boxes the browser would show for the photo go into its line; a
    // photo that was written may still have had a stage report trouble.
    std::string texts;
    for (const std::string& text : photo.messages) texts += (texts.empty() ? "" : "; ") + text;
    if (!photo.saved) {
      PrintFailure(photo.path, photo.reason, texts);
    } else if (!texts.empty()) {
      PrintFailure(photo.path, "warning", texts);
    }
  };
  // One document serves every photo, so state the batch keeps in it carries from one photo to the
  // next.
  const browser::BatchResult result = browser::RunBatchAutoImage(doc, items, callbacks);
  cli::EndProgress();

  // processed comes only from the batch, while failed adds the rejected paths to the batch's
  // failures; exit code 1 follows when that sum is non-zero.
  failed += static_cast<long>(result.failures.size());
  std::printf("processed %ld, failed %ld\n", result.processed, failed);
  return failed > 0 ? 1 : 0;
}

// Built at static initialisation, adding the command to cli::Commands() before main runs.
const cli::CommandRegistration registration{
    {"autoimage", "enhance photos with AutoImage into <name>_tdv.<ext> copies", RunAutoImage}};

}  // namespace
