/*
 * Wraps the system's monotonic clock, sleep and executable link in small calls that share no
 * state.
 */
#include "platform/time.h"

#include <time.h>
#include <unistd.h>

#include <climits>

namespace plat {

uint32_t tickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
  return uint32_t(ms);  // keeps the low 32 bits: wraps like the system tick counter
}

void sleepMs(unsigned ms) {
  timespec ts{};
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = long(ms % 1000) * 1000000L;
  // A signal ends nanosleep early and leaves the remaining time in ts, so the loop sleeps only the
  // rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

std::string executableFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  // readlink writes no terminator, so the length comes from n.
  std::string path(buf, size_t(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace plat
