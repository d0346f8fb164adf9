// The process entry: the arguments are not used; the application's main
// function gives the exit code. A window thread still ending is waited for
// (bounded) before the static objects are destroyed.
#include "gui/core/RyEngine.h"
#include "gui/core/RyFrameLoop.h"

namespace {
constexpr int kWindowThreadEndMs = 2000;
}

int main() {
  int result = appMain();
  waitForWindowThread(globalEngine, kWindowThreadEndMs);
  return result;
}
