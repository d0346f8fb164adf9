// The exit of the process against the threads inside Xlib: the libraries'
// own teardown (Xlib frees the locks its calls take, libXau the buffer that
// names the authority file), which the C library runs after the exit
// handlers registered after it, must find no thread inside an Xlib or
// libXau call.
//
// One handler does it all: once the process exits, a thread that would
// enter Xlib stops at its XUse for good; the calls in progress are waited
// for, then their connections are shut down so that a call waiting on the
// server comes out, and a call still inside at the deadline (on the
// monotonic clock) ends the process there. Only this process's threads and
// connections count: a child forked without exec starts with none.
#include <X11/Xauth.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/time.h"
#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// Threads of this process inside an XUse, and whether the process exits
// (set by the exit handler, which then waits for the calls in progress).
std::atomic<int> xUsers{0};
std::atomic<bool> exiting{false};
std::atomic<pthread_t> exitThread{};
thread_local int xUseDepth = 0;
// How long the exit lets calls in progress end by themselves before it cuts
// their connections (and the one being opened), and when it gives up on
// them: a call that still does not come out is stuck for good.
constexpr auto kExitGrace = std::chrono::milliseconds(1000);
constexpr auto kExitBound = std::chrono::milliseconds(21000);

bool othersInXlib() { return xUsers > (xUseDepth > 0 ? 1 : 0); }

bool waitForOthersToLeave(Clock::time_point deadline) {
  while (othersInXlib() && Clock::now() < deadline) sleepMs(1);
  return !othersInXlib();
}

// A new call stops at its XUse; the calls in progress are waited for, and
// cut short when they take long (an input method being opened on a starved
// machine, a server that does not answer). A call that is still inside at
// the bound would run on into the teardown: the process ends here instead,
// with the program's status and its buffered output written, skipping the
// handlers still to come.
void stopXAtExit(int status, void*) {
  auto start = Clock::now();
  exitThread = pthread_self();
  exiting = true;
  if (waitForOthersToLeave(start + kExitGrace)) return;
  cutOpenConnections();
  if (waitForOthersToLeave(start + kExitBound)) return;
  std::fflush(nullptr);
  _exit(status);
}

// A child forked while other threads were inside Xlib has none of those
// threads: only the forking thread's own call counts.
void forgetOtherThreads() { xUsers = xUseDepth > 0 ? 1 : 0; }

// libXau registers the freeing of the buffer that names the authority file
// the first time it names it. Were that inside a connection's opening, the
// exit (handlers run last registered first, and one registered while the
// exit runs is run next) would free it under the thread that opens: it is
// made to do so here, at load, before the wait below is registered.
[[maybe_unused]] const char* const authorityNamedAtLoad = XauFileName();

// In place before main runs, hence before any thread of the process can
// reach Xlib, whenever the program exits: a window thread that is still
// starting (opening its connection) when main returns is waited for too.
[[maybe_unused]] const int registeredAtLoad = on_exit(stopXAtExit, nullptr);
[[maybe_unused]] const int forkHandled = pthread_atfork(nullptr, nullptr, forgetOtherThreads);

}  // namespace

// Handlers run last registered first: registered again once Xlib is set up,
// the wait runs before the handlers registered until then (static
// destructors, other libraries').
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
