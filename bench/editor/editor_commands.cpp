// editor_commands FILE: opens FILE as the editor's window does (a 1280 x 800 client area),
// then runs Rotate Clockwise, Resize Image (one pixel smaller each way) and Reset Image,
// each from the command to its composed canvas (the picture the first draw paints), five
// times, and prints the median of each on the process's clock (all its threads):
//   rotate_clockwise cpu=S wall=S
// For editor_figures.py.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "editor/morvik_doc.h"
#include "settings/load_save_reg.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Measure(const char* name, const std::function<void()>& command) {
  std::vector<double> cpu, wall;
  for (int i = 0; i < 5; ++i) {
    const double c = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    command();
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpu.push_back(CpuSeconds() - c);
  }
  std::printf("%-17s cpu=%.3f wall=%.3f\n", name, Median(cpu), Median(wall));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: editor_commands FILE\n");
    return 2;
  }
  settings::CLoadSaveReg(settings::Program::Editor).Load();
  editor::CMorvikDoc doc;
  doc.Layout().SetClientSize(1280, 800);
  doc.ResetPlan();
  if (!doc.OpenAtStartUp(argv[1]) || !doc.Images().File().IsValid()) {
    std::fprintf(stderr, "editor_commands: cannot open %s\n", argv[1]);
    return 1;
  }
  const int width = doc.Images().File().GetWidth(), height = doc.Images().File().GetHeight();
  std::printf("image %d x %d\n", width, height);
  Measure("rotate_clockwise", [&] { doc.OnRotateClockwise(); });
  bool smaller = true;
  Measure("resize", [&] {
    const imagekit::CImage& file = doc.Images().File();
    doc.ResizeImage(file.GetWidth() + (smaller ? -1 : 1), file.GetHeight() + (smaller ? -1 : 1));
    smaller = !smaller;
  });
  Measure("reset_image", [&] { doc.OnResetImage(); });
  return 0;
}
