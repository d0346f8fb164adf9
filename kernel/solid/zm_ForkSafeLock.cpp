#include "kernel/solid/zm_ForkSafeLock.h"

#include "kernel/solid/zm_Lasting.h"

#if defined(__unix__)
#include <pthread.h>
#endif

namespace {

struct Registry {
  std::mutex lock;
  zm_ForkSafeLock* first = nullptr;  // the oldest
  zm_ForkSafeLock* last = nullptr;   // the newest
};

Registry& registry() {
  // Never freed: locks of static objects leave it during exit.
  static zm_Lasting<Registry> instance;
  return *instance;
}

}  // namespace

// The registry's lock stays held from prepare to parent or child, so that no
// lock comes or goes while the process is copied.
void zm_ForkSafeLock::takeAll() {
  Registry& r = registry();
  r.lock.lock();
  for (zm_ForkSafeLock* lock = r.first; lock != nullptr; lock = lock->next_) {
    lock->lock();
  }
}

void zm_ForkSafeLock::releaseAll() {
  Registry& r = registry();
  for (zm_ForkSafeLock* lock = r.last; lock != nullptr; lock = lock->previous_) {
    lock->unlock();
  }
  r.lock.unlock();
}

zm_ForkSafeLock::zm_ForkSafeLock() {
#if defined(__unix__)
  static const bool hooked = [] {
    pthread_atfork(takeAll, releaseAll, releaseAll);
    return true;
  }();
  (void)hooked;
#endif
  Registry& r = registry();
  const std::lock_guard<std::mutex> hold(r.lock);
  previous_ = r.last;
  (previous_ != nullptr ? previous_->next_ : r.first) = this;
  r.last = this;
}

zm_ForkSafeLock::~zm_ForkSafeLock() {
  Registry& r = registry();
  const std::lock_guard<std::mutex> hold(r.lock);
  (previous_ != nullptr ? previous_->next_ : r.first) = next_;
  (next_ != nullptr ? next_->previous_ : r.last) = previous_;
}
