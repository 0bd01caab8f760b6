// The enhancement values both programs take from the stored settings.
#include "settings/auto_image_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredAutoImageSettings, EachStoredValueLandsInItsOwnFieldInTheAutomaticMode) {
  // Each stored value set apart from its default and from the others, so that a value
  // copied into the wrong field shows.
  struct Case {
    const char* name;
    float settings::ProgramSettings::*stored;
    float engine::AutoImageSettings::*field;
    float value;
  };
  const Case cases[] = {
      {"RedRef", &settings::ProgramSettings::redRef, &engine::AutoImageSettings::RedRef, 0.41f},
      {"GreenRef", &settings::ProgramSettings::greenRef, &engine::AutoImageSettings::GreenRef, 0.27f},
      {"BlueRef", &settings::ProgramSettings::blueRef, &engine::AutoImageSettings::BlueRef, 0.19f},
      {"Contrast", &settings::ProgramSettings::contrast, &engine::AutoImageSettings::Contrast, 0.5f},
      {"Sat", &settings::ProgramSettings::sat, &engine::AutoImageSettings::Sat, 17.0f},
      {"SharpSoft", &settings::ProgramSettings::sharpSoft, &engine::AutoImageSettings::SharpSoft, 4.0f},
      {"Radius", &settings::ProgramSettings::radius, &engine::AutoImageSettings::Radius, 2.5f},
  };
  settings::ProgramSettings stored;
  for (const Case& c : cases) stored.*c.stored = c.value;
  const engine::AutoImageSettings copy = settings::StoredAutoImageSettings(stored);
  for (const Case& c : cases) EXPECT_EQ(copy.*c.field, c.value) << c.name;
  EXPECT_EQ(copy.Mode, engine::kModeAutomatic);
}

}  // namespace
