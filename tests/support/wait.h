#pragma once
// Bounded waiting for what another thread or the X server does. Bounds are
// deadlines on the monotonic clock: counting sleeps would stretch them on a
// loaded machine (each sleep and each look at the state takes longer) and
// leave no bound that holds anywhere.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/time.h"

namespace testsupport {

// The bound of a wait for a state that is to come: a last resort, met only
// when the state never comes. The states come from the X server or from
// threads waiting on it, whose time no processor clock of the waiting
// thread measures, so the bound is on the wall clock. A loaded two-core machine (four busy loops per
// core, a dozen test programs at once, sanitizers) takes seconds for what an
// idle one does at once, so no wait for such a state is bounded closer than
// kLeastWaitMs, whatever its caller asks.
constexpr int kStateComesWithinMs = 30000;
constexpr int kLeastWaitMs = 10000;

// The monotonic time ms milliseconds from now.
inline std::chrono::steady_clock::time_point deadlineIn(int ms) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

// Polls pred every millisecond until it holds or the deadline of
// max(ms, kLeastWaitMs) milliseconds from now has passed; pred's last answer.
// A state that comes ends the wait then: the bound costs nothing.
inline bool waitUntil(const std::function<bool()>& pred, int ms = kStateComesWithinMs) {
  auto end = deadlineIn(std::max(ms, kLeastWaitMs));
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    plat::sleepMs(1);
  }
  return pred();
}

// The bound of a call that is to return without waiting for what it cannot
// get (an owner that is busy, gone, or needs a lock the caller holds). A
// call that waits spends no processor time, so the bound is on the wall
// clock: thousands of times what such calls take, a bound that only a call
// that hangs, or waits out a bound of the code under test, reaches. The
// tests set the code's own waits longer (a minute) while they check such
// calls, so that one that waits them out counts as hung.
constexpr int kCallReturnsWithinMs = 30000;

// Runs f on the calling thread; when it has not returned within ms
// milliseconds of the monotonic clock the whole test program ends with a
// failure (a hung call cannot be recovered from in-process). Unlike a wait
// for a state, the bound is the caller's exactly (kCallReturnsWithinMs, or
// what the caller says).
inline void mustFinishWithin(int ms, const char* what, const std::function<void()>& f) {
  std::mutex m;
  std::condition_variable returned;
  bool done = false;
  std::thread watchdog([&, end = deadlineIn(ms)] {
    std::unique_lock<std::mutex> lock(m);
    if (returned.wait_until(lock, end, [&] { return done; })) return;
    std::fprintf(stderr, "%s: did not return within %d ms\n", what, ms);
    std::_Exit(1);
  });
  f();
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  returned.notify_one();
  watchdog.join();
}

}  // namespace testsupport
