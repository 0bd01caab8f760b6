// editor_open FILE: opens FILE the way the editor's window does at start-up (settings
// loaded, plans reset, CMorvikDoc::OpenAtStartUp on a 1280 x 800 client area) and ends.
// For peak_memory.py, which measures the editor's open path without starting a window.
// Prints "opened W x H" or "no image"; the problems the document reports go to stderr.
#include <cstdio>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: editor_open FILE\n");
    return 2;
  }
  settings::CLoadSaveReg(settings::Program::Editor).Load();
  StderrHooks hooks;
  editor::CMorvikDoc doc;
  doc.SetHooks(&hooks);
  doc.Layout().SetClientSize(1280, 800);
  doc.ResetPlan();
  doc.OpenAtStartUp(argv[1]);
  const imagekit::CImage& image = doc.Images().File();
  if (image.IsValid()) {
    std::printf("opened %d x %d\n", image.GetWidth(), image.GetHeight());
  } else {
    std::printf("no image\n");
  }
  return 0;
}
