// The loop's normal: a cache over the positions of its ring.
#include <vector>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Vertex.h"
#include "kernel/solid/zm_WalkGuard.h"

const zm_Vector* zm_Loop::getNormal() {
  if (normFailed_ != 0) {
    return nullptr;
  }
  if (normValid_ != 0) {
    return normalSlot();
  }
  if (SetNormal()) {
    normValid_ = 1;
    return normalSlot();
  }
  zm_ReportError("zm_Loop", "getNormal", 1, "Normal Vector Error.");
  normFailed_ = 1;
  return nullptr;
}

namespace {

// The start positions of the ring's halves in ring order; false for an open
// or broken ring.
bool ringPositions(const zm_Half* first, std::vector<zm_Vector>& positions) {
  zm_WalkGuard<zm_Half> guard(first);
  const zm_Half* half = first;
  do {
    if (half->getV() == nullptr) {
      return false;
    }
    positions.push_back(half->getV()->getPos());
    half = half->getNH();
    if (half == nullptr || (half != first && guard.isLost(half))) {
      return false;
    }
  } while (half != first);
  return true;
}

}  // namespace

// The sum of the corner cross products, each turned to agree with the sum
// of all of them, so that reflex corners of a concave ring add to the normal
// instead of cancelling it. Where the reflex corners outweigh the convex ones
// (a star with deep spikes) that sum points to the back, so the normal is
// turned to agree with the ring's winding, its area vector, when the ring has
// one.
bool zm_Loop::SetNormal() {
  std::vector<zm_Vector> p;
  if (oneH_ == nullptr || !ringPositions(oneH_, p)) {
    return false;
  }
  const std::size_t n = p.size();
  p.push_back(p[0]);
  p.push_back(p[1 % n]);
  std::vector<zm_Vector> corners;
  corners.reserve(n);
  zm_Vector sum;
  zm_Vector area;
  for (std::size_t i = 0; i < n; ++i) {
    corners.push_back((p[i + 1] - p[i]) ^ (p[i + 2] - p[i + 1]));
    sum += corners.back();
    area += (p[i] - p[0]) ^ (p[i + 1] - p[0]);
  }
  zm_Vector normal;
  for (const zm_Vector& corner : corners) {
    normal += corner * sum < 0.0 ? -corner : corner;
  }
  if (!normal.normalize()) {
    zm_ReportError("zm_Loop", "SetNormal", 1, "Normal Undefined Error");
    return false;
  }
  storeNormal(normal * area < 0.0 ? -normal : normal);
  return true;
}
