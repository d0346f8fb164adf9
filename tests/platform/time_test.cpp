#include "platform/time.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

int64_t monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The count is in milliseconds of the monotonic clock: what it advances
// across a sleep lies between what that clock shows inside and around the
// two reads (a millisecond either way for their rounding), however long a
// busy machine makes the sleep.
TEST(Time, TickCountAdvancesAcrossASleep) {
  const int64_t outerStart = monotonicMs();
  uint32_t before = plat::tickCount();
  const int64_t innerStart = monotonicMs();
  plat::sleepMs(20);
  const int64_t innerEnd = monotonicMs();
  uint32_t elapsed = plat::tickCount() - before;  // unsigned difference survives a wrap
  const int64_t outerEnd = monotonicMs();
  EXPECT_GE(int64_t{elapsed}, std::max<int64_t>(innerEnd - innerStart, 20) - 1);
  EXPECT_LE(int64_t{elapsed}, outerEnd - outerStart + 1);
}

TEST(Time, ExecutableFolderHoldsThisTest) {
  std::string folder = plat::executableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(access((folder + "/test_platform").c_str(), X_OK), 0);
}
