// The browser's own widgets at work, under the offscreen platform with a scratch home and
// registry (window_speed_bench.py runs it after its whole-process rows):
//  - first screen: a 1000 x 700 view opened on a folder of 46 large camera photos (the
//    sample photos enlarged to --megapixels, camera sections kept), the time from the
//    folder's opening to the last visible cell drawn; once with photos that carry an EXIF
//    thumbnail, once with photos that do not;
//  - the longest stall of the user-interface thread (a 5 ms probe timer, the largest gap
//    between its ticks) while the sheet of a folder of --many photos builds (links to the
//    sample photos), while the Batch dialog runs on 12 photos, and while Rotate Clockwise
//    turns 4 selected photos of --megapixels;
//  - the Batch dialog on 12 photos (copies of the sample photos) against
//    `tandrel-cli autoimage` on copies (a whole process), best of --repeat, bytes compared.
// Usage: bench_window_speed [--photos DIR] [--cli PATH] [--megapixels N] [--many N] [--repeat N]
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/common/photo_like.h"
#include "browser/batch/batch_autoimage.h"
#include "browser/document/dabrin_doc.h"
#include "browser/document/doc_settings.h"
#include "browser/flags/frame_flags.h"
#include "browser/ui/dialogs/dlg_batch_images_fix.h"
#include "browser/ui/fileops/file_operations.h"
#include "browser/ui/frame/dabrin_app.h"
#include "browser/ui/tree/dir_tree_ctrl.h"
#include "browser/ui/view/dabrin_view.h"
#include "photofile/folder_images.h"
#include "platform/imagekit/codec_memory.h"
#include "platform/imagekit/exif_thumbnail.h"
#include "platform/imagekit/image.h"
#include "settings/program_settings.h"

namespace fs = std::filesystem;

namespace {

std::string Arg(int argc, char** argv, const std::string& name, const std::string& fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] == name) return argv[i + 1];
  }
  return fallback;
}

void Spin(const std::function<bool()>& done) {
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ::usleep(200);
  }
}

// The largest gap between the ticks of a 5 ms timer on this thread while it runs.
class StallProbe {
 public:
  StallProbe() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    clock_.start();
    last_ = clock_.nsecsElapsed();
    timer_.start();
  }
  double LongestMs() {
    longest_ = std::max(longest_, clock_.nsecsElapsed() - last_);
    return longest_ / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0;
};

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first EXIF segment of a JPEG file (marker, length and payload), or nothing.
std::string ExifSegment(const std::string& bytes) {
  std::size_t i = 2;
  while (i + 4 <= bytes.size() && static_cast<unsigned char>(bytes[i]) == 0xFF) {
    const auto marker = static_cast<unsigned char>(bytes[i + 1]);
    if (marker == 0xDA || marker == 0xD9) break;
    const std::size_t length = static_cast<unsigned char>(bytes[i + 2]) << 8 | static_cast<unsigned char>(bytes[i + 3]);
    if (marker == 0xE1 && bytes.compare(i + 4, 6, std::string("Exif\0\0", 6)) == 0) return bytes.substr(i, 2 + length);
    i += 2 + length;
  }
  return {};
}

// The sample photos enlarged to about megapixels, as a camera would write them (the
// original's EXIF segment kept, with its thumbnail when it has one), copied to count files.
void MakeLargePhotos(const std::vector<std::string>& sources, double megapixels, const std::string& folder, int count) {
  fs::create_directories(folder);
  std::vector<fs::path> made;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    imagekit::CImage photo, big;
    if (!photo.Load(sources[i], imagekit::kFormatJpeg)) continue;
    photo.ConvertTo24();
    const double scale = std::sqrt(megapixels * 1e6 / (double(photo.GetWidth()) * photo.GetHeight()));
    if (!big.Create(static_cast<int>(std::lround(photo.GetWidth() * scale)),
                    static_cast<int>(std::lround(photo.GetHeight() * scale))))
      continue;
    benchphoto::Enlarge(photo, big);
    benchphoto::AddGrain(big, static_cast<unsigned>(i + 1));
    big.SetJpegQuality(90);
    std::vector<std::uint8_t> jpeg;
    if (!big.Encode(imagekit::kFormatJpeg, jpeg) || jpeg.size() < 2) continue;
    const fs::path path = fs::path(folder) / ("source_" + std::to_string(i) + ".jpg");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), 2);
    out << ExifSegment(Bytes(sources[i]));
    out.write(reinterpret_cast<const char*>(jpeg.data()) + 2, static_cast<std::streamsize>(jpeg.size() - 2));
    out.close();
    made.push_back(path);
  }
  for (int n = 0; n < count && !made.empty(); ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", n + 1);
    fs::copy_file(made[static_cast<std::size_t>(n) % made.size()], fs::path(folder) / name);
  }
  for (const fs::path& path : made) fs::remove(path);
}

