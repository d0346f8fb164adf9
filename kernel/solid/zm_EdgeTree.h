#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kernel/core/zm_Vector.h"

// The edges of a polygon being cut into triangles, kept in a tree of boxes
// over the polygon's plane, so that a candidate diagonal is tested only
// against the edges near it instead of against all of them.
//
// An edge is named by the index of its start corner; it ends at the corner
// given when it was filed. The tree's leaves are the start corners in ring
// order, and each node holds the box around the edges below it, widened by
// a little more than the tolerances of the touch tests. Edges near each
// other along the ring share subtrees, so a short diagonal meets few boxes
// whatever the polygon's shape: a query costs about the tree's depth, not
// the number of edges in a cell of some fixed grid (which grows with the
// corner count on a finely divided curve).
//
// A dropped edge only empties its leaf, and a refiled one widens the boxes
// above it as far as needed, so boxes may stay larger than their edges.
// Once half the leaves are empty the tree is built anew over the edges
// left, tight again and half the size: each rebuild costs the edges left,
// all of them together no more than twice the first build.
// The corners must be finite.
class zm_EdgeTree {
 public:
  // The corners' positions and the polygon's normal, which picks the plane
  // the boxes lie in. No edge is filed yet.
  zm_EdgeTree(const std::vector<zm_Vector>& corners, const zm_Vector& normal);
  // A tree for no polygon yet: reset it before use.
  zm_EdgeTree() = default;

  // Starts over for another polygon, as the constructor does, in the memory
  // the tree already holds: a tree kept from polygon to polygon allocates
  // only when one is larger than all before.
  void reset(const std::vector<zm_Vector>& corners, const zm_Vector& normal);

  // Files the edge from each corner k to corner next[k], all at once; none
  // from a corner whose next[k] is -1.
  void fileAll(const std::vector<int32_t>& next);
  // Files (or refiles) the edge from corner start to corner end.
  void file(int32_t start, int32_t end);
  // Forgets the edge starting at the corner.
  void drop(int32_t start);
  // False when segments ab and cd lie, seen in the tree's plane, on the two
  // sides of a line through one of them by more than the touch tolerances:
  // then they cannot touch, and the exact test can be skipped.
  bool mayTouch(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                const zm_Vector& d) const;
  // Calls test(start, end) for each filed edge near segment ab, each once,
  // until it returns true; returns whether one did. The search starts at
  // the edge from corner from, which should be near the segment: going up
  // from there, each level adds one neighbouring subtree, which far from
  // the segment is passed over with one box test.
  template <class Test>
  bool anyNear(const zm_Vector& a, const zm_Vector& b, int32_t from, Test test);
  // Calls test(start, end) for each filed edge whose box meets the box
  // around the three points, each once, until it returns true; returns
  // whether one did.
  template <class Test>
  bool anyNear(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c, Test test);

 private:
  struct Point {
    double u, v;
  };
  // In single precision, rounded outwards, to halve the memory the tree
  // takes. A leaf without an edge holds the empty box, a point at infinity:
  // no segment meets it, without a test of its own.
  struct Box {
    float u0, v0, u1, v1;
  };
  static constexpr Box emptyBox{HUGE_VALF, HUGE_VALF, HUGE_VALF, HUGE_VALF};
  static bool isEmpty(const Box& box) { return box.u0 == HUGE_VALF; }

  Point project(const zm_Vector& p) const;
  static double margin(const zm_Vector& a, const zm_Vector& b);
  Box edgeBox(int32_t start, int32_t end) const;
  static Box join(const Box& left, const Box& right);
  // Builds the tree over the edges filed now, in ring order.
  void rebuild(bool fromAllCorners);
  // A segment, the margin its boxes are widened by, and the inverses of its
  // extent along the two axes (a huge number for none, so that the slab
  // test needs no special case and never meets a 0 times infinity).
  struct Query {
    Point a;
    double margin;
    double inverseU, inverseV;
  };
  static double inverseExtent(double extent) {
    return std::fabs(extent) > 1e-300 ? 1.0 / extent : 1e300;
  }
  // Whether the query's segment meets the box; inline, as every query
  // calls it at every level of the tree.
  static bool meets(const Query& query, const Box& box);
  // An area of the plane: its own box, not widened.
  struct AreaQuery {
    Point low, high;
  };
  static bool meets(const AreaQuery& query, const Box& box) {
    return box.u0 <= query.high.u && query.low.u <= box.u1 && box.v0 <= query.high.v &&
           query.low.v <= box.v1;
  }
  // Tests the filed edges below the node that the query meets.
  template <class Within, class Test>
  bool anyBelow(std::size_t top, const Within& query, Test& test);

