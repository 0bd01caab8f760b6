// Allocation failures: every allocation of an operation fails once in turn; each
// failure is reported exactly once with the caption "ERROR", and the image stays as the
// operation promises.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/autoimage.h"
#include "engine/color_correction.h"
#include "engine/engine.h"
#include "engine/image_ops.h"
#include "engine/sharpen.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;

struct Op {
  const char* name;
  std::function<bool(CImage&)> run;  // result of the operation
  bool unchangedOnFailure;           // a failed allocation leaves the image as it was
  bool resultOnFailure;              // what the operation returns then
};

TEST(AllocationFailure, EachFailureReportedOnceImageKept) {
  engine::CEngine e;
  engine::AutoImagePlan plan;
  plan.runAutoContrast = true;
  plan.sharpen = 13;
  plan.saturation = 12;
  const Op ops[] = {
      {"ApplyColorCorrection", [](CImage& i) { return engine::ApplyColorCorrection(i, {}, 1.2f, 1, 1, i.GetWidth(), i.GetHeight()); }, true, false},
      {"AutoContrast", [&](CImage& i) { return e.AutoContrast(i, 0.75f, 1.5f); }, true, false},
      {"AutoLevels", [&](CImage& i) { return e.AutoLevels(i, 0.75f, 0.5f); }, true, false},
      {"ComputeChannelHistograms", [&](CImage& i) { return e.ComputeChannelHistograms(i) != 0.0f; }, true, false},
      {"ResizeNearest", [](CImage& i) { return engine::ResizeNearest(i, 5, 7); }, true, false},
      {"FindGrayReferences", [&](CImage& i) { return e.FindGrayReferences(i); }, true, false},
      {"ApplyAutoImage", [&](CImage& i) { return engine::ApplyAutoImage(e, i, engine::AutoImageSettings{}, plan); }, false, true},
  };
  const CImage src = PhotoLike(17, 13, 3);
  for (const Op& op : ops) {
    e.ComputeChannelHistograms(src);  // the stretches read the histograms of the same image
    CImage probe = src;
    const int count = CountAllocations([&] { op.run(probe); });
    ASSERT_GT(count, 0) << op.name;
    for (int nth = 1; nth <= count; ++nth) {
      CImage img = src;
      MessageRecorder messages;
      engine::FailAllocation(nth);
      const bool result = op.run(img);
      engine::FailAllocation(0);
      ASSERT_EQ(messages.entries.size(), 1u) << op.name << " #" << nth;
      EXPECT_EQ(messages.entries[0].caption, "ERROR");
      EXPECT_EQ(messages.entries[0].text.rfind("Malloc ", 0), 0u) << messages.entries[0].text;
      EXPECT_EQ(messages.entries[0].icon, tandrel::MessageIcon::Stop);
      if (op.unchangedOnFailure) {
        EXPECT_TRUE(SamePixels(img, src)) << op.name << " #" << nth;
        EXPECT_EQ(result, op.resultOnFailure) << op.name << " #" << nth;
      } else {
        EXPECT_TRUE(result) << op.name;
      }
    }
  }
}

TEST(AllocationFailure, SharpenBuffersAndFilterLines) {
  const CImage src = PhotoLike(12, 10, 8);
  CImage blurredExpected = src;
  reference::SharpenSoften(blurredExpected, 1.3f, 3);
  CImage unblurredExpected = src;
  reference::SharpenSoften(unblurredExpected, 1.3f, 0);
  // 1 imgIn, 2 imgOut, 3..7 the five filter lines.
  const char* texts[] = {"Malloc imgIn Fail",    "Malloc imgOut Fail",   "Malloc imgLine1 Fail",
                         "Malloc imgLine2 Fail", "Malloc imgLine3 Fail", "Malloc imgLine4 Fail",
                         "Malloc imgLine5 Fail"};
  for (bool inPlace : {false, true}) {
    for (int nth = 1; nth <= 7; ++nth) {
      CImage img = src, copy = src;
      MessageRecorder messages;
      engine::FailAllocation(nth);
      const bool ok = inPlace ? engine::SharpenSoftenInPlace(img, 1.3f, 3, nullptr)
                              : engine::SharpenSoften(img, copy, 1.3f, 3);
      engine::FailAllocation(0);
      ASSERT_EQ(messages.entries.size(), 1u);
      EXPECT_EQ(messages.entries[0].text, texts[nth - 1]) << inPlace;
      if (nth <= 2) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(SamePixels(img, src));
      } else {
        EXPECT_TRUE(ok);  // mixed without the blur
        EXPECT_TRUE(SamePixels(img, unblurredExpected)) << inPlace << " #" << nth;
      }
    }
  }
}

TEST(AllocationFailure, FailedHistogramSkipsTheStretchOnly) {
  // Plan: AutoContrast and saturation 0, no sharpening. Failing the histogram's row buffer
  // leaves the stretch out; the colour correction still runs.
  const CImage src = PhotoLike(9, 9, 4);
  engine::AutoImagePlan plan;
  plan.runAutoContrast = true;
  plan.saturation = 0;
  CImage expected = src;
  reference::ColorCorrection(expected, plan.balance, 0.0f, 1.0f, 1.0f);
  CImage img = src;
  engine::CEngine e;
  MessageRecorder messages;
  engine::FailAllocation(1);
  EXPECT_TRUE(engine::ApplyAutoImage(e, img, engine::AutoImageSettings{}, plan));
  engine::FailAllocation(0);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Malloc img Fail");
  EXPECT_TRUE(SamePixels(img, expected));
}

}  // namespace
