// The exit of the process against the threads inside Xlib: the libraries'
// own teardown (Xlib frees the locks its calls take), which the C library
// runs after every exit handler, must find no thread inside an Xlib call.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/time.h"
#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

// Threads inside an XUse, and whether the process exits (set by the exit
// handler, which then waits for the calls in progress to end).
std::atomic<int> xUsers{0};
std::atomic<bool> exiting{false};
std::atomic<pthread_t> exitThread{};
thread_local int xUseDepth = 0;
// How long the exit lets calls in progress end by themselves before it cuts
// their connections, and the bound of the wait after that: a call that
// still does not come out is stuck for good.
constexpr int kExitGraceMs = 1000;
constexpr int kExitCutWaitMs = 20000;

bool othersInXlib() { return xUsers > (xUseDepth > 0 ? 1 : 0); }

bool waitForOthersToLeave(int ms) {
  for (int i = 0; i < ms && othersInXlib(); ++i) sleepMs(1);
  return !othersInXlib();
}

// A new call stops at its XUse; the calls in progress are waited for, and
// cut short when they take long (an input method being opened on a starved
// machine, a server that does not answer). A call that is still inside
// after that (a connection being opened to a server that does not answer
// has no descriptor to cut yet) would run on into the teardown: the process
// ends here instead, with the program's status and its buffered output
// written, skipping the handlers still to come.
void stopXAtExit(int status, void*) {
  exitThread = pthread_self();
  exiting = true;
  if (waitForOthersToLeave(kExitGraceMs)) return;
  cutOpenConnections();
  if (waitForOthersToLeave(kExitCutWaitMs)) return;
  std::fflush(nullptr);
  _exit(status);
}

// In place before main runs, hence before any thread of the process can
// reach Xlib, whenever the program exits: a window thread that is still
// starting (opening its connection) when main returns is waited for too.
// Being the first registered, it runs after the handlers and static
// destructors registered later; guardXAtExit registers it again when the
// first connection opens, so that threads stop using Xlib before those run.
[[maybe_unused]] const int registeredAtLoad = on_exit(stopXAtExit, nullptr);

}  // namespace

void guardXAtExit() { on_exit(stopXAtExit, nullptr); }

bool processExiting() { return exiting; }

XUse::XUse() {
  if (xUseDepth++ > 0) return;
  for (;;) {
    ++xUsers;
    if (!exiting || pthread_equal(exitThread.load(), pthread_self())) return;
    --xUsers;
    for (;;) sleepMs(1000);  // until the process is gone
  }
}

XUse::~XUse() {
  if (--xUseDepth == 0) --xUsers;
}

}  // namespace plat::x11
