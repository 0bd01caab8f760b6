// Allocation failures: every allocation of an operation fails once in turn; each
// failure is reported exactly once (as a value the window shows with the caption
// "ERROR"), and the image stays as the operation promises.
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

// One operation under test, called with the failure list it may fill (or null); the two flags say
// what the test may demand of it once an allocation has failed.
struct Op {
  const char* name;
  std::function<bool(CImage&, engine::Failures*)> run;  // result of the operation
  // When true, the image must equal the source after each failure and the returned value must
  // equal resultOnFailure; when false, only a true result is checked.
  bool unchangedOnFailure;           // a failed allocation leaves the image as it was
  bool resultOnFailure;              // what the operation returns then
};

// Each operation is first run once to count its allocations, then run again once per allocation,
// with allocation 1, 2, …, count made to fail in turn; every run starts from a fresh copy of the
// source.
TEST(AllocationFailure, EachFailureReportedOnceImageKept) {
  engine::CEngine e;
  engine::AutoImagePlan plan;
  plan.runAutoContrast = true;
  plan.sharpen = 13;
  plan.saturation = 12;
  const Op ops[] = {
      {"ApplyColorCorrection", [](CImage& i, engine::Failures* f) { return engine::ApplyColorCorrection(i, {}, 1.2f, 1, 1, i.GetWidth(), i.GetHeight(), f); }, true, false},
      {"AutoContrast", [&](CImage& i, engine::Failures* f) { return e.AutoContrast(i, 0.75f, 1.5f, f); }, true, false},
      {"AutoLevels", [&](CImage& i, engine::Failures* f) { return e.AutoLevels(i, 0.75f, 0.5f, f); }, true, false},
      {"ComputeChannelHistograms", [&](CImage& i, engine::Failures* f) { return e.ComputeChannelHistograms(i, f) != 0.0f; }, true, false},
      {"ResizeNearest", [](CImage& i, engine::Failures* f) { return engine::ResizeNearest(i, 5, 7, f); }, true, false},
      {"FindGrayReferences", [&](CImage& i, engine::Failures* f) { return e.FindGrayReferences(i, f); }, true, false},
      {"ApplyAutoImage", [&](CImage& i, engine::Failures* f) { return engine::ApplyAutoImage(e, i, engine::AutoImageSettings{}, plan, f); }, false, true},
  };
  const CImage src = PhotoLike(17, 13, 3);
  for (const Op& op : ops) {
    e.ComputeChannelHistograms(src);  // the stretches read the histograms of the same image
    CImage probe = src;
    // The probe run arms no failure and passes no list, so it changes nothing reported; the count
    // must be above zero, or the loop below would test nothing.
    const int count = CountAllocations([&] { op.run(probe, nullptr); });
    ASSERT_GT(count, 0) << op.name;
    for (int nth = 1; nth <= count; ++nth) {
      CImage img = src;
      MessageRecorder messages;
      engine::FailAllocation(nth);
      engine::Failures failures;
      const bool result = op.run(img, &failures);
      // The failure is disarmed with 0 straight after the operation, before ShowFailures and the
      // checks allocate anything of their own.
      engine::FailAllocation(0);
      // Showing happens only here, outside the operation, and the recorder catches it: one entry
      // means the single failed allocation produced exactly one report.
      ShowFailures(failures);
      ASSERT_EQ(messages.entries.size(), 1u) << op.name << " #" << nth;
      EXPECT_EQ(messages.entries[0].caption, "ERROR");
      // rfind with position 0 matches only at the start, so this checks that the text begins with
      // "Malloc ".
      EXPECT_EQ(messages.entries[0].text.rfind("Malloc ", 0), 0u) << messages.entries[0].text;
      EXPECT_EQ(messages.entries[0].icon, tandrel::MessageIcon::Stop);
      if (op.unchangedOnFailure) {
        EXPECT_TRUE(SamePixels(img, src)) << op.name << " #" << nth;
        EXPECT_EQ(result, op.resultOnFailure) << op.name << " #" << nth;
      } else {
        // ApplyAutoImage goes on past a failed stage, so its pixels are not compared here; it must
        // still report success.
        EXPECT_TRUE(result) << op.name;
      }
    }
  }
}

