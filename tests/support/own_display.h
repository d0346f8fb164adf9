#pragma once
// A virtual display of the test process's own, for the tests that read
// pixels back from the server: on a display shared with the tests beside it,
// their windows come and go over the test's own, the server then shows
// theirs or asks ours to repaint, and a pixel read back is not what the test
// drew. Include it before Xlib (gtest's headers break on Xlib's macros).
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/virtual_display.h"

namespace testsupport {

// Points DISPLAY at a display of this process's own, started at the first
// call and kept until the process ends: the process's first X connection has
// to come after that, since the library keeps the display it opened first.
// Call it on the main thread (the server ends with the thread that started
// it). False when no server could start.
inline bool useOwnDisplay() {
  static VirtualDisplay* own = new VirtualDisplay;  // never deleted: see above
  if (own->name().empty()) return false;
  setenv("DISPLAY", own->name().c_str(), 1);
  return true;
}

// The first base of a fixture whose tests read pixels back: its members and
// its tests connect to the process's own display. The test command runs each
// test in a process of its own.
class OnOwnDisplay {
 protected:
  OnOwnDisplay() {
    if (!useOwnDisplay()) ADD_FAILURE() << "no virtual display of the test's own (Xvfb) started";
  }
};

// A process that runs several tests (a test program run by hand) moves to its
// own display before the first, since that one may open the library's
// connection before a later test would move.
class OwnDisplayForSeveralTests : public ::testing::Environment {
 public:
  void SetUp() override {
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1) useOwnDisplay();
  }
};
inline const auto* const ownDisplayForSeveralTests =
    ::testing::AddGlobalTestEnvironment(new OwnDisplayForSeveralTests);

}  // namespace testsupport
