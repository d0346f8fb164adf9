#include "kernel/solid/zm_EdgeTree.h"

#include <algorithm>
#include <cmath>

namespace {

double component(const zm_Vector& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Narrows [t0, t1] to where p t <= q; false when nothing is left.
bool clip(double p, double q, double& t0, double& t1) {
  if (p == 0.0) {
    return q >= 0.0;
  }
  const double t = q / p;
  if (p < 0.0) {
    if (t > t1) {
      return false;
    }
    t0 = std::max(t0, t);
  } else {
    if (t < t0) {
      return false;
    }
    t1 = std::min(t1, t);
  }
  return true;
}

}  // namespace

zm_EdgeTree::zm_EdgeTree(const std::vector<zm_Vector>& corners, const zm_Vector& normal)
    : corners_(corners) {
  // The plane of the two axes along which the normal is smallest.
  const double n[3] = {std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
  const int dropped = n[0] >= n[1] && n[0] >= n[2] ? 0 : (n[1] >= n[2] ? 1 : 2);
  axisU_ = dropped == 0 ? 1 : 0;
  axisV_ = dropped == 2 ? 1 : 2;
  while (leaves_ < corners.size()) {
    leaves_ *= 2;
  }
  boxes_.assign(2 * leaves_, Box{1.0, 1.0, 0.0, 0.0});
  ends_.assign(corners.size(), -1);
}

zm_EdgeTree::Point zm_EdgeTree::project(const zm_Vector& p) const {
  return {component(p, axisU_), component(p, axisV_)};
}

// A little more than the touch tests' tolerances: their direction test lets
// a point about 3.5e-5 of a segment's length off it count as on it.
double zm_EdgeTree::margin(const zm_Vector& a, const zm_Vector& b) {
  return 1e-7 + 1e-4 * (a - b).length();
}

zm_EdgeTree::Box zm_EdgeTree::edgeBox(int32_t start, int32_t end) const {
  const zm_Vector& a = corners_[static_cast<std::size_t>(start)];
  const zm_Vector& b = corners_[static_cast<std::size_t>(end)];
  const Point pa = project(a);
  const Point pb = project(b);
  const double slack = margin(a, b);
  return {std::min(pa.u, pb.u) - slack, std::min(pa.v, pb.v) - slack,
          std::max(pa.u, pb.u) + slack, std::max(pa.v, pb.v) + slack};
}

zm_EdgeTree::Box zm_EdgeTree::join(const Box& left, const Box& right) {
  if (left.u0 > left.u1) {
    return right;
  }
  if (right.u0 > right.u1) {
    return left;
  }
  return {std::min(left.u0, right.u0), std::min(left.v0, right.v0), std::max(left.u1, right.u1),
          std::max(left.v1, right.v1)};
}

void zm_EdgeTree::fileAll(const std::vector<int32_t>& next) {
  for (std::size_t k = 0; k < next.size(); ++k) {
    ends_[k] = next[k];
    boxes_[leaves_ + k] = edgeBox(static_cast<int32_t>(k), next[k]);
  }
  for (std::size_t node = leaves_ - 1; node >= 1; --node) {
    boxes_[node] = join(boxes_[2 * node], boxes_[2 * node + 1]);
  }
}

void zm_EdgeTree::file(int32_t start, int32_t end) {
  ends_[static_cast<std::size_t>(start)] = end;
  setLeaf(start, edgeBox(start, end));
}

void zm_EdgeTree::drop(int32_t start) {
  ends_[static_cast<std::size_t>(start)] = -1;
  setLeaf(start, {1.0, 1.0, 0.0, 0.0});
}

// Going up stops at the first node whose box does not change: those above
// it cannot change either.
void zm_EdgeTree::setLeaf(int32_t start, const Box& box) {
  std::size_t node = leaves_ + static_cast<std::size_t>(start);
  boxes_[node] = box;
  for (node /= 2; node >= 1; node /= 2) {
    const Box joined = join(boxes_[2 * node], boxes_[2 * node + 1]);
    Box& old = boxes_[node];
    if (joined.u0 == old.u0 && joined.v0 == old.v0 && joined.u1 == old.u1 && joined.v1 == old.v1) {
      break;
    }
    old = joined;
  }
}

// An empty box (u0 > u1) fails the first comparison pair.
bool zm_EdgeTree::meets(const Query& query, const Box& box) {
  if (box.u0 > query.box.u1 || box.u1 < query.box.u0 || box.v0 > query.box.v1 ||
      box.v1 < query.box.v0 || box.u0 > box.u1) {
    return false;
  }
  const double u0 = box.u0 - query.margin, u1 = box.u1 + query.margin;
  const double v0 = box.v0 - query.margin, v1 = box.v1 + query.margin;
  const Point& a = query.a;
  const double du = query.b.u - a.u, dv = query.b.v - a.v;
  double t0 = 0.0, t1 = 1.0;
  return clip(-du, a.u - u0, t0, t1) && clip(du, u1 - a.u, t0, t1) &&
         clip(-dv, a.v - v0, t0, t1) && clip(dv, v1 - a.v, t0, t1);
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
