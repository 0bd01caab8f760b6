// Batch AutoImage over a folder of 12-megapixel photo-like JPEGs, beside a bare decode
// and encode of the same files with the image kit. The batch should be bound by the
// codecs: "of_bare_rate" is its photo rate divided by the bare codec rate (target >= 0.67).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/batch/batch_autoimage.h"
#include "bench/common/photo_like.h"
#include "platform/imagekit/image.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
const char* const kSources[] = {"plasma_Path.jpg", "plasma_Kite.jpg", "mate_Wood.jpg", "mate_Blinds.jpg"};

// The photo folder, made once: each sample photo enlarged to 12 megapixels and written
// at quality 90 with its camera sections. Empty when the sample photos are missing.
struct Folder {
  std::string root, in, out, registry;
  std::vector<std::string> photos;
};

// The folder to remove at exit, once made.
std::string g_root;

const Folder& Photos() {
  static const Folder folder = [] {
    Folder f;
    char pattern[] = "/tmp/tandrel-batch-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return f;
    f.root = pattern;
    g_root = f.root;
    f.in = f.root + "/in";
    f.out = f.root + "/out";
    f.registry = f.root + "/registry";
    fs::create_directories(f.in);
    fs::create_directories(f.out);
    for (const char* name : kSources) {
      const std::string source = std::string(TANDREL_PHOTOS_DIR) + "/" + name;
      imagekit::CImage photo, big;
      if (!photo.Load(source, imagekit::kFormatJpeg) || !big.Create(kWidth, kHeight)) continue;
      benchphoto::Enlarge(photo, big);
      benchphoto::AddGrain(big);
      std::vector<imagekit::JpegSection> sections;
      imagekit::ReadJpegSections(source, sections);
      big.SetJpegQuality(90);
      const std::string path = f.in + "/" + name;
      if (big.Save(path, imagekit::kFormatJpeg, &sections)) f.photos.push_back(path);
    }
    return f;
  }();
  return folder;
}

// Photos per second of one bare pass (decode and encode each file), best of three.
double BareRate() {
  static const double rate = [] {
    const Folder& f = Photos();
    double best = 0;
    for (int pass = 0; pass < 3; ++pass) {
      const auto start = Clock::now();
      for (const auto& path : f.photos) {
        imagekit::CImage image;
        image.Load(path, imagekit::kFormatJpeg);
        image.SetJpegQuality(90);
        image.Save(f.out + "/bare.jpg", imagekit::kFormatJpeg);
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      best = std::max(best, static_cast<double>(f.photos.size()) / seconds);
    }
    return best;
  }();
  return rate;
}

bool Ready(benchmark::State& state) {
  if (Photos().photos.size() == std::size(kSources)) return true;
  state.SkipWithError("the sample photos are missing");
  return false;
}

void Finish(benchmark::State& state, double seconds) {
  const double photos = static_cast<double>(state.iterations() * Photos().photos.size());
  state.counters["photos_per_s"] = photos / seconds;
  state.counters["of_bare_rate"] = photos / seconds / BareRate();
}

// Decode and encode of each photo with the image kit: the floor for the batch.
void BareCodec(benchmark::State& state) {
  if (!Ready(state)) return;
  const Folder& f = Photos();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (const auto& path : f.photos) {
      imagekit::CImage image;
      image.Load(path, imagekit::kFormatJpeg);
      image.SetJpegQuality(90);
      image.Save(f.out + "/bare.jpg", imagekit::kFormatJpeg);
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  Finish(state, seconds);
}

// The batch runner in this process: load, analyse, enhance and save each photo; with
// the look-ahead (the default) the next photo decodes while the current one is enhanced.
void RunBatch(benchmark::State& state, bool lookAhead) {
  if (!Ready(state)) return;
  const Folder& f = Photos();
  browser::BatchOptions options;
  options.lookAhead = lookAhead;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    browser::CDabrinDoc doc;
    const browser::BatchResult result =
        browser::RunBatchAutoImage(doc, browser::BatchItemsFromFolder(f.in, f.out), {}, options);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (result.processed != static_cast<long>(f.photos.size())) state.SkipWithError("a photo failed");
  }
  Finish(state, seconds);
}

void BatchInProcess(benchmark::State& state) { RunBatch(state, true); }
// Everything on one thread: the look-ahead's gain is the difference to BatchInProcess.
void BatchInProcessNoLookAhead(benchmark::State& state) { RunBatch(state, false); }

// The whole program: tandrel-cli autoimage --dest OUT IN (start, registry check included).
void CliAutoImage(benchmark::State& state) {
  if (!Ready(state)) return;
  const Folder& f = Photos();
  const std::string exe = std::string(TANDREL_BIN_DIR) + "/tandrel-cli";
  std::vector<std::string> env{"TANDREL_REGISTRY_DIR=" + f.registry};
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string a0 = exe, a1 = "autoimage", a2 = "--dest", a3 = f.out, a4 = f.in;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
  double seconds = 0;
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) == 0) ::waitpid(pid, &status, 0);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("tandrel-cli autoimage failed");
  }
  Finish(state, seconds);
}

BENCHMARK(BareCodec)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BatchInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BatchInProcessNoLookAhead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(CliAutoImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same allocator policy as tandrel-cli autoimage (image-sized buffers reused from the
// heap), so that every figure here compares like with like.
const bool kHeapPolicy = [] {
  mallopt(M_MMAP_THRESHOLD, 512 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_ARENA_MAX, 1);
  return true;
}();

// The photo folder is removed when the benchmark ends.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    if (!g_root.empty()) fs::remove_all(g_root, ec);
  }
} cleanup;

}  // namespace
