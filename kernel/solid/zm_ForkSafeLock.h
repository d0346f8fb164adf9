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
//
// The locks are listed through links in themselves: making one takes no
// memory, so the tables that hold them can be made when memory has run out.
class zm_ForkSafeLock {
 public:
  zm_ForkSafeLock();
  ~zm_ForkSafeLock();
  zm_ForkSafeLock(const zm_ForkSafeLock&) = delete;
  zm_ForkSafeLock& operator=(const zm_ForkSafeLock&) = delete;

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  // Before a fork: every lock, in the order they were made. After it, on
  // both sides: every lock let go, the last made first.
  static void takeAll();
  static void releaseAll();

  std::mutex mutex_;
  zm_ForkSafeLock* previous_ = nullptr;  // made before this one
  zm_ForkSafeLock* next_ = nullptr;      // made after this one
};
