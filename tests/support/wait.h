#pragma once
// Bounded waiting for what another thread or the X server does.
#include <functional>

#include "platform/time.h"

namespace testsupport {

// Polls pred every millisecond for at most ms milliseconds; pred's last answer.
inline bool waitUntil(const std::function<bool()>& pred, int ms = 3000) {
  for (int i = 0; i < ms; ++i) {
    if (pred()) return true;
    plat::sleepMs(1);
  }
  return pred();
}

}  // namespace testsupport