// Seconds from opening a 1000 x 700 view on folder to the last visible cell drawn.
double FirstScreenSeconds(const std::string& folder) {
  settings::Settings().directory = folder;
  browser::CDabrinDoc doc;
  browser::CDabrinView view(&doc);
  view.resize(1000, 700);
  view.show();
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  browser::CDabrinApp::ShowFirstFolder(doc, view);
  const auto& g = view.Geometry();
  const int rows = (view.viewport()->height() + g.cellHeight - 1) / g.cellHeight;
  const int visible = std::min<int>(static_cast<int>(doc.FileNames().size()), rows * view.Columns());
  Spin([&] {
    for (int cell = 1; cell <= visible; ++cell) {
      const browser::CellCorner c = browser::CellCornerOf(cell, view.Columns(), g);
      if (view.SheetPixel(c.x + g.markerX, c.y + g.markerY) == browser::kSheetBackground) return false;
    }
    return true;
  });
  view.viewport()->repaint();
  const double seconds = timer.nsecsElapsed() / 1e9;
  view.StopSheetBuilderAndWait();
  return seconds;
}

// The longest stall while the sheet of folder builds (from the folder's opening), the
// seconds the opening itself took on this thread, and the seconds to the whole sheet.
void SheetStall(const std::string& folder, double& stallMs, double& openSeconds, double& sheetSeconds) {
  settings::Settings().directory = folder;
  browser::CDabrinDoc doc;
  browser::CDabrinView view(&doc);
  view.resize(1000, 700);
  view.show();
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  browser::CDabrinApp::ShowFirstFolder(doc, view);
  openSeconds = timer.nsecsElapsed() / 1e9;
  StallProbe probe;
  // Scrolled a third of the way down once, as a user looking for a photo would.
  QTimer::singleShot(300, [&] { view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 3); });
  Spin([&] { return timer.elapsed() > 400 && !view.SheetBuilderRunning(); });
  stallMs = probe.LongestMs();
  sheetSeconds = timer.nsecsElapsed() / 1e9;
}

// Rotate Clockwise on every photo of folder, selected, in a view as the frame lays it out:
// the seconds the command took and the longest stall of the window meanwhile.
void QuickTurnStall(const std::string& folder, double& seconds, double& stallMs) {
  settings::Settings().directory = folder;
  browser::CDabrinDoc doc;
  browser::FrameFlags flags;
  browser::CDirTreeCtrl tree;
  tree.SetVolumeSource([] { return QList<browser::DirTreeVolume>{}; });
  browser::CDabrinView view(&doc);
  view.resize(1000, 700);
  view.show();
  browser::CDabrinApp::ShowFirstFolder(doc, view);
  Spin([&] { return !view.SheetBuilderRunning(); });
  for (const std::string& name : doc.FileNames()) doc.Selection().push_back(photofile::JoinFolderPath(folder, name));
  doc.SetSelectedIndex(1);
  browser::CBrowserFileOps ops(doc, flags, view, tree, {});
  StallProbe probe;
  QElapsedTimer timer;
  timer.start();
  ops.OnRotateClockwise();
  seconds = timer.nsecsElapsed() / 1e9;
  stallMs = probe.LongestMs();
  view.StopSheetBuilderAndWait();
}

struct BatchRun {
  double seconds = 0, stallMs = 0;
};

BatchRun RunDialog(const std::string& source, const std::string& destination) {
  fs::remove_all(destination);
  fs::create_directories(destination);
  browser::CDabrinDoc doc;
  browser::CopySettingsToDocument(settings::Settings(), doc);
  doc.OpenFolder(source);
  browser::BatchDialogHooks hooks{[] { return true; }, [] {},
                                  [&](QWidget*, const QString&, const QString&) {
                                    return QString::fromStdString(destination);
                                  }};
  browser::DlgBatchImagesFix dlg(doc, hooks);
  dlg.show();
  if (auto* browse = dlg.findChild<QPushButton*>(QStringLiteral("1046"))) browse->click();
  bool finished = false;
  QObject::connect(&dlg, &browser::DlgBatchImagesFix::runFinished, [&] { finished = true; });
  StallProbe probe;
  QElapsedTimer timer;
  timer.start();
  dlg.accept();
  Spin([&] { return finished; });
  BatchRun run;
  run.seconds = timer.nsecsElapsed() / 1e9;
  run.stallMs = probe.LongestMs();
  return run;
}

