#pragma once
// Clang's thread-safety analysis for the library's lock: the attribute macros
// and a recursive mutex, with its scoped hold, that carry them. Clang checks
// that what is marked GUARDED_BY is touched only with the lock held and that a
// function marked REQUIRES is called only so (-Wthread-safety); other
// compilers see plain code.
#include <atomic>
#include <mutex>
#include <thread>

#if defined(__clang__)
#define RY_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define RY_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) RY_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY RY_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) RY_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) RY_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) RY_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) RY_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) RY_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) RY_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) RY_THREAD_ANNOTATION(assert_capability(x))
#define RETURN_CAPABILITY(x) RY_THREAD_ANNOTATION(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS RY_THREAD_ANNOTATION(no_thread_safety_analysis)

// A recursive mutex with its lock and unlock made known to the analysis. It
// keeps its owner and hold depth itself, so that a caller can ask whether it
// holds the lock and how often: the owner's id is atomic (any thread compares
// it with its own), the depth is touched only by the owner.
// The analysis counts no recursion: a second hold inside a function that
// already holds the lock would be flagged, so a function called with the lock
// held says REQUIRES instead of taking it again.
class CAPABILITY("mutex") RyRecursiveMutex {
 public:
  constexpr RyRecursiveMutex() noexcept = default;
  RyRecursiveMutex(const RyRecursiveMutex&) = delete;
  RyRecursiveMutex& operator=(const RyRecursiveMutex&) = delete;

  void lock() ACQUIRE() NO_THREAD_SAFETY_ANALYSIS {
    if (heldByCaller()) {
      ++depth;
      return;
    }
    mutex.lock();
    owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    depth = 1;
  }
  // Only the owner: the owner is cleared before the mutex is let go.
  void unlock() RELEASE() NO_THREAD_SAFETY_ANALYSIS {
    if (--depth > 0) return;
    owner.store(std::thread::id(), std::memory_order_relaxed);
    mutex.unlock();
  }
  // Only the owner ever stores its own id, so the answer is exact for the
  // caller whatever the other threads do.
  bool heldByCaller() const {
    return owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }
  // How many holds the caller has (0 when it holds none).
  int holdsOfCaller() const { return heldByCaller() ? depth : 0; }

 private:
  std::mutex mutex;
  std::atomic<std::thread::id> owner{std::thread::id()};
  int depth = 0;
};

// Holds a RyRecursiveMutex for its scope, as std::lock_guard does.
class SCOPED_CAPABILITY RyLockGuard {
 public:
  explicit RyLockGuard(RyRecursiveMutex& m) ACQUIRE(m) : held(m) { held.lock(); }
  ~RyLockGuard() RELEASE() { held.unlock(); }
  RyLockGuard(const RyLockGuard&) = delete;
  RyLockGuard& operator=(const RyLockGuard&) = delete;

 private:
  RyRecursiveMutex& held;
};
