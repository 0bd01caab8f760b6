#include "engine/autoimage.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/color_correction.h"
#include "engine/engine.h"
#include "engine/engine_alloc.h"
#include "engine/parallel.h"
#include "engine/sharpen.h"
#include "engine/stretch_table.h"

namespace engine {
namespace {

// Truncation toward zero of a float setting; values no int can hold (a damaged setting)
// saturate instead of being undefined.
int32_t TruncateSetting(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The stretch (when given) and then the colour correction (when given) in one pass over
// the image; each has its own row buffer and reports its own allocation failure, and a
// stage whose buffer fails is left out.
void StretchAndCorrect(imagekit::CImage& image, const uint8_t (*stretch)[256], const AutoImagePlan* plan,
                       Failures* failures) {
  Buffer stretchRow;
  if (stretch) {
    stretchRow = AllocateRow(image, "Malloc img Fail", failures);
    if (!stretchRow) stretch = nullptr;
  }
  std::unique_ptr<ColorCorrectionTables> tables;
  Buffer correctRow;
  if (plan) {
    correctRow = AllocateRow(image, "Malloc imgIn Fail", failures);
    if (correctRow) tables = AllocateObject<ColorCorrectionTables>("Malloc imgIn Fail", failures);
    if (tables) {
      BuildColorCorrectionTables(plan->balance, static_cast<float>(plan->saturation / 10.0),
                                 static_cast<float>(plan->brightness / 10.0),
                                 static_cast<float>(plan->contrast / 10.0), *tables);
    }
  }
  if (!stretch && !tables) return;
  const int width = image.GetWidth();
  Buffer& first = stretch ? stretchRow : correctRow;
  // Rows y0 .. y1-1 through the row buffer `buffer`.
  auto runRows = [&](int y0, int y1, uint8_t* buffer) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* row = image.Row(y);
      if (stretch && tables) {
        // Each pixel is read before its own bytes are written: no row buffer needed.
        StretchCorrectRow(stretch, *tables, row, row, width);
        continue;
      }
      if (stretch) {
        const uint8_t* tb = stretch[0];
        const uint8_t* tg = stretch[1];
        const uint8_t* tr = stretch[2];
        uint8_t* p = buffer;
        for (int x = 0; x < width; ++x, row += 3, p += 3) {
          p[0] = tb[row[0]];
          p[1] = tg[row[1]];
          p[2] = tr[row[2]];
        }
        row = image.Row(y);
      } else {
        std::memcpy(buffer, row, image.Stride());
      }
      if (tables) CorrectRow(*tables, buffer, row, width);
      else std::memcpy(row, buffer, image.Stride());
    }
  };
  // Each further band has a row buffer of its own; without one the pass stays on this thread.
  int bands = BandCount(image, 1);
  Buffer extra[kMaxThreads];
  for (int b = 1; b < bands; ++b) {
    extra[b] = Buffer::TryAllocate(first.size());
    if (!extra[b]) bands = 1;
  }
  const int height = image.GetHeight();
  RunBands(bands, [&](int b) {
    runRows(BandStart(height, bands, b), BandStart(height, bands, b + 1), b == 0 ? first.data() : extra[b].data());
  });
}

}  // namespace

bool AnalyseAutoImage(CEngine& engine, const imagekit::CImage& image, const AutoImageSettings& settings,
                      AutoImagePlan& plan, Failures* failures) {
  engine.FindGrayReferences(image, failures);
  const float score = engine.GrayReferenceScore();
  plan.runAutoContrast = true;
  plan.runAutoLevels = false;
  plan.runColorCorrection = true;
  plan.runSharpenSoften = true;
  switch (settings.Mode) {
    case kModeAutomatic:
      if (score < 0.2) {
        plan.runAutoContrast = false;
        plan.runAutoLevels = true;
      }
      break;
    case kModeAutoLevels:
      plan.runAutoContrast = false;
      plan.runAutoLevels = true;
      break;
    default:
      break;
  }
  engine.SolveWhiteBalance(plan.balance.midtone, plan.balance.highlight, plan.balance.shadow, settings.RedRef,
                           settings.GreenRef, settings.BlueRef);
  plan.saturation = TruncateSetting(settings.Sat);
  plan.sharpen = TruncateSetting(settings.SharpSoft);
  plan.radius = TruncateSetting(settings.Radius);
  return true;
}

bool ApplyAutoImage(CEngine& engine, imagekit::CImage& image, const AutoImageSettings& settings,
                    const AutoImagePlan& plan, Failures* failures) {
  if (!image.IsValid()) return true;
  const bool anyStretch = plan.runAutoContrast || plan.runAutoLevels;
  bool counted = false;  // the histograms already hold the image as it is now
  if (plan.runSharpenSoften && plan.sharpen != 10) {
    ChannelHistograms* counts = nullptr;
    if (anyStretch) {
      counts = &engine.MutableHistograms();
      std::memset(counts, 0, sizeof *counts);
    }
    counted = SharpenSoftenInPlace(image, static_cast<float>(plan.sharpen / 10.0), plan.radius, counts, failures) &&
              anyStretch;
  }
  // A stretch whose tables are built is applied in the next pass over the image, together
  // with the colour correction when nothing comes between them.
  bool pending = false;
  if (plan.runAutoContrast) {
    if (counted || engine.CountChannels(image, failures)) {
      engine.BuildStretchTables(image, settings.Contrast, 1.5f, false);
      pending = true;
    }
    counted = false;
  }
  if (plan.runAutoLevels) {
    if (pending) {
      MapImage(image, engine.StretchTables(), failures);
      pending = false;
    }
    if (counted || engine.CountChannels(image, failures)) {
      engine.BuildStretchTables(image, settings.Contrast, 0.5f, true);
      pending = true;
    }
  }
  const bool correct = plan.runColorCorrection && BalanceLevelsValid(plan.balance);
  StretchAndCorrect(image, pending ? engine.StretchTables() : nullptr, correct ? &plan : nullptr, failures);
  return true;
}

}  // namespace engine
