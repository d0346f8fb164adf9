// The loop's normal: a cache over the positions of its ring.
#include <vector>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_LoopGeometry.h"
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

// The shortest sum of corner vectors that gives a normal, as a fraction of
// the ring's length, both in the units of the ring's box.
constexpr double undefinedNormal = 1e-12;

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
// one. Where the corner vectors cancel (or are all zero, as when every corner
// is given twice) they are turned to agree with the area vector instead, and
// where even the turned sum vanishes the area vector itself is the normal:
// a ring without a normal is one without either (the bow-tie). The ring is walked three times, for its box, its corners and its
// corners again, rather than its positions copied: most loops are triangles,
// and this way no loop needs memory of its own.
//
// Positions are taken in the units of the ring's box (zm_UnitBox), and the
// ring has no normal when the sum is no longer than a tiny fraction of the
// ring's length: rounding leaves each corner vector uncertain by about 1e-16
// times its two edges' lengths, so a shorter sum says nothing of the face's
// direction. Judged so, a face has a normal at any size and however finely
// its outline is divided; a bound on the sum's own length (1e-6) would deny
// one to a face a thousandth of a unit wide, to a unit circle of 20,000
// corners, whose corner vectors shrink with the square of the division, and,
// by overflow, to a face at 1e100.
bool zm_Loop::SetNormal() {
  if (oneH_ == nullptr) {
    return false;
  }
  zm_UnitBox box;
  if (!walkPositions(oneH_, [&box](const zm_Vector& p) { box.include(p); })) {
    return false;
  }
  box.close();
  zm_Vector normal;
  double ringLength = 0.0;
  zm_Vector area;
  if (box.hasExtent()) {
    zm_Vector sum;
    CornerStream sumCorners([&sum](const zm_Vector& corner) { sum += corner; });
    zm_Vector origin;
    zm_Vector previous;
    walkPositions(oneH_, [&](const zm_Vector& position) {
      const zm_Vector p = box.toUnit(position);
      sumCorners.add(p);
      if (sumCorners.count() == 1) {
        origin = p;
      } else {
        area += (previous - origin) ^ (p - origin);
        ringLength += (p - previous).length();
      }
      previous = p;
    });
    ringLength += (origin - previous).length();
    if (sumCorners.count() >= 3) {  // fewer: every corner vector is zero
      sumCorners.finish();
      const zm_Vector& towards = sum.length() > undefinedNormal * ringLength ? sum : area;
      CornerStream turnCorners([&](const zm_Vector& corner) {
        normal += corner * towards < 0.0 ? -corner : corner;
      });
      walkPositions(oneH_, [&](const zm_Vector& p) { turnCorners.add(box.toUnit(p)); });
      turnCorners.finish();
    }
  }
  if (!(normal.length() > undefinedNormal * ringLength)) {
    normal = area;
  }
  const double length = normal.length();
  if (!(length > undefinedNormal * ringLength)) {
    zm_ReportError("zm_Loop", "SetNormal", 1, "Normal Undefined Error");
    return false;
  }
  normal /= length;
  storeNormal(normal * area < 0.0 ? -normal : normal);
  return true;
}
