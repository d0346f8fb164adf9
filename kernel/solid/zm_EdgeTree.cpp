#include "kernel/solid/zm_EdgeTree.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "kernel/solid/zm_HugePageVector.h"

namespace {

// A float at or below and one at or above a value, at most two float steps
// away. Rounding to nearest lands within half a step, so the value is moved
// a full step outwards first: no branch on which way the rounding went,
// which on varied corners would be mispredicted about every second time.
// Beyond the float range the box stays open on that side.
float down(double value) {
  const double lowered = value - std::fabs(value) * 0x1p-23 - 0x1p-149;
  if (!(lowered >= -double(FLT_MAX))) {
    return -HUGE_VALF;
  }
  return static_cast<float>(std::min(lowered, double(FLT_MAX)));
}

float up(double value) {
  const double raised = value + std::fabs(value) * 0x1p-23 + 0x1p-149;
  if (!(raised <= double(FLT_MAX))) {
    return HUGE_VALF;
  }
  return static_cast<float>(std::max(raised, -double(FLT_MAX)));
}

}  // namespace

zm_EdgeTree::zm_EdgeTree(const std::vector<zm_PlanePoint>& corners) { reset(corners); }

void zm_EdgeTree::reset(const std::vector<zm_PlanePoint>& corners) {
  corners_ = &corners;
  leaves_ = 1;
  // The arrays keep their length, so that a build writes each entry once.
  zm_ReserveWithHugePages(boxes_, 2 * corners.size());
  zm_ReserveWithHugePages(ends_, corners.size());
  zm_ReserveWithHugePages(leafOf_, corners.size());
  zm_ReserveWithHugePages(startAt_, corners.size());
  if (boxes_.size() < 2) boxes_.resize(2);
  boxes_[1] = emptyBox;
  ends_.assign(corners.size(), -1);
  leafOf_.assign(corners.size(), -1);
  if (startAt_.empty()) startAt_.resize(1);
  startAt_[0] = -1;
  filed_ = 0;
  built_ = 0;
}

zm_EdgeTree::Box zm_EdgeTree::edgeBox(int32_t start, int32_t end) const {
  const zm_PlanePoint& a = (*corners_)[static_cast<std::size_t>(start)];
  const zm_PlanePoint& b = (*corners_)[static_cast<std::size_t>(end)];
  return {down(std::min(a.x, b.x)), down(std::min(a.y, b.y)), up(std::max(a.x, b.x)),
          up(std::max(a.y, b.y))};
}

zm_EdgeTree::Box zm_EdgeTree::join(const Box& left, const Box& right) {
  if (isEmpty(left)) {
    return right;
  }
  if (isEmpty(right)) {
    return left;
  }
  return {std::min(left.u0, right.u0), std::min(left.v0, right.v0), std::max(left.u1, right.u1),
          std::max(left.v1, right.v1)};
}

void zm_EdgeTree::fileAll(const std::vector<int32_t>& next) {
  filed_ = 0;
  for (std::size_t k = 0; k < next.size(); ++k) {
    ends_[k] = next[k];
    filed_ += next[k] >= 0 ? 1 : 0;
  }
  rebuild(true);
}

// The edges come from the last build's leaves, boxes and all, which hold
// every edge filed now unless an edge was filed at a start without a leaf:
// then from all corners. Either way in ring order, and the cost is the
// edges left, not the corners the polygon began with. The new leaves are
// the old ones closed up, so they are moved down in place: each is written
// at or below where it is read, after everything below was read.
void zm_EdgeTree::rebuild(bool fromAllCorners) {
  const std::size_t oldLeaves = leaves_;
  // Any number of leaves makes a full binary tree this way: every node
  // below leaves_ has both children, every leaf a parent but the only one.
  leaves_ = std::max<std::size_t>(filed_, 1);
  if (boxes_.size() < 2 * leaves_) boxes_.resize(2 * leaves_);
  if (startAt_.size() < leaves_) startAt_.resize(leaves_);
  std::size_t leaf = 0;
  const auto place = [&](int32_t start, const Box& box) {
    leafOf_[static_cast<std::size_t>(start)] = static_cast<int32_t>(leaf);
    startAt_[leaf] = start;
    boxes_[leaves_ + leaf] = box;
    ++leaf;
  };
  if (fromAllCorners) {
    for (std::size_t k = 0; k < ends_.size(); ++k) {
      if (ends_[k] >= 0) {
        place(static_cast<int32_t>(k), edgeBox(static_cast<int32_t>(k), ends_[k]));
      }
    }
  } else {
    for (std::size_t old = 0; old < oldLeaves; ++old) {
      const int32_t start = startAt_[old];
      if (start >= 0 && ends_[static_cast<std::size_t>(start)] >= 0) {
        place(start, boxes_[oldLeaves + old]);
      }
    }
  }
  for (; leaf < leaves_; ++leaf) {  // only the one leaf of a tree without edges
    startAt_[leaf] = -1;
    boxes_[leaves_ + leaf] = emptyBox;
  }
  for (std::size_t node = leaves_ - 1; node >= 1; --node) {
    boxes_[node] = join(boxes_[2 * node], boxes_[2 * node + 1]);
  }
  built_ = filed_;
}

// Widens the boxes above as far as the edge needs.
void zm_EdgeTree::file(int32_t start, int32_t end) {
  const auto index = static_cast<std::size_t>(start);
  if (ends_[index] < 0) {
    ++filed_;
  }
  ends_[index] = end;
  if (leafOf_[index] < 0) {
    rebuild(true);  // a start that had no edge at the last build
    return;
  }
  const Box box = edgeBox(start, end);
  std::size_t node = leaves_ + static_cast<std::size_t>(leafOf_[index]);
  boxes_[node] = box;
  for (node /= 2; node >= 1; node /= 2) {
    Box& above = boxes_[node];
    const Box joined = join(above, box);
    if (joined.u0 == above.u0 && joined.v0 == above.v0 && joined.u1 == above.u1 &&
        joined.v1 == above.v1) {
      break;
    }
    above = joined;
  }
}

void zm_EdgeTree::drop(int32_t start) {
  const auto index = static_cast<std::size_t>(start);
  if (ends_[index] < 0) {
    return;
  }
  ends_[index] = -1;
  --filed_;
  boxes_[leaves_ + static_cast<std::size_t>(leafOf_[index])] = emptyBox;
  leafOf_[index] = -1;
  if (2 * filed_ < built_) {
    rebuild(false);
  }
}
