#include "platform/time.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(Time, TickCountAdvancesAcrossASleep) {
  uint32_t before = plat::tickCount();
  plat::sleepMs(20);
  uint32_t elapsed = plat::tickCount() - before;  // unsigned difference survives a wrap
  EXPECT_GE(elapsed, 19u);
  EXPECT_LT(elapsed, 2000u);
}

TEST(Time, ExecutableFolderHoldsThisTest) {
  std::string folder = plat::executableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(access((folder + "/test_platform").c_str(), X_OK), 0);
}
