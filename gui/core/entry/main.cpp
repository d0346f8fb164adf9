// The process entry: the arguments are not used; the application's main
// function gives the exit code. A window thread still ending is waited for
// (bounded) before the static objects are destroyed; one that has not ended
// by then does not close its connection beside the exit handlers (the
// platform layer stops closing connections once the process exits).
#include "gui/core/RyEngine.h"
#include "gui/core/RyFrameLoop.h"
#include "platform/queue.h"

namespace {
constexpr int kWindowThreadEndMs = 2000;
// The exit code of a program whose display went away under it.
constexpr int kDisplayLostExit = 1;
}  // namespace

int main() {
  int result = appMain();
  waitForWindowThread(globalEngine, kWindowThreadEndMs);
  // The frame loop ended because the display was lost, not because the user
  // closed the program: that is no success.
  if (plat::displayLost() && result == 0) return kDisplayLostExit;
  return result;
}
