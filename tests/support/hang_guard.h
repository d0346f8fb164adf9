#pragma once
// A guard against a test's child that never ends, counted in the processor
// time the child uses rather than on the clock on the wall: a busy machine
// stretches the wall time of honest work many times over (sanitizers, every
// core shared with other programs), never its processor time, while a child
// that spins (an endless loop, a lock that spins) spends processor time
// however busy the machine is, and so reaches the bound.
//
// A child blocked in a wait (on a lock whose holder is gone, on a peer)
// spends no processor time, so no such bound ends it: that wait gets a bound
// that only a real hang reaches, or is left to the test runner's timeout.
#include <sys/resource.h>
#include <time.h>

namespace testsupport {

// Seconds between the signal of the limit (SIGXCPU) and the kill that ends
// a process which catches or ignores it.
constexpr rlim_t kProcessorKillAfterS = 5;

// In a child (a fork, a death test's process): ends the process with SIGXCPU
// once it has used `seconds` more of processor time, all its threads
// together; what it used before the call (a fresh program's start-up) does
// not count. False when the limit could not be set.
inline bool limitProcessorSeconds(int seconds) {
  timespec used{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return false;
  rlimit limit{};
  if (getrlimit(RLIMIT_CPU, &limit) != 0) return false;
  const rlim_t soft = static_cast<rlim_t>(used.tv_sec) + 1 + static_cast<rlim_t>(seconds);
  const rlim_t hard = soft + kProcessorKillAfterS;
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > hard) limit.rlim_max = hard;
  limit.rlim_cur = soft < limit.rlim_max ? soft : limit.rlim_max;
  return setrlimit(RLIMIT_CPU, &limit) == 0;
}

}  // namespace testsupport
