// The browser's photo view at work: the time from opening the window on a folder to a
// complete thumbnail sheet (builder done, sheet painted), side by side with
// `tandrel-cli thumbnails` on the same folder, each without a cache file (cold) and
// with the one the previous run wrote (warm); then the peak memory of a process that
// shows a folder of 10,000 small photos. Runs under the offscreen platform with a
// scratch home and registry. Usage: bench_sheet [--photos DIR] [--shot PNG] [--count N]
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/browser/small_photos.h"
#include "browser/document/dabrin_doc.h"
#include "photofile/folder_images.h"
#include "browser/thumbcache/thumbnail_cache.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/view/dabrin_view.h"
#include "settings/program_settings.h"

namespace fs = std::filesystem;

namespace {

std::string Arg(int argc, char** argv, const std::string& name, const std::string& fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] == name) return argv[i + 1];
  }
  return fallback;
}

long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Opens a 1000 x 700 view on folder and returns the seconds until the sheet is complete;
// saves a picture of the window when shot is not empty.
double SheetSeconds(const std::string& folder, const std::string& shot = {}) {
  settings::Settings().directory = folder;
  browser::CDabrinDoc doc;
  QElapsedTimer timer;
  timer.start();
  browser::CDabrinView view(&doc);
  view.resize(1000, 700);
  view.show();
  browser::CDabrinApp::ShowFirstFolder(doc, view);
  while (view.SheetBuilderRunning()) {
    QCoreApplication::processEvents();
    ::usleep(1000);
  }
  QCoreApplication::processEvents();
  view.viewport()->repaint();
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (!shot.empty()) view.grab().save(QString::fromStdString(shot));
  return seconds;
}

double CliSeconds(const std::string& folder) {
  QProcess cli;
  cli.setProgram(QStringLiteral(TANDREL_BIN_DIR "/tandrel-cli"));
  cli.setArguments({QStringLiteral("thumbnails"), QString::fromStdString(folder)});
  cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  cli.start();
  if (!cli.waitForFinished(600000) || cli.exitCode() != 0) std::fprintf(stderr, "tandrel-cli failed\n");
  return timer.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The photos linked (not copied) into a folder of ours, where the cache file may be written.
std::string LinkPhotos(const std::string& from, const std::string& into) {
  std::vector<std::string> names;
  photofile::ListFolderImages(from, names);
  fs::create_directories(into);
  for (const auto& name : names) fs::create_symlink(fs::canonical(fs::path(from) / name), fs::path(into) / name);
  return into;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;
  const std::string root = scratch.path().toStdString();
  // Nothing of the user's own: home, configuration and registry in the scratch folder.
  for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TANDREL_REGISTRY_DIR"}) {
    fs::create_directories(root + "/home/" + var);
    ::setenv(var, (root + "/home/" + var).c_str(), 1);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string count = Arg(argc, argv, "--count", "");
  QApplication app(argc, argv);
  settings::Settings() = settings::ProgramSettings::Defaults();

  if (!count.empty()) {
    // The child that measures the peak memory of one view over many small photos.
    const std::string folder = root + "/many";
    fs::create_directories(folder);
    bench::MakeSmallPhotos(folder, std::stoi(count));
    const long before = PeakKilobytes();
    const double cold = SheetSeconds(folder);
    std::printf("%s small photos: sheet complete in %.2f s cold; peak memory %.0f MB (%.0f MB before the view)\n",
                count.c_str(), cold, PeakKilobytes() / 1024.0, before / 1024.0);
    return 0;
  }

  const std::string photos = Arg(argc, argv, "--photos", TANDREL_PHOTOS_DIR);
  const std::string folder = LinkPhotos(photos, root + "/photos");
  std::vector<double> sheetCold, sheetWarm, cliCold, cliWarm;
  for (int run = 0; run < 3; ++run) {
    fs::remove(fs::path(folder) / browser::kThumbnailCacheName);
    sheetCold.push_back(SheetSeconds(folder));
    sheetWarm.push_back(SheetSeconds(folder));
    fs::remove(fs::path(folder) / browser::kThumbnailCacheName);
    cliCold.push_back(CliSeconds(folder));
    cliWarm.push_back(CliSeconds(folder));
  }
  const std::string shot = Arg(argc, argv, "--shot", "");
  if (!shot.empty()) SheetSeconds(folder, shot);
  std::printf("%s (%d photos), median of 3:\n", photos.c_str(), photofile::CountImagesInFolder(folder));
  std::printf("  %-28s %8s %8s\n", "", "cold", "warm");
  std::printf("  %-28s %7.3fs %7.3fs\n", "sheet complete (view)", Median(sheetCold), Median(sheetWarm));
  std::printf("  %-28s %7.3fs %7.3fs\n", "tandrel-cli thumbnails", Median(cliCold), Median(cliWarm));
  std::printf("  %-28s %7.2fx %7.2fx\n", "sheet / command", Median(sheetCold) / Median(cliCold),
              Median(sheetWarm) / Median(cliWarm));
  std::fflush(stdout);

  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({QStringLiteral("--count"), QStringLiteral("10000")});
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start();
  child.waitForFinished(-1);
  return child.exitCode();
}
