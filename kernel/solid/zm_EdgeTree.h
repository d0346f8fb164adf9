#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/solid/exact/zm_PlaneOrientation.h"

// The edges of a polygon being cut into triangles, kept in a tree of boxes
// over the polygon's plane, so that a candidate triangle is tested only
// against the edges near it instead of against all of them.
//
// An edge is named by the index of its start corner; it ends at the corner
// given when it was filed. The tree's leaves are the start corners in ring
// order, and each node holds the box around the edges below it. Edges near
// each other along the ring share subtrees, so a small triangle meets few
// boxes whatever the polygon's shape.
//
// A dropped edge only empties its leaf, and a refiled one widens the boxes
// above it as far as needed, so boxes may stay larger than their edges.
// Once half the leaves are empty the tree is built anew over the edges
// left, tight again and half the size: each rebuild costs the edges left,
// all of them together no more than twice the first build.
// The corners must be finite.
class zm_EdgeTree {
 public:
  // The corners' positions. No edge is filed yet.
  explicit zm_EdgeTree(const std::vector<zm_PlanePoint>& corners);
  // A tree for no polygon yet: reset it before use.
  zm_EdgeTree() = default;

  // Starts over for another polygon, as the constructor does, in the memory
  // the tree already holds: a tree kept from polygon to polygon allocates
  // only when one is larger than all before.
  void reset(const std::vector<zm_PlanePoint>& corners);

  // Files the edge from each corner k to corner next[k], all at once; none
  // from a corner whose next[k] is -1.
  void fileAll(const std::vector<int32_t>& next);
  // Files (or refiles) the edge from corner start to corner end.
  void file(int32_t start, int32_t end);
  // Forgets the edge starting at the corner.
  void drop(int32_t start);
  // Calls test(start, end) for each filed edge whose box meets the box
  // around the three points, each once, until it returns true; returns
  // whether one did. Every filed edge that meets that box is among them.
  template <class Test>
  bool anyNear(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c, Test test);

 private:
  // In single precision, rounded outwards, to halve the memory the tree
  // takes. A leaf without an edge holds the empty box, a point at infinity:
  // no area meets it, without a test of its own.
  struct Box {
    float u0, v0, u1, v1;
  };
  static constexpr Box emptyBox{HUGE_VALF, HUGE_VALF, HUGE_VALF, HUGE_VALF};
  static bool isEmpty(const Box& box) { return box.u0 == HUGE_VALF; }

  Box edgeBox(int32_t start, int32_t end) const;
  static Box join(const Box& left, const Box& right);
  // Builds the tree over the edges filed now, in ring order.
  void rebuild(bool fromAllCorners);
  // An area of the plane: its own box.
  struct Area {
    zm_PlanePoint low, high;
  };
  static bool meets(const Area& area, const Box& box) {
    return box.u0 <= area.high.x && area.low.x <= box.u1 && box.v0 <= area.high.y &&
           area.low.y <= box.v1;
  }

  const std::vector<zm_PlanePoint>* corners_ = nullptr;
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

template <class Test>
bool zm_EdgeTree::anyNear(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c,
                          Test test) {
  const Area area{{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})},
                  {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})}};
  stack_.clear();
  stack_.push_back(1);
  while (!stack_.empty()) {
    const std::size_t node = stack_.back();
    stack_.pop_back();
    if (!meets(area, boxes_[node])) {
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
