#pragma once
// Bounded waiting for what another thread or the X server does.
#include <functional>

#include "platform/time.h"

namespace testsupport {

// Polls pred every millisecond for at most ms milliseconds; pred's last answer.
// The default is a safety bound for a state that is to come: generous, since
// a loaded machine takes seconds for what an idle one does at once, and a
// state that comes ends the wait then.
inline bool waitUntil(const std::function<bool()>& pred, int ms = 20000) {
  for (int i = 0; i < ms; ++i) {
    if (pred()) return true;
    plat::sleepMs(1);
  }
  return pred();
}

}  // namespace testsupport

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

// Runs f on the calling thread; when it has not returned within ms
// milliseconds the whole test program ends with a failure (a hung call
// cannot be recovered from in-process).
inline void mustFinishWithin(int ms, const char* what, const std::function<void()>& f) {
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < ms && !done; ++i) plat::sleepMs(1);
    if (done) return;
    std::fprintf(stderr, "%s: did not return within %d ms\n", what, ms);
    std::_Exit(1);
  });
  f();
  done = true;
  watchdog.join();
}

}  // namespace testsupport
