// Two programs starting at the same moment (the browser handing a photo to the editor)
// run the registry self-test at once, on a loaded machine.
#include <gtest/gtest.h>

#include "protectedstore/protected_store.h"
#include "tests/registry/temp_registry_dir.h"

namespace {

using testing_registry::CpuLoad;
using testing_registry::StartChild;
using testing_registry::WaitChild;

// The number of failed self-tests of `rounds` (at most 255, an exit code).
int SelfTestRounds(int rounds) {
  int failed = 0;
  for (int i = 0; i < rounds; ++i)
    if (!protectedstore::SelfTestProtectedStore()) ++failed;
  return failed < 255 ? failed : 255;
}

TEST(SelfTestContentionTest, TwoProgramsTestingAtOnceUnderLoadBothPass) {
  testing_registry::TempRegistryDir dir;
  ASSERT_TRUE(protectedstore::SelfTestProtectedStore());  // the file exists before the race
  constexpr int kRounds = 60;
  CpuLoad load(3);
  const pid_t browser = StartChild([] { return SelfTestRounds(kRounds); });
  const pid_t editor = StartChild([] { return SelfTestRounds(kRounds); });
  EXPECT_EQ(WaitChild(browser), 0) << "failed self-tests of the first program";
  EXPECT_EQ(WaitChild(editor), 0) << "failed self-tests of the second program";
}

}  // namespace