// Seven allocations in a fixed order. Failing either image buffer returns false and leaves the
// pixels. Failing a filter line still succeeds, with the blur left out. For example, nth 4 gives
// texts[3], "Malloc imgLine2 Fail".
TEST(AllocationFailure, SharpenBuffersAndFilterLines) {
  const CImage src = PhotoLike(12, 10, 8);
  CImage blurredExpected = src;
  reference::SharpenSoften(blurredExpected, 1.3f, 3);
  CImage unblurredExpected = src;
  // The reference run with 0 as its third argument is what every run with a failed filter line
  // must match.
  reference::SharpenSoften(unblurredExpected, 1.3f, 0);
  // 1 imgIn, 2 imgOut, 3..7 the five filter lines.
  const char* texts[] = {"Malloc imgIn Fail",    "Malloc imgOut Fail",   "Malloc imgLine1 Fail",
                         "Malloc imgLine2 Fail", "Malloc imgLine3 Fail", "Malloc imgLine4 Fail",
                         "Malloc imgLine5 Fail"};
  // The in-place and the two-image forms must allocate in the same order and fail the same way.
  for (bool inPlace : {false, true}) {
    for (int nth = 1; nth <= 7; ++nth) {
      CImage img = src, copy = src;
      MessageRecorder messages;
      engine::FailAllocation(nth);
      engine::Failures failures;
      const bool ok = inPlace ? engine::SharpenSoftenInPlace(img, 1.3f, 3, nullptr, &failures)
                              : engine::SharpenSoften(img, copy, 1.3f, 3, &failures);
      engine::FailAllocation(0);
      ShowFailures(failures);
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
  // The expected image gets only the colour correction with the plan's balance, so the stretch is
  // missing from it altogether.
  reference::ColorCorrection(expected, plan.balance, 0.0f, 1.0f, 1.0f);
  CImage img = src;
  engine::CEngine e;
  MessageRecorder messages;
  engine::FailAllocation(1);
  engine::Failures failures;
  // The whole pass still returns true; the failed histogram costs only its own stage.
  EXPECT_TRUE(engine::ApplyAutoImage(e, img, engine::AutoImageSettings{}, plan, &failures));
  engine::FailAllocation(0);
  ShowFailures(failures);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Malloc img Fail");
  EXPECT_TRUE(SamePixels(img, expected));
}

// A failed allocation comes back as a value naming what could not be had; the engine
// shows nothing itself, and an operation without a list tells nobody.
TEST(AllocationFailure, FailuresAreValuesTheEngineNeverShows) {
  const CImage src = PhotoLike(12, 10, 8);
  struct Case {
    const char* name;
    int nth;  // the allocation that fails
    std::function<bool(CImage&, engine::Failures*)> run;
    const char* text;
  };
  // nth picks which allocation fails. CropImage fails its second, SharpenSoften its second
  // (imgOut), and MaskFilter5x5 its fourth, which is reported as "Malloc imgLine4 Fail".
  const Case cases[] = {
      {"CopyImage", 1, [](CImage& i, engine::Failures* f) { CImage d; return engine::CopyImage(i, d, f); }, "Malloc img Fail"},
      {"CropImage", 2, [](CImage& i, engine::Failures* f) { CImage d; return engine::CropImage(i, d, 1, 1, 5, 5, f); }, "Malloc img Fail"},
      {"PasteImage", 1, [](CImage& i, engine::Failures* f) { const CImage s = Solid(2, 2, {1, 2, 3}); return engine::PasteImage(i, s, 1, 1, f); }, "Malloc img Fail"},
      {"SharpenSoften out", 2, [](CImage& i, engine::Failures* f) { CImage c = i; return engine::SharpenSoften(i, c, 1.3f, 3, f); }, "Malloc imgOut Fail"},
      {"MaskFilter5x5 line 4", 4, [](CImage& i, engine::Failures* f) { int size = 0, divisor = 0; const int* mask = engine::MaskForRadius(5, &size, &divisor); return size == 5 && engine::MaskFilter5x5(mask, i, divisor, f); }, "Malloc imgLine4 Fail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs twice: with a list, exactly one failure is collected; with null, none is.
    // Either way the recorder must stay empty.
    for (bool listed : {true, false}) {
      CImage img = src;
      MessageRecorder messages;
      engine::Failures failures;
      engine::FailAllocation(c.nth);
      EXPECT_FALSE(c.run(img, listed ? &failures : nullptr));
      engine::FailAllocation(0);
      EXPECT_TRUE(messages.entries.empty());
      // With null passed, the local list is never handed to the operation, so it must stay at size
      // 0.
      ASSERT_EQ(failures.size(), listed ? 1u : 0u);
      if (!listed) continue;
      EXPECT_EQ(failures[0].code(), tandrel::StatusCode::OutOfMemory);
      EXPECT_EQ(failures[0].reason(), c.text);
      EXPECT_EQ(failures[0].file(), "");
      // AllocationNotice turns the failure into what the window shows: its reason as the text,
      // caption "ERROR" and the Stop icon.
      const tandrel::Notice notice = engine::AllocationNotice(failures[0]);
      EXPECT_EQ(notice, (tandrel::Notice{c.text, "ERROR", tandrel::MessageIcon::Stop}));
    }
  }
}

}  // namespace
