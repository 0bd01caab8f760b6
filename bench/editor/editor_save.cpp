// editor_save PHOTO TARGET: opens PHOTO as the editor's window does (a 1280 x 800 client
// area), then runs Save As to TARGET (the format by its extension; JPEG at the stored
// quality) and prints what it took on the process's clock:
//   save_as wall=S cpu=S  the whole command: the plan applied to a full-size copy, the
//                         encode, the atomic write and the file read back as the image
//   save    wall=S cpu=S  DoSave alone to a second name beside TARGET (no read back)
// For save_png_bench.py, which sets Pillow's PNG save of the same pixels beside it.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "editor/morvik_doc.h"
#include "photofile/path_text.h"
#include "settings/load_save_reg.h"

namespace {

class BenchHooks final : public editor::CMorvikDocHooks {
 public:
  explicit BenchHooks(std::string target) : m_target(std::move(target)) {}
  void Report(const editor::DocProblem& problem) override {
    std::fprintf(stderr, "%s\n", editor::DocProblemText(problem).c_str());
  }
  bool PromptSaveImageFile(std::string& path, int& /*type*/) override {
    path = m_target;
    return true;
  }

 private:
  std::string m_target;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

template <typename F>
void Timed(const char* name, F run) {
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = run();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-8s wall=%.3f cpu=%.3f %s\n", name, wall, CpuSeconds() - cpu, ok ? "ok" : "FAILED");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: editor_save PHOTO TARGET\n");
    return 2;
  }
  settings::CLoadSaveReg(settings::Program::Editor).Load();
  const std::string target = argv[2];
  BenchHooks hooks(target);
  editor::CMorvikDoc doc;
  doc.SetHooks(&hooks);
  doc.Layout().SetClientSize(1280, 800);
  doc.ResetPlan();
  if (!doc.OpenAtStartUp(argv[1]) || !doc.Images().File().IsValid()) {
    std::fprintf(stderr, "editor_save: cannot open %s\n", argv[1]);
    return 1;
  }
  std::printf("image %d x %d\n", doc.Images().File().GetWidth(), doc.Images().File().GetHeight());
  const std::string second = photofile::PathWithoutNameExtension(target) + "-again." + photofile::NameExtension(target);
  Timed("save", [&] { return doc.DoSave(second); });
  Timed("save_as", [&] { return doc.OnSaveAs(); });
  return 0;
}
