#include "gui/core/RyThread.h"

#include "platform/time.h"

RyRecursiveMutex globalLock;

void lockGlobal() { globalLock.lock(); }

void unlockGlobal() { globalLock.unlock(); }

RyThread::RyThread() = default;

RyThread::~RyThread() {
  std::unique_ptr<std::thread> own;
  {
    // Waits for a thread that is ending to finish its last writes.
    std::lock_guard<std::mutex> hold(threadMutex);
    if (!thread) return;
    if (running) stopRequested = true;  // the base class's own stop request
    own = std::move(thread);
  }
  if (own->joinable()) own->join();
  own.reset();
  stopRequested = true;
  finished = true;
  running = false;
}

void RyThread::start() {
  std::lock_guard<std::mutex> hold(threadMutex);
  if (running) return;
  finished = false;
  stopRequested = false;
  // Published before the thread exists: a thread that ends at once clears it
  // again only after this call has released threadMutex.
  running = true;
  if (!thread) {
    try {
      thread = std::make_unique<std::thread>(&RyThread::threadMain, this);
    } catch (...) {
      running = false;
      throw;
    }
  }
}

void RyThread::requestStop() {
  if (running) stopRequested = true;
}

void RyThread::onThreadStart() {}

void RyThread::run() {
  while (!stopRequested) {
    step();
    plat::sleepMs(1);
  }
}

void RyThread::onThreadEnd() {}

void RyThread::step() {}

void RyThread::threadMain() {
  onThreadStart();
  run();
  onThreadEnd();
  // Last touch of this object: once finished is seen, the owner may delete it.
  std::lock_guard<std::mutex> hold(threadMutex);
  if (thread) {
    thread->detach();
    thread.reset();
  }
  stopRequested = true;
  finished = true;
  running = false;
}