double RunCli(const std::string& cli, const std::string& source, const std::string& destination) {
  fs::remove_all(destination);
  fs::create_directories(destination);
  QProcess process;
  process.setProgram(QString::fromStdString(cli));
  process.setArguments({QStringLiteral("autoimage"), QStringLiteral("--dest"), QString::fromStdString(destination),
                        QString::fromStdString(source)});
  process.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  process.start();
  if (!process.waitForFinished(600000) || process.exitCode() != 0) std::fprintf(stderr, "tandrel-cli failed\n");
  return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  imagekit::KeepCodecMemoryBetweenPhotos();  // as the browser's main does
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;
  const std::string root = scratch.path().toStdString();
  for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TANDREL_REGISTRY_DIR"}) {
    fs::create_directories(root + "/home/" + var);
    ::setenv(var, (root + "/home/" + var).c_str(), 1);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string photos = Arg(argc, argv, "--photos", TANDREL_PHOTOS_DIR);
  const std::string cli = Arg(argc, argv, "--cli", TANDREL_BIN_DIR "/tandrel-cli");
  const double megapixels = std::stod(Arg(argc, argv, "--megapixels", "20"));
  const int many = std::stoi(Arg(argc, argv, "--many", "2000"));
  const int repeat = std::max(1, std::stoi(Arg(argc, argv, "--repeat", "3")));
  QApplication app(argc, argv);
  settings::Settings() = settings::ProgramSettings::Defaults();

  std::vector<std::string> names;
  photofile::ListFolderImages(photos, names);
  if (names.empty()) {
    std::fprintf(stderr, "no photos in %s\n", photos.c_str());
    return 1;
  }
  // The sample photos that carry an EXIF thumbnail, and those that do not.
  std::vector<std::string> withThumb, without;
  for (const std::string& name : names) {
    const std::string path = photofile::JoinFolderPath(photos, name);
    const std::string bytes = Bytes(path);
    imagekit::ExifThumbnail exif;
    const bool has = imagekit::FindExifThumbnail(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), exif);
    (has ? withThumb : without).push_back(path);
  }

  std::printf("first screen of 46 photos of %.0f MP in a 1000 x 700 view (best of %d):\n", megapixels, repeat);
  for (const auto& [label, sources] : {std::pair{"with EXIF thumbnails", withThumb}, std::pair{"without", without}}) {
    if (sources.empty()) continue;
    const std::string folder = root + "/large_" + std::to_string(sources.size());
    MakeLargePhotos(sources, megapixels, folder, 46);
    double best = 1e9;
    for (int run = 0; run < repeat; ++run) {
      fs::remove(fs::path(folder) / "pv.tn");
      best = std::min(best, FirstScreenSeconds(folder));
    }
    std::printf("  %-22s %7.3f s to the last visible cell drawn%s\n", label, best,
                std::string(label) == "with EXIF thumbnails" ? (best <= 0.5 ? "  (target <= 0.5 s: met)"
                                                                        : "  (target <= 0.5 s: NOT met)")
                                                         : "");
    fs::remove_all(folder);
    std::fflush(stdout);
  }

  {
    const std::string folder = root + "/turn";
    MakeLargePhotos(withThumb.empty() ? without : withThumb, megapixels, folder, 4);
    double seconds = 0, stall = 0;
    QuickTurnStall(folder, seconds, stall);
    std::printf("Rotate Clockwise on 4 selected photos of %.0f MP: %.2f s, longest stall of the window %.1f ms "
                "(target < 50: %s)\n",
                megapixels, seconds, stall, stall < 50 ? "met" : "NOT met");
    fs::remove_all(folder);
    std::fflush(stdout);
  }

  {
    const std::string folder = root + "/many";
    fs::create_directories(folder);
    for (int n = 0; n < many; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "photo_%05d.jpg", n);
      fs::create_symlink(photofile::JoinFolderPath(photos, names[static_cast<std::size_t>(n) % names.size()]),
                         fs::path(folder) / name);
    }
    double stall = 0, open = 0, sheet = 0;
    SheetStall(folder, stall, open, sheet);
    std::printf("sheet of %d photos: longest stall of the window %.1f ms while it built (target < 50: %s); "
                "opening the folder %.3f s, whole sheet %.2f s\n",
                many, stall, stall < 50 ? "met" : "NOT met", open, sheet);
    fs::remove_all(folder);
    std::fflush(stdout);
  }

  {
    const std::string source = root + "/batch", viaDialog = root + "/out_dialog", viaCli = root + "/out_cli";
    fs::create_directories(source);
    for (int n = 0; n < 12; ++n) {
      const std::string& name = names[static_cast<std::size_t>(n) % names.size()];
      fs::copy_file(photofile::JoinFolderPath(photos, name), fs::path(source) / ("photo_" + std::to_string(n) + "_" + name));
    }
    BatchRun best{1e9, 0};
    double cliBest = 1e9;
    for (int run = 0; run < repeat; ++run) {
      const BatchRun dialog = RunDialog(source, viaDialog);
      best.seconds = std::min(best.seconds, dialog.seconds);
      best.stallMs = std::max(best.stallMs, dialog.stallMs);
      cliBest = std::min(cliBest, RunCli(cli, source, viaCli));
    }
    std::vector<std::string> written;
    photofile::ListFolderImages(viaDialog, written);
    std::vector<std::string> command;
    photofile::ListFolderImages(viaCli, command);
    bool same = !written.empty() && written == command;
    for (const std::string& name : written) same = same && Bytes(fs::path(viaDialog) / name) == Bytes(fs::path(viaCli) / name);
    std::printf("Batch dialog on 12 photos: %.3f s, tandrel-cli autoimage %.3f s: %.3fx (target <= 1.1: %s); "
                "%zu files, bytes %s\n",
                best.seconds, cliBest, best.seconds / cliBest, best.seconds / cliBest <= 1.1 ? "met" : "NOT met",
                written.size(), same ? "the same" : "DIFFER");
    std::printf("Batch dialog: longest stall of the window %.1f ms (target < 50: %s)\n", best.stallMs,
                best.stallMs < 50 ? "met" : "NOT met");
  }
  return 0;
}
