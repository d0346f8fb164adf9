// The loop's normal: a cache over the positions of its ring.
#include <vector>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Vertex.h"
#include "kernel/solid/zm_WalkGuard.h"

const zm_Vector* zm_Loop::getNormal() {
  if (hasFlag(kNormFailed)) {
    return nullptr;
  }
  if (hasFlag(kNormValid)) {
    return normalSlot();
  }
  if (SetNormal()) {
    setFlag(kNormValid, true);
    return normalSlot();
  }
  zm_ReportError("zm_Loop", "getNormal", 1, "Normal Vector Error.");
  setFlag(kNormFailed, true);
  return nullptr;
}

namespace {

// Calls visit with the start position of each half of the ring, in ring
// order; false for an open or broken ring.
template <class Visit>
bool walkPositions(const zm_Half* first, Visit&& visit) {
  zm_WalkGuard<zm_Half> guard(first);
  const zm_Half* half = first;
  do {
    if (half->getV() == nullptr) {
      return false;
    }
    visit(half->getV()->getPos());
    half = half->getNH();
    if (half == nullptr || (half != first && guard.isLost(half))) {
      return false;
    }
  } while (half != first);
  return true;
}

// The cross products at a ring's corners from its positions fed in ring
// order: corner k turns from position k through k + 1 to k + 2, counted
// round the ring, and the corners are handed on in the order of k. Kept to
// a window of positions, so that a large ring needs no copy of them.
template <class Take>
class CornerStream {
 public:
  explicit CornerStream(Take take) : take_(take) {}

  void add(const zm_Vector& p) {
    if (count_ == 0) {
      first_ = p;
    } else if (count_ == 1) {
      second_ = p;
    } else {
      take_((last_ - beforeLast_) ^ (p - last_));
    }
    beforeLast_ = last_;
    last_ = p;
    ++count_;
  }
  // The two corners that close the ring; at least three positions.
  void finish() {
    take_((last_ - beforeLast_) ^ (first_ - last_));
    take_((first_ - last_) ^ (second_ - first_));
  }
  std::size_t count() const { return count_; }

 private:
  Take take_;
  std::size_t count_ = 0;
  zm_Vector first_, second_, beforeLast_, last_;
};

}  // namespace

// The sum of the corner cross products, each turned to agree with the sum
// of all of them, so that reflex corners of a concave ring add to the normal
// instead of cancelling it. Where the reflex corners outweigh the convex ones
// (a star with deep spikes) that sum points to the back, so the normal is
// turned to agree with the ring's winding, its area vector, when the ring has
// one. The ring is walked twice, the second time for the corners again,
// rather than its positions copied: most loops are triangles, and this way
// no loop needs memory of its own.
bool zm_Loop::SetNormal() {
  if (oneH_ == nullptr) {
    return false;
  }
  zm_Vector sum;
  CornerStream sumCorners([&sum](const zm_Vector& corner) { sum += corner; });
  zm_Vector area;
  zm_Vector origin;
  zm_Vector previous;
  bool first = true;
  const bool closed = walkPositions(oneH_, [&](const zm_Vector& p) {
    sumCorners.add(p);
    if (first) {
      origin = p;
      first = false;
    } else {
      area += (previous - origin) ^ (p - origin);
    }
    previous = p;
  });
  if (!closed) {
    return false;
  }
  zm_Vector normal;
  if (sumCorners.count() >= 3) {  // fewer: every corner vector is zero
    sumCorners.finish();
    area += (previous - origin) ^ (origin - origin);
    CornerStream turnCorners([&](const zm_Vector& corner) {
      normal += corner * sum < 0.0 ? -corner : corner;
    });
    walkPositions(oneH_, [&turnCorners](const zm_Vector& p) { turnCorners.add(p); });
    turnCorners.finish();
  }
  if (!normal.normalize()) {
    zm_ReportError("zm_Loop", "SetNormal", 1, "Normal Undefined Error");
    return false;
  }
  storeNormal(normal * area < 0.0 ? -normal : normal);
  return true;
}
