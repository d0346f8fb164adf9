#include "kernel/solid/zm_EdgeTree.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "kernel/solid/zm_HugePageVector.h"

namespace {

double component(const zm_Vector& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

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

zm_EdgeTree::zm_EdgeTree(const std::vector<zm_Vector>& corners, const zm_Vector& normal) {
  reset(corners, normal);
}

void zm_EdgeTree::reset(const std::vector<zm_Vector>& corners, const zm_Vector& normal) {
  corners_ = &corners;
  // The plane of the two axes along which the normal is smallest.
  const double n[3] = {std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
  const int dropped = n[0] >= n[1] && n[0] >= n[2] ? 0 : (n[1] >= n[2] ? 1 : 2);
  axisU_ = dropped == 0 ? 1 : 0;
  axisV_ = dropped == 2 ? 1 : 2;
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

zm_EdgeTree::Point zm_EdgeTree::project(const zm_Vector& p) const {
  return {component(p, axisU_), component(p, axisV_)};
}

// A little more than the touch tests' tolerances: their direction test lets
// a point about 3.5e-5 of a segment's length off it count as on it.
double zm_EdgeTree::margin(const zm_Vector& a, const zm_Vector& b) {
  return 1e-7 + 1e-4 * (a - b).length();
}

// Where the touch tests can find a point near the edge. The direction test
// takes a point as on the edge when the directions from it to the two ends
// are opposite within about 1.4e-4 radians: such points lie in the narrow
// rhombus that leaves each end at that angle to the edge, 7.1e-5 of its
// length wide on either side at the middle and coming to a point at the
// ends. That rhombus lies within the edge's own box joined with a square of
// half width margin() around its middle; the crossing test adds 1e-8 at
// most. Widening the whole box by margin() instead would reach, near the
// ends of a long edge, across many short edges beside it, as on the fine
// spikes of a star, where every diagonal would then meet edges far away.
zm_EdgeTree::Box zm_EdgeTree::edgeBox(int32_t start, int32_t end) const {
  const zm_Vector& a = (*corners_)[static_cast<std::size_t>(start)];
  const zm_Vector& b = (*corners_)[static_cast<std::size_t>(end)];
  const Point pa = project(a);
  const Point pb = project(b);
  constexpr double crossingSlack = 1e-7;
  const double middleSlack = margin(a, b);
  const double mu = 0.5 * (pa.u + pb.u);
  const double mv = 0.5 * (pa.v + pb.v);
  return {down(std::min(std::min(pa.u, pb.u) - crossingSlack, mu - middleSlack)),
          down(std::min(std::min(pa.v, pb.v) - crossingSlack, mv - middleSlack)),
          up(std::max(std::max(pa.u, pb.u) + crossingSlack, mu + middleSlack)),
          up(std::max(std::max(pa.v, pb.v) + crossingSlack, mv + middleSlack))};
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

namespace {

// Whether both points lie on the same side of the line through a and b, each
// farther from it than the margin.
bool beyondLine(double au, double av, double bu, double bv, double pu, double pv, double qu,
                double qv, double margin) {
  const double du = bu - au;
  const double dv = bv - av;
  const double length = std::sqrt(du * du + dv * dv);
  const double sideP = du * (pv - av) - dv * (pu - au);
  const double sideQ = du * (qv - av) - dv * (qu - au);
  const double limit = margin * length;
  return (sideP > limit && sideQ > limit) || (sideP < -limit && sideQ < -limit);
}

}  // namespace

bool zm_EdgeTree::mayTouch(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                           const zm_Vector& d) const {
  const double slack = 1e-7 + 1e-4 * std::max((a - b).length(), (c - d).length());
  const Point pa = project(a), pb = project(b), pc = project(c), pd = project(d);
  return !beyondLine(pa.u, pa.v, pb.u, pb.v, pc.u, pc.v, pd.u, pd.v, slack) &&
         !beyondLine(pc.u, pc.v, pd.u, pd.v, pa.u, pa.v, pb.u, pb.v, slack);
}
