#pragma once

// Tells when a walk over links (next half, mate's next half, ...) can no
// longer come back to where it started: the links read from a file or left by
// a broken operator may lead into a cycle that misses the start. Brent's
// cycle detection finds such a cycle after at most about twice as many steps
// as there are elements, without knowing their number and without memory.
template <class Element>
class zm_WalkGuard {
 public:
  explicit zm_WalkGuard(const Element* start) : saved_(start) {}

  // Call with each element the walk reaches (after checking whether it is
  // the start again). True when the walk is going round a cycle that does
  // not hold the start, so it must stop.
  bool isLost(const Element* reached) {
    if (reached == saved_) {
      return true;
    }
    if (++steps_ == limit_) {
      saved_ = reached;
      limit_ *= 2;
      steps_ = 0;
    }
    return false;
  }

 private:
  const Element* saved_;
  unsigned long limit_ = 2;
  unsigned long steps_ = 0;
};
