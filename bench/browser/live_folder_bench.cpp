// The live folder at work on a shown folder of 10,000 small photos: the time from a new
// photo written into the folder to its cell drawn on the sheet, and the longest stall of
// the user-interface thread (a 10 ms probe timer, largest gap between its ticks) while
// another thread writes a burst of 500 photos, once with names sorting after the folder's
// (a camera import) and once sorting before them (every cell moves). Runs under the
// offscreen platform with a scratch home. Usage: bench_live_folder [--count N]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/browser/small_photos.h"
#include "browser/document/dabrin_doc.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/view/dabrin_view.h"
#include "settings/program_settings.h"

namespace fs = std::filesystem;

namespace {

void Spin(const std::function<bool()>& done) {
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ::usleep(200);
  }
}

bool Lists(browser::CDabrinDoc& doc, const std::string& name) {
  const auto& names = doc.FileNames();
  return std::binary_search(names.begin(), names.end(), name);
}

// The middle of the thumbnail of the cell showing name differs from the background.
bool Drawn(browser::CDabrinDoc& doc, browser::CDabrinView& view, const std::string& name) {
  const auto& names = doc.FileNames();
  const auto it = std::lower_bound(names.begin(), names.end(), name);
  if (it == names.end() || *it != name) return false;
  const int cell = static_cast<int>(it - names.begin()) + 1;
  const auto& g = view.Geometry();
  const browser::CellCorner c = browser::CellCornerOf(cell, view.Columns(), g);
  return !(view.SheetPixel(c.x + g.thumbX + g.thumbWidth / 2, c.y + g.thumbY + g.thumbHeight / 2) ==
           browser::kSheetBackground);
}

// Writes 500 photos from another thread; returns the longest gap of a 10 ms probe timer
// on this thread (ms) until all are listed and drawn, and the seconds that took.
std::pair<double, double> Burst(browser::CDabrinDoc& doc, browser::CDabrinView& view, const std::string& folder,
                                const char* pattern) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed(), longest = 0;
  QTimer probe;
  probe.setInterval(10);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  probe.start();
  const std::vector<std::uint8_t> jpeg = bench::SmallPhotoJpeg();
  std::atomic<bool> written{false};
  std::thread writer([&] {
    for (int i = 0; i < 500; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, pattern, i);
      bench::WriteBytes(folder + "/" + name, jpeg);
    }
    written = true;
  });
  char lastName[40];
  std::snprintf(lastName, sizeof lastName, pattern, 499);
  Spin([&] { return written.load() && Lists(doc, lastName) && !view.SheetBuilderRunning(); });
  writer.join();
  probe.stop();
  return {longest / 1e6, clock.nsecsElapsed() / 1e9};
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;
  const std::string root = scratch.path().toStdString();
  for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TANDREL_REGISTRY_DIR"}) {
    fs::create_directories(root + "/home/" + var);
    ::setenv(var, (root + "/home/" + var).c_str(), 1);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int count = 10000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--count") count = std::stoi(argv[i + 1]);
  }
  QApplication app(argc, argv);
  settings::Settings() = settings::ProgramSettings::Defaults();
  const std::string folder = root + "/many";
  fs::create_directories(folder);
  bench::MakeSmallPhotos(folder, count);
  settings::Settings().directory = folder;

  browser::CDabrinDoc doc;
  browser::CDabrinView view(&doc);
  view.resize(1000, 700);
  view.show();
  browser::CDabrinApp::ShowFirstFolder(doc, view);
  Spin([&] { return !view.SheetBuilderRunning(); });
  // The first listing gives the stamps the cells were drawn with.
  QElapsedTimer settle;
  settle.start();
  Spin([&] { return settle.elapsed() > 1500; });

  std::vector<double> toCell;
  for (int run = 0; run < 5; ++run) {
    const std::string name = "zz_new_" + std::to_string(run) + ".jpg";
    QElapsedTimer timer;
    timer.start();
    bench::WriteBytes(folder + "/" + name, bench::SmallPhotoJpeg());
    Spin([&] { return Lists(doc, name) && Drawn(doc, view, name); });
    toCell.push_back(timer.nsecsElapsed() / 1e6);
    const int queued = view.LiveCellsQueued();
    Spin([&] { return !view.SheetBuilderRunning(); });
    std::printf("new photo %d: drawn %.0f ms after it was written (%d cell%s drawn)\n", run + 1, toCell.back(), queued,
                queued == 1 ? "" : "s");
  }
  std::sort(toCell.begin(), toCell.end());
  std::printf("%d photos shown; new photo to drawn cell: median %.0f ms\n", count, toCell[toCell.size() / 2]);

  const auto [stallEnd, secondsEnd] = Burst(doc, view, folder, "zz_import_%03d.jpg");
  std::printf("burst of 500 photos sorting last: longest stall %.1f ms, all drawn after %.2f s\n", stallEnd,
              secondsEnd);
  const auto [stallFirst, secondsFirst] = Burst(doc, view, folder, "aa_import_%03d.jpg");
  std::printf("burst of 500 photos sorting first: longest stall %.1f ms, all drawn after %.2f s\n", stallFirst,
              secondsFirst);
  std::fflush(stdout);
  return 0;
}
