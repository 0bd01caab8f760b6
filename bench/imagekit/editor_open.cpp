// editor_open [--adjust] FILE: opens FILE the way the editor's window does at start-up
// (settings loaded, plans reset, CMorvikDoc::OpenAtStartUp on a 1280 x 800 client area)
// and ends. For peak_memory.py and bench/editor/editor_figures.py, which measure the
// editor's open path without starting a window.
// As in the window, a large JPEG is first composed from a screen-sized picture while its
// full size is decoded on a worker, whose arrival is posted back to the main thread:
// prints "first_draw cpu=S" (the process's CPU seconds, all threads, from its start to the
// first composed canvas) and, once the full size is in place and composed,
// "full_size cpu=S", then "opened W x H" or "no image"; the problems the document reports
// go to stderr.
// With --adjust, Auto Image and then one adjustment (the brightness slider moved, the
// canvas composed again) follow the open, and the images the document then holds are
// listed, one line each: "buffer NAME W x H MB".
#include <sys/resource.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "editor/morvik_doc.h"
#include "platform/imagekit/codec_memory.h"
#include "settings/load_save_reg.h"

namespace {

// The problems the document reports go to stderr, as the window would show them.
class StderrHooks final : public editor::CMorvikDocHooks {
 public:
  void Report(const editor::DocProblem& problem) override {
    std::fprintf(stderr, "%s\n", editor::DocProblemText(problem).c_str());
  }
  // The main thread's queue: work posted from the decoding worker.
  GuiPoster GuiThreadPoster() override {
    return [this](std::function<void()> work) {
      std::lock_guard guard(m_lock);
      m_posted.push_back(std::move(work));
      m_arrived.notify_all();
    };
  }
  // Runs what has been posted; with wait, waits for something first.
  void RunPosted(bool wait) {
    std::vector<std::function<void()>> posted;
    {
      std::unique_lock guard(m_lock);
      if (wait) m_arrived.wait(guard, [this] { return !m_posted.empty(); });
      posted.swap(m_posted);
    }
    for (auto& work : posted) work();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_arrived;
  std::vector<std::function<void()>> m_posted;
};

double ProcessCpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Megabytes(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void PrintBuffer(const char* name, const imagekit::CImage& image) {
  const std::size_t bytes = image.IsValid() ? image.Stride() * static_cast<std::size_t>(image.GetHeight()) : 0;
  std::printf("buffer %-18s %5d x %-5d %8.1f MB\n", name, image.GetWidth(), image.GetHeight(), Megabytes(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  const bool adjust = argc == 3 && std::strcmp(argv[1], "--adjust") == 0;
  if (argc != 2 && !adjust) {
    std::fprintf(stderr, "usage: editor_open [--adjust] FILE\n");
    return 2;
  }
  imagekit::KeepCodecMemoryBetweenPhotos();  // as the editor's main does
  settings::CLoadSaveReg(settings::Program::Editor).Load();
  StderrHooks hooks;
  editor::CMorvikDoc doc;
  doc.SetHooks(&hooks);
  doc.Layout().SetClientSize(1280, 800);
  doc.ResetPlan();
  doc.OpenAtStartUp(argv[argc - 1]);
  std::printf("first_draw cpu=%.4f\n", ProcessCpuSeconds());
  std::fflush(stdout);
  if (doc.Images().FullSizePending() || doc.Images().CanvasFromPreview()) hooks.RunPosted(true);
  std::printf("full_size cpu=%.4f\n", ProcessCpuSeconds());
  const imagekit::CImage& image = doc.Images().File();
  if (!image.IsValid()) {
    std::printf("no image\n");
    return 0;
  }
  std::printf("opened %d x %d\n", image.GetWidth(), image.GetHeight());
  if (adjust) {
    doc.OnAutoImage();
    doc.Plans().Current().brightness = 12;  // the slider of the Adjust Image dialog
    doc.OnPlanEdited();
    doc.ShowImage(editor::DisplayMode::Adjusted);
    PrintBuffer("file (full size)", image);
    PrintBuffer("display processed", doc.Images().ViewProcessed());
    PrintBuffer("display original", doc.Images().ViewOriginal());
    PrintBuffer("canvas", doc.Images().Canvas());
    std::printf("buffer %-18s %15s %8.1f MB\n", "kept display copies", "",
                Megabytes(doc.Images().KeptScaledBytes()));
  }
  return 0;
}
