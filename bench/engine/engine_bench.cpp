// Speed of the AutoImage stages on a 12-megapixel photo, beside a plain copy and a JPEG
// decode + encode of the same photo (the codec work a batch does per photo anyway).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/autoimage.h"
#include "engine/color_correction.h"
#include "engine/engine.h"
#include "engine/image_ops.h"
#include "engine/parallel.h"
#include "engine/sharpen.h"
#include "platform/imagekit/image.h"

namespace {

using imagekit::CImage;

constexpr int kWidth = 4000, kHeight = 3000;

// Smooth gradients with noise, for when the sample photo cannot be read.
CImage Synthetic() {
  // Every pixel is written below, so the 24-bit image needs no clearing first.
  CImage img;
  img.Create(kWidth, kHeight, 24);
  // A fixed seed gives the same noise on every run, so the timings compare across runs.
  std::mt19937 rng(1);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* p = img.Row(y);
    for (int x = 0; x < kWidth; ++x, p += 3) {
      // rng() % 13 is 0..12, so n is -6..6. At x = 0, y = 0 the pixel is about (40, 30, 200); the
      // clamp keeps noisy values in 0..255.
      const int n = static_cast<int>(rng() % 13) - 6;
      p[0] = static_cast<uint8_t>(std::clamp(40 + 150 * y / kHeight + n, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(30 + 120 * x / kWidth + 60 * y / kHeight + n, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(200 - 140 * x / kWidth + n, 0, 255));
    }
  }
  return img;
}

const CImage& Photo() {
  // Built once, on the first call, and shared by every benchmark, so only the first caller pays
  // for the load or the gradient.
  static const CImage photo = [] {
    CImage img;
    // The photo is brought to the same 4000 x 3000 as the fallback, so results keep one size
    // whichever source is used. If the load or the resize fails, the gradient is used instead.
    if (img.Load(std::string(TANDREL_PHOTOS_DIR) + "/plasma_Path.jpg", imagekit::kFormatJpeg) &&
        engine::ResizeNearest(img, kWidth, kHeight)) {
      return img;
    }
    return Synthetic();
  }();
  return photo;
}

// Runs op on a fresh copy of the photo each iteration; the copy is not timed.
template <typename Op>
void OnCopy(benchmark::State& state, Op op) {
  // Declared outside the loop so each iteration assigns into the same object.
  CImage img;
  for (auto _ : state) {
    state.PauseTiming();
    img = Photo();
    state.ResumeTiming();
    op(img);
    // Keeps the compiler from dropping the in-place writes to the copy.
    benchmark::ClobberMemory();
  }
}

// Analysed once before timing, so the apply benchmarks time only the apply stage.
engine::AutoImagePlan AnalysedPlan() {
  engine::CEngine e;
  engine::AutoImagePlan plan;
  engine::AnalyseAutoImage(e, Photo(), engine::AutoImageSettings{}, plan);
  return plan;
}

void BM_PlainCopy(benchmark::State& state) {
  const CImage& src = Photo();
  CImage dst;
  for (auto _ : state) {
    engine::CopyImage(src, dst);
    benchmark::ClobberMemory();
  }
}

void BM_AnalyseAutoImage(benchmark::State& state) {
  engine::CEngine e;
  for (auto _ : state) {
    // A fresh plan each time, so no analysis result carries over between iterations.
    engine::AutoImagePlan plan;
    engine::AnalyseAutoImage(e, Photo(), engine::AutoImageSettings{}, plan);
    benchmark::DoNotOptimize(plan);
  }
}

void BM_SharpenSoftenWithCounts(benchmark::State& state) {
  // The range argument (1, 3 or 5, from the registration) is passed as the integer parameter. The
  // counts object is reused across iterations.
  engine::ChannelHistograms counts{};
  OnCopy(state, [&](CImage& img) { engine::SharpenSoftenInPlace(img, 1.3f, static_cast<int>(state.range(0)), &counts); });
}

void BM_ComputeChannelHistograms(benchmark::State& state) {
  engine::CEngine e;
  for (auto _ : state) benchmark::DoNotOptimize(e.ComputeChannelHistograms(Photo()));
}

void BM_AutoContrast(benchmark::State& state) {
  engine::CEngine e;
  // Computed once, outside the timed loop; only AutoContrast on each copy is timed.
  e.ComputeChannelHistograms(Photo());
  OnCopy(state, [&](CImage& img) { e.AutoContrast(img, 0.75f, 1.5f); });
}

void BM_ApplyColorCorrection(benchmark::State& state) {
  const engine::AutoImagePlan plan = AnalysedPlan();
  OnCopy(state, [&](CImage& img) {
    engine::ApplyColorCorrection(img, plan.balance, 1.2f, 1.0f, 1.0f, img.GetWidth(), img.GetHeight());
  });
}

// The two AutoImage runs take the thread count as their argument (wall time: the work
// is spread over threads).
void BM_ApplyAutoImage(benchmark::State& state) {
  // The thread count comes from the argument. It is set back to 0 at the end so later benchmarks
  // do not inherit it.
  engine::SetParallelism(static_cast<int>(state.range(0)), -1);
  const engine::AutoImagePlan plan = AnalysedPlan();
  engine::CEngine e;
  OnCopy(state, [&](CImage& img) { engine::ApplyAutoImage(e, img, engine::AutoImageSettings{}, plan); });
  engine::SetParallelism(0, -1);
}

void BM_WholeAutoImage(benchmark::State& state) {
  engine::SetParallelism(static_cast<int>(state.range(0)), -1);
  engine::CEngine e;
  OnCopy(state, [&](CImage& img) {
    engine::AutoImagePlan plan;
    // Here the analysis runs on the copy inside the timed region, unlike BM_ApplyAutoImage.
    engine::AnalyseAutoImage(e, img, engine::AutoImageSettings{}, plan);
    engine::ApplyAutoImage(e, img, engine::AutoImageSettings{}, plan);
  });
  engine::SetParallelism(0, -1);
}

void BM_JpegDecodeEncode(benchmark::State& state) {
  std::vector<uint8_t> jpeg;
  // Encoded once before the loop, so each iteration times one decode plus one encode of the same
  // bytes.
  if (!Photo().Encode(imagekit::kFormatJpeg, jpeg)) {
    state.SkipWithError("JPEG encoder not available");
    return;
  }
  std::vector<uint8_t> out;
  for (auto _ : state) {
    CImage img;
    img.Decode(jpeg.data(), jpeg.size(), imagekit::kFormatJpeg);
    img.Encode(imagekit::kFormatJpeg, out);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseAutoImage)->Unit(benchmark::kMillisecond);
// Real time is reported for these runs rather than this thread's CPU time.
BENCHMARK(BM_SharpenSoftenWithCounts)->Arg(1)->Arg(3)->Arg(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeChannelHistograms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoContrast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyColorCorrection)->Unit(benchmark::kMillisecond);
// With real time, the gain from spreading work over threads shows in the figures.
BENCHMARK(BM_ApplyAutoImage)->ArgName("threads")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeAutoImage)->ArgName("threads")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecodeEncode)->Unit(benchmark::kMillisecond);
