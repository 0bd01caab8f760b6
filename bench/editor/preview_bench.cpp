// The editor's preview: recomposing the canvas of a 24-megapixel photo fitted into a
// 1920 x 1080 window, on one core, after a slider move (a level changes), for a redraw
// with an unchanged plan, with the AutoImage plan (sharpen and stretch on the display
// copy), the first composition after the full-size image changed, and the whole Rotate
// Clockwise and Resize Image commands to their first composition (the target: 0.15 s of
// CPU on one core).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/common/photo_like.h"
#include "editor/morvik_doc.h"
#include "engine/parallel.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;  // 24 megapixels

// A real photo enlarged with grain, or a plain gradient when the photos are missing.
const imagekit::CImage& Photo() {
  static const imagekit::CImage photo = [] {
    imagekit::CImage big;
    big.Create(kWidth, kHeight);
    imagekit::CImage source;
    const std::string path = std::string(TANDREL_PHOTOS_DIR) + "/plasma_Kite.jpg";
    if (std::filesystem::exists(path) && source.Load(path, imagekit::kFormatJpeg)) {
      benchphoto::Enlarge(source, big);
    } else {
      for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = big.Row(y);
        for (int i = 0; i < kWidth * 3; ++i) p[i] = static_cast<uint8_t>((i / 3 + y) * 255 / (kWidth + kHeight));
      }
    }
    benchphoto::AddGrain(big);
    return big;
  }();
  return photo;
}

// A document showing the photo in the Adjusted mode of a 1920 x 1080 window.
struct Editor {
  Editor() {
    engine::SetParallelism(1, -1);
    doc.Layout().SetClientSize(1920, 1080);
    doc.Images().Replace(Photo());
    doc.ShowImage(editor::DisplayMode::Adjusted);
  }
  editor::CMorvikDoc doc;
};

void BM_PreviewAfterSliderMove(benchmark::State& state) {
  Editor e;
  engine::ApplyTonePreset(e.doc.Plans().Current(), engine::TonePreset::Sepia);
  int level = 10;
  for (auto _ : state) {
    level = level == 10 ? 12 : 10;  // the brightness slider moves each time
    e.doc.Plans().Current().brightness = level;
    e.doc.ShowImage(editor::DisplayMode::Adjusted);
  }
  state.counters["shown_px"] = e.doc.Layout().ShownWidth() * e.doc.Layout().ShownHeight();
}
BENCHMARK(BM_PreviewAfterSliderMove)->Unit(benchmark::kMillisecond);

void BM_PreviewRedraw(benchmark::State& state) {
  Editor e;
  engine::ApplyTonePreset(e.doc.Plans().Current(), engine::TonePreset::Sepia);
  for (auto _ : state) e.doc.ShowImage(editor::DisplayMode::Adjusted);
}
BENCHMARK(BM_PreviewRedraw)->Unit(benchmark::kMillisecond);

void BM_PreviewAutoImagePlan(benchmark::State& state) {
  Editor e;
  e.doc.OnAutoImage();
  for (auto _ : state) e.doc.ShowImage(editor::DisplayMode::Adjusted);
}
BENCHMARK(BM_PreviewAutoImagePlan)->Unit(benchmark::kMillisecond);

void BM_FirstComposeAfterFullSizeChange(benchmark::State& state) {
  Editor e;
  for (auto _ : state) {
    e.doc.Images().FileChanged();  // as after a turn: the display copies are made anew
    e.doc.ShowImage(editor::DisplayMode::Adjusted);
  }
}
BENCHMARK(BM_FirstComposeAfterFullSizeChange)->Unit(benchmark::kMillisecond);

// The command as the frame runs it: the turn of the full-size image, then its first draw.
void BM_RotateClockwiseToFirstDraw(benchmark::State& state) {
  Editor e;
  for (auto _ : state) e.doc.OnRotateClockwise();
}
BENCHMARK(BM_RotateClockwiseToFirstDraw)->Unit(benchmark::kMillisecond);

// Resize Image by one pixel each way and back, each followed by its first draw.
void BM_ResizeToFirstDraw(benchmark::State& state) {
  Editor e;
  bool smaller = true;
  for (auto _ : state) {
    e.doc.ResizeImage(smaller ? kWidth - 1 : kWidth, smaller ? kHeight - 1 : kHeight);
    smaller = !smaller;
  }
}
BENCHMARK(BM_ResizeToFirstDraw)->Unit(benchmark::kMillisecond);

}  // namespace
