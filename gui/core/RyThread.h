#pragma once
// Base of objects that own one worker thread, and the library-wide lock.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "gui/core/RyThreadSafety.h"

// The one lock of the whole GUI library, shared by the application thread and
// every window thread. Recursive: the owning thread only counts up. Its
// default constructor is constant-initialised, so it is usable from any
// static constructor and after main returns. What it guards is marked
// GUARDED_BY(globalLock), and functions that expect it held REQUIRES.
extern RyRecursiveMutex globalLock;

void lockGlobal() ACQUIRE(globalLock);
void unlockGlobal() RELEASE(globalLock);

// A subclass that overrides the hooks must end its thread (request a stop and
// wait for finished) in its own destructor: the thread calls the overrides.
class RyThread {
 public:
  RyThread();
  virtual ~RyThread();

  // Starts the thread; nothing when already running. The thread object and
  // the running flag are published before the new thread can end.
  virtual void start();
  // Asks the run loop to end (only while running); returns at once.
  virtual void requestStop();
  // Hooks run on the new thread, in this order.
  virtual void onThreadStart();
  virtual void run();
  virtual void onThreadEnd();
  // One pass of the default run loop.
  virtual void step();

  // The body handed to the new thread.
  void threadMain();

  // Shared with the object's own thread; each side polls the other's writes.
  std::atomic<bool> running{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> stopRequested{false};

 protected:
  // The running thread; released by the thread itself at its end or by the
  // destructor. Guarded by threadMutex, which also keeps the thread's last
  // writes to this object from overlapping start() and the destructor.
  std::unique_ptr<std::thread> thread;
  std::mutex threadMutex;

 private:
  RyThread(const RyThread&) = delete;
  RyThread& operator=(const RyThread&) = delete;
};
