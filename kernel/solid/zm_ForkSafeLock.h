#pragma once

#include <mutex>

// A mutex that fork() leaves usable in the child: the forking thread takes
// every such lock before the process is copied and lets them go again on
// both sides, so a child never inherits one held by a thread it does not
// have. Made for the process-wide tables of the element store, which any
// thread building a solid may hold at the moment another thread forks.
//
// Code holding one of these must not take another one (the fork takes them
// all, in the order they were made).
class zm_ForkSafeLock {
 public:
  zm_ForkSafeLock();
  ~zm_ForkSafeLock();
  zm_ForkSafeLock(const zm_ForkSafeLock&) = delete;
  zm_ForkSafeLock& operator=(const zm_ForkSafeLock&) = delete;

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};
