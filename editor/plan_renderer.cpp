/*
 * Applies an adjustment plan to an image and reuses the colour-correction tables across calls
 * while the levels stay the same. Apply sends any plan with a measuring stage to
 * engine::ApplyAutoImage. Otherwise it builds or reuses m_pTables, keyed by m_key, and corrects
 * each row in place; m_nTableBuilds counts the builds.
 */
#include "editor/plan_renderer.h"

#include <algorithm>
#include <new>

#include "engine/balance.h"

namespace editor {

CPlanRenderer::CPlanRenderer() = default;
CPlanRenderer::~CPlanRenderer() = default;

bool CPlanRenderer::SameKey(const TableKey& a, const TableKey& b) {
  // Compares the three channels of each balance range and the three levels; any difference forces
  // the tables to be rebuilt.
  return std::equal(a.balance.highlight, a.balance.highlight + 3, b.balance.highlight) &&
         std::equal(a.balance.midtone, a.balance.midtone + 3, b.balance.midtone) &&
         std::equal(a.balance.shadow, a.balance.shadow + 3, b.balance.shadow) && a.saturation == b.saturation &&
         a.brightness == b.brightness && a.contrast == b.contrast;
}

void CPlanRenderer::Apply(engine::CEngine& engine, imagekit::CImage& image,
                          const engine::AutoImageSettings& settings, const engine::AutoImagePlan& plan,
                          engine::Failures* failures) {
  if (!image.IsValid()) return;
  // A sharpen stage whose level is 10 does not by itself send the plan to the measured path.
  const bool measured = (plan.runSharpenSoften && plan.sharpen != 10) || plan.runAutoContrast || plan.runAutoLevels;
  if (measured) {
    engine::ApplyAutoImage(engine, image, settings, plan, failures);
    return;
  }
  // ApplyAutoImage with only the colour stage: the tables built from the plan, then every
  // row through them (a row may be corrected in place).
  if (!plan.runColorCorrection || !engine::BalanceLevelsValid(plan.balance)) return;
  const TableKey key{plan.balance, plan.saturation, plan.brightness, plan.contrast};
  if (!m_pTables || !SameKey(key, m_key)) {
    if (!m_pTables) {
      // The tables are allocated once and then rebuilt in place. nothrow lets a failed allocation
      // reach the fallback below instead of throwing.
      m_pTables.reset(new (std::nothrow) engine::ColorCorrectionTables);
      // Without room for the tables the engine's own path reports the failure.
      if (!m_pTables) {
        engine::ApplyAutoImage(engine, image, settings, plan, failures);
        return;
      }
    }
    // Levels are stored in tenths, so a saturation of 10 is passed as 1.0 and 15 as 1.5.
    engine::BuildColorCorrectionTables(plan.balance, static_cast<float>(plan.saturation / 10.0),
                                       static_cast<float>(plan.brightness / 10.0),
                                       static_cast<float>(plan.contrast / 10.0), *m_pTables);
    // The key is recorded only after a build, so a later call with the same levels skips
    // BuildColorCorrectionTables.
    m_key = key;
    ++m_nTableBuilds;
  }
  const int width = image.GetWidth();
  for (int y = 0; y < image.GetHeight(); ++y) engine::CorrectRow(*m_pTables, image.Row(y), image.Row(y), width);
}

}  // namespace editor
