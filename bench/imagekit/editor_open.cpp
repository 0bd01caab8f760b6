// editor_open [--adjust] FILE: opens FILE the way the editor's window does at start-up
// (settings loaded, plans reset, CMorvikDoc::OpenAtStartUp on a 1280 x 800 client area)
// and ends. For peak_memory.py and bench/editor/editor_figures.py, which measure the
// editor's open path without starting a window.
// Prints "opened W x H" or "no image"; the problems the document reports go to stderr.
// With --adjust, Auto Image and then one adjustment (the brightness slider moved, the
// canvas composed again) follow the open, and the images the document then holds are
// listed, one line each: "buffer NAME W x H MB".
#include <cstdio>
#include <cstring>

#include "editor/morvik_doc.h"
#include "settings/load_save_reg.h"

namespace {

// The problems the document reports go to stderr, as the window would show them.
class StderrHooks final : public editor::CMorvikDocHooks {
 public:
  void Report(const editor::DocProblem& problem) override {
    std::fprintf(stderr, "%s\n", editor::DocProblemText(problem).c_str());
  }
};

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
  settings::CLoadSaveReg(settings::Program::Editor).Load();
  StderrHooks hooks;
  editor::CMorvikDoc doc;
  doc.SetHooks(&hooks);
  doc.Layout().SetClientSize(1280, 800);
  doc.ResetPlan();
  doc.OpenAtStartUp(argv[argc - 1]);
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
