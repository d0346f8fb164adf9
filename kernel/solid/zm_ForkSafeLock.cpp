#include "kernel/solid/zm_ForkSafeLock.h"

#include <algorithm>
#include <vector>

#if defined(__unix__)
#include <pthread.h>
#endif

namespace {

struct Registry {
  std::mutex lock;
  std::vector<zm_ForkSafeLock*> locks;  // in the order they were made
};

Registry& registry() {
  // Never freed: locks of static objects leave it during exit.
  static Registry* const instance = new Registry;
  return *instance;
}

// The registry's lock stays held from prepare to parent or child, so that no
// lock comes or goes while the process is copied.
void takeAll() {
  Registry& r = registry();
  r.lock.lock();
  for (zm_ForkSafeLock* lock : r.locks) {
    lock->lock();
  }
}

void releaseAll() {
  Registry& r = registry();
  for (auto lock = r.locks.rbegin(); lock != r.locks.rend(); ++lock) {
    (*lock)->unlock();
  }
  r.lock.unlock();
}

void hookIntoFork() {
#if defined(__unix__)
  static const bool hooked = [] {
    pthread_atfork(takeAll, releaseAll, releaseAll);
    return true;
  }();
  (void)hooked;
#endif
}

}  // namespace

zm_ForkSafeLock::zm_ForkSafeLock() {
  hookIntoFork();
  Registry& r = registry();
  const std::lock_guard<std::mutex> hold(r.lock);
  r.locks.push_back(this);
}

zm_ForkSafeLock::~zm_ForkSafeLock() {
  Registry& r = registry();
  const std::lock_guard<std::mutex> hold(r.lock);
  r.locks.erase(std::find(r.locks.begin(), r.locks.end(), this));
}
