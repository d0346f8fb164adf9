#pragma once
// Test helpers for 2D stages: the application engine stopped at the end of
// the program, and the X server's view of a stage's window.
#include <gtest/gtest.h>  // before Xlib

#include <mutex>
#include <vector>

#include "gui/core/RyEngine.h"
#include "gui/core/RyStageBase.h"
#include "platform/testing.h"
#include "support/wait.h"
#include "support/x_server.h"

namespace testsupport {

class StageServer : public ServerBase {
 public:
  static unsigned long xid(const RyStageBase* s) { return plat::testing::xWindowOf(s->window); }
  uint32_t pixel(const RyStageBase* s, int x, int y) { return ServerBase::pixel(xid(s), x, y); }
};

// The queued events, taken off the queue.
std::vector<RyEventState> takeQueued(RyEngine* engine);
std::vector<int> kinds(const std::vector<RyEventState>& events);

}  // namespace testsupport
