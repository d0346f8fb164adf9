// A program that makes a stage, whose engine starts its window thread, says
// so and ends at once: the exit meets the window thread at whatever step of
// its start it has reached (opening its connection, its input method, its
// first window).
#include <cstdio>

#include "gui/core/RyStageBase.h"

int main() {
  new RyStageBase;  // the engine it makes lives as long as the process
  std::puts("a stage made");
  return 0;
}
