// Runs an adjustment plan on a display copy exactly as engine::ApplyAutoImage does, but
// keeps the colour correction's lookup tables between calls: they are rebuilt only when
// a balance, saturation, brightness or contrast level changes. Plans with a sharpen or
// stretch stage go through ApplyAutoImage itself (those stages measure the image).
#pragma once

#include <memory>

#include "engine/autoimage.h"
#include "engine/color_correction.h"
#include "engine/engine.h"
#include "platform/imagekit/image.h"

namespace editor {

class CPlanRenderer {
 public:
  CPlanRenderer();
  ~CPlanRenderer();
  CPlanRenderer(const CPlanRenderer&) = delete;
  CPlanRenderer& operator=(const CPlanRenderer&) = delete;

  // The same bytes (and failures) as engine::ApplyAutoImage(engine, image, settings, plan).
  void Apply(engine::CEngine& engine, imagekit::CImage& image, const engine::AutoImageSettings& settings,
             const engine::AutoImagePlan& plan, engine::Failures* failures = nullptr);

  // How often the tables were built (for tests of the reuse).
  int TableBuilds() const { return m_nTableBuilds; }

 private:
  struct TableKey {
    engine::BalanceLevels balance;
    int32_t saturation = 0, brightness = 0, contrast = 0;
  };
  static bool SameKey(const TableKey& a, const TableKey& b);

  std::unique_ptr<engine::ColorCorrectionTables> m_pTables;
  TableKey m_key;
  int m_nTableBuilds = 0;
};

}  // namespace editor
