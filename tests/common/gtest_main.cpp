// The GoogleTest main of every Qt-free test: runs the tests in a scratch home.
#include <gtest/gtest.h>

#include "tests/common/scratch_home.h"

int main(int argc, char** argv) {
  tandrel::testing::UseScratchHome();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