  const std::vector<zm_Vector>* corners_ = nullptr;
  int axisU_ = 0;
  int axisV_ = 1;
  std::size_t leaves_ = 1;       // the edges at the last build (at least 1)
  // Node k's children are 2k and 2k + 1; leaves from leaves_. Entries from
  // 2 leaves_ on (and of startAt_ from leaves_ on) are left over.
  std::vector<Box> boxes_;
  std::vector<int32_t> ends_;    // of the edge filed at each start; -1 when none
  std::vector<int32_t> leafOf_;  // the leaf of each start since the last build; -1 when none
  std::vector<int32_t> startAt_; // the start at each leaf; -1 when none
  std::size_t filed_ = 0;        // edges filed now
  std::size_t built_ = 0;        // edges filed at the last build
  std::vector<std::size_t> stack_;
};

// The segment against the box widened by the margin, as the span of the
// segment's parameter inside both of the box's slabs and [0, 1]. The empty
// box's slabs lie at infinity, beyond 1 or before 0. Computed in full, as
// one comparison at the end: which boxes a query meets follows the
// polygon's shape, which no branch predicts.
inline bool zm_EdgeTree::meets(const Query& query, const Box& box) {
#if defined(__SSE2__)
  // Both axes at once, (u, v) in the two lanes; the packed minimum and
  // maximum, unlike std::min and std::max, never become branches.
  const __m128 corners = _mm_loadu_ps(&box.u0);
  const __m128d widen = _mm_set1_pd(query.margin);
  const __m128d a = _mm_set_pd(query.a.v, query.a.u);
  const __m128d inverse = _mm_set_pd(query.inverseV, query.inverseU);
  const __m128d low = _mm_sub_pd(_mm_cvtps_pd(corners), widen);
  const __m128d high = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(corners, corners)), widen);
  const __m128d t0 = _mm_mul_pd(_mm_sub_pd(low, a), inverse);
  const __m128d t1 = _mm_mul_pd(_mm_sub_pd(high, a), inverse);
  const __m128d enters = _mm_max_sd(_mm_min_pd(t0, t1), _mm_setzero_pd());
  const __m128d leaves = _mm_min_sd(_mm_max_pd(t0, t1), _mm_set_sd(1.0));
  const __m128d enter = _mm_max_sd(enters, _mm_unpackhi_pd(enters, enters));
  const __m128d leave = _mm_min_sd(leaves, _mm_unpackhi_pd(leaves, leaves));
  return _mm_comile_sd(enter, leave) != 0;
#else
  const double u0 = double(box.u0) - query.margin, u1 = double(box.u1) + query.margin;
  const double v0 = double(box.v0) - query.margin, v1 = double(box.v1) + query.margin;
  const double tu0 = (u0 - query.a.u) * query.inverseU, tu1 = (u1 - query.a.u) * query.inverseU;
  const double tv0 = (v0 - query.a.v) * query.inverseV, tv1 = (v1 - query.a.v) * query.inverseV;
  const double enter = std::max(std::max(std::min(tu0, tu1), std::min(tv0, tv1)), 0.0);
  const double leave = std::min(std::min(std::max(tu0, tu1), std::max(tv0, tv1)), 1.0);
  return enter <= leave;
#endif
}

template <class Within, class Test>
bool zm_EdgeTree::anyBelow(std::size_t top, const Within& query, Test& test) {
  stack_.clear();
  stack_.push_back(top);
  while (!stack_.empty()) {
    const std::size_t node = stack_.back();
    stack_.pop_back();
    if (!meets(query, boxes_[node])) {
      continue;
    }
    if (node < leaves_) {
      stack_.push_back(2 * node + 1);
      stack_.push_back(2 * node);
      continue;
    }
    const int32_t start = startAt_[node - leaves_];
    if (test(start, ends_[static_cast<std::size_t>(start)])) {
      return true;
    }
  }
  return false;
}

template <class Test>
bool zm_EdgeTree::anyNear(const zm_Vector& a, const zm_Vector& b, int32_t from, Test test) {
  const Point pa = project(a);
  const Point pb = project(b);
  const Query query{pa, margin(a, b), inverseExtent(pb.u - pa.u), inverseExtent(pb.v - pa.v)};
  std::size_t node = leaves_ + static_cast<std::size_t>(leafOf_[static_cast<std::size_t>(from)]);
  if (anyBelow(node, query, test)) {
    return true;
  }
  for (; node > 1; node /= 2) {
    if (meets(query, boxes_[node ^ 1]) && anyBelow(node ^ 1, query, test)) {
      return true;
    }
  }
  return false;
}

template <class Test>
bool zm_EdgeTree::anyNear(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c, Test test) {
  const Point pa = project(a), pb = project(b), pc = project(c);
  const AreaQuery query{{std::min({pa.u, pb.u, pc.u}), std::min({pa.v, pb.v, pc.v})},
                        {std::max({pa.u, pb.u, pc.u}), std::max({pa.v, pb.v, pc.v})}};
  return anyBelow(1, query, test);
}
