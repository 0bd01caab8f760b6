// The browser and the editor saving their settings at the same moment.
#include <gtest/gtest.h>

#include "settings/load_save_reg.h"
#include "settings/registry.h"
#include "settings/setting_table.h"
#include "tests/registry/temp_registry_dir.h"

namespace {

using namespace settings;
using testing_registry::StartChild;
using testing_registry::WaitChild;

// Saves `rounds` times; each round's values carry the round number.
int SaveRounds(Program program, int rounds) {
  ProgramSettings s = ProgramSettings::Defaults();
  for (int i = 0; i < rounds; ++i) {
    s.scene = i;
    s.language = (program == Program::Browser ? "browser-" : "editor-") + std::to_string(i);
    if (!CLoadSaveReg(program, s).Save()) return 1;
    // A load in between, as the other program may be doing.
    ProgramSettings seen;
    if (!CLoadSaveReg(program, seen).Load()) return 2;
  }
  return 0;
}

TEST(SettingsReliabilityTest, TwoProgramsSavingAtOnceLoseNothing) {
  testing_registry::TempRegistryDir dir;
  constexpr int kRounds = 25;
  const pid_t browser = StartChild([] { return SaveRounds(Program::Browser, kRounds); });
  const pid_t editor = StartChild([] { return SaveRounds(Program::Editor, kRounds); });
  EXPECT_EQ(WaitChild(browser), 0);
  EXPECT_EQ(WaitChild(editor), 0);

  CRegistry reg;
  ASSERT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(reg.Open(kSettingsKey, KEY_READ));
  EXPECT_EQ(reg.KeyInfo().values, 21u);
  std::string text;
  ASSERT_TRUE(reg.GetStringValue("Scene", text));
  EXPECT_EQ(text, std::to_string(kRounds - 1));
  ASSERT_TRUE(reg.GetStringValue("Language", text));
  EXPECT_TRUE(text == "browser-24" || text == "editor-24") << text;
  ASSERT_TRUE(reg.GetStringValue("JPEGQuality", text));  // the browser's alone
  EXPECT_EQ(text, "90");
}

}  // namespace
