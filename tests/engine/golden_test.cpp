// A fixed hash of the whole AutoImage pipeline on a deterministic image, so a change made
// for speed cannot silently change a result. The hash was taken from the literal
// stage-by-stage implementation (reference_engine.h).
#include <gtest/gtest.h>

#include "engine/autoimage.h"
#include "engine/engine.h"
#include "engine_test_util.h"
#include "reference_engine.h"

namespace {

using namespace enginetest;

struct Golden {
  int mode;
  float radius;
  uint64_t hash;
};

constexpr Golden kGolden[] = {
    {0, 3.0f, 0xfa61835182e982e1ull},
    {1, 5.0f, 0x78ebdcefc1d09c1eull},
    {2, 1.0f, 0x0889d256dafee391ull},
};

TEST(Golden, WholePipelineHash) {
  for (const Golden& g : kGolden) {
    const CImage src = PhotoLike(211, 157, 2024);
    engine::AutoImageSettings s;
    s.Mode = g.mode;
    s.Radius = g.radius;
    engine::CEngine e;
    engine::AutoImagePlan plan;
    engine::AnalyseAutoImage(e, src, s, plan);
    CImage fast = src, slow = src;
    engine::ApplyAutoImage(e, fast, s, plan);
    reference::ApplyAutoImage(slow, s, plan);
    EXPECT_EQ(Fnv1a(slow), g.hash) << "mode " << g.mode << std::hex << " got 0x" << Fnv1a(slow);
    EXPECT_EQ(Fnv1a(fast), g.hash) << "mode " << g.mode;
  }
}

}  // namespace
