#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/solid/exact/zm_PlaneOrientation.h"
#include "kernel/solid/zm_CornerFan.h"

// Corners of a polygon being cut into triangles, filed in a tree over the
// places they lie at: the reflex corners, the only ones an ear test must
// look for (a simple polygon's vertex inside a triangle at a convex corner
// brings a reflex one with it).
//
// The tree is built over the corners first filed (and once more over all
// of them, should another be filed later) by halving the longer side of
// their box at the median, so it follows the corners wherever they gather:
// along a curve, in a cluster or at one place. A split never parts corners
// with one coordinate along it, so each node owns a part of the plane that
// holds no corner of the tree but its own; an ear's search starts at its
// neighbour's leaf and goes up only until that part holds the triangle,
// looking on each step up into the other child only.
// Every node counts the filed corners below it, so that a corner is filed
// or leaves in logarithmic time and a search skips what is empty; it goes
// down only into boxes that meet the triangle itself, decided by the exact
// orientation of the box's corner furthest into it, so a long thin triangle
// across a crowd costs what lies near it, not what lies in its bounding
// box. Corners at one place stay together in one leaf: the place answers
// once for a triangle that holds it, and when it is one of the triangle's
// corners its crowd is searched by direction (zm_CornerFan). While no
// corner is filed (a convex outline) there is no tree.
//
// The search's cost is that of the boxes near the triangle: for corners
// strewn over an area rather than along a curve (a star whose spikes end
// at random radii), a long thin triangle passes near about the square root
// of their number.
class zm_CornerTree {
 public:
  // Starts over for the given corners (finite) and the lists linking them
  // (read whenever a corner is filed or moved, for the edges of a crowded
  // place); files the given corners. Keeps the memory it holds.
  void reset(const std::vector<zm_PlanePoint>& corners, const std::vector<int32_t>& prev,
             const std::vector<int32_t>& next, const std::vector<int32_t>& filed);

  // Pre: the corner is not filed.
  void file(int32_t corner);
  // Pre: the corner is filed.
  void remove(int32_t corner);
  // The neighbours of a filed corner changed. Pre: it is filed.
  void moved(int32_t corner);
  bool isFiled(int32_t corner) const { return isFiled_[static_cast<std::size_t>(corner)] != 0; }
  bool empty() const { return filed_ == 0; }

  // Calls test(corner) for filed corners until it returns true, and returns
  // whether one did. Every filed corner in the closed triangle a, b, c
  // (counter-clockwise, with area) is given to it, except that of the
  // corners at one place inside the triangle and not one of a, b, c only
  // one is (test must answer alike for all of them), and of those at a, b
  // or c only the ones with an edge in the triangle's angle there or along
  // one of its sides. Other corners may be given as well.
  // The search starts from the leaf of `near` (a corner, or -1), going up
  // only as far as needed to hold the triangle's box, nearest first: from a
  // corner at one of the triangle's corners it costs what lies near the
  // triangle.
  template <class Test>
  bool anyIn(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c, int32_t near,
             Test test) const;
  // Whether the corner is in the tree, filed or not.
  bool holds(int32_t corner) const {
    return !nodes_.empty() && leafOf_[static_cast<std::size_t>(corner)] >= 0;
  }

 private:
  struct Node {
    zm_PlanePoint low, high;  // the box of the corners below
    int32_t children = -1;    // the first of two; -1 for a leaf
    int32_t parent = -1;
    int32_t filed = 0;        // below it
    int32_t first = -1;       // of a leaf's filed corners, linked through nextIn_
    int32_t fan = -1;         // of a leaf whose corners lie at one place
    bool onePlace = false;
  };

  template <class CornerAt>
  void build(std::size_t count, CornerAt cornerAt);
  void buildNode(int32_t index, int32_t lo, int32_t hi);
  void splitCell(int32_t index, int32_t lo, int32_t split, bool alongX);
  int32_t startFor(int32_t near, const zm_PlanePoint& low, const zm_PlanePoint& high) const;
  void buildLeaf(int32_t index, int32_t lo, int32_t hi);
  int32_t splitAt(int32_t lo, int32_t hi, bool alongX);
  void count(int32_t corner, int32_t change);
  void link(int32_t corner, int32_t& first);
  void unlink(int32_t corner, int32_t& first);
  void addEdges(int32_t corner);
  void dropEdges(int32_t corner);
  void addEdge(zm_CornerFan& fan, int32_t corner, std::size_t side);
  void dropEdge(zm_CornerFan& fan, int32_t corner, std::size_t side);
  zm_CornerFan* fanOf(int32_t corner);
  bool meets(const Node& node, const zm_PlanePoint t[3], const zm_PlanePoint& low,
             const zm_PlanePoint& high) const;
  template <class Test>
  bool anyInLeaf(const Node& node, const zm_PlanePoint t[3], Test& test) const;

  const std::vector<zm_PlanePoint>* p_ = nullptr;
  const std::vector<int32_t>* prev_ = nullptr;
  const std::vector<int32_t>* next_ = nullptr;
  std::vector<Node> nodes_;
  // Each node's part of the plane, beyond `from` and up to `to` on each
  // axis: every corner of the tree there is below it. Kept apart from the
  // nodes, which a search walks, as only the way up to its start reads it.
  struct Part {
    zm_PlanePoint from, to;
  };
  std::vector<Part> parts_;
  struct Entry {
    zm_PlanePoint at;
    int32_t corner;
  };
  std::vector<Entry> entries_;    // the corners in the tree, each leaf's a run
  std::vector<int32_t> leafOf_;   // of each corner; -1 when not in the tree
  std::vector<int32_t> nextIn_;   // of each filed corner, in its leaf
  std::vector<int32_t> prevIn_;   // likewise; -1 at the start
  std::vector<int32_t> edgeTo_;   // per corner, the far ends of its edges in a fan
  std::vector<char> isFiled_;
  std::vector<zm_CornerFan> fans_;
  mutable std::vector<int32_t> stack_;
  std::size_t filed_ = 0;
};

template <class Test>
bool zm_CornerTree::anyIn(const zm_PlanePoint& a, const zm_PlanePoint& b, const zm_PlanePoint& c,
                          int32_t near, Test test) const {
  if (filed_ == 0) {
    return false;
  }
  const zm_PlanePoint t[3] = {a, b, c};
  const zm_PlanePoint low{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})};
  const zm_PlanePoint high{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})};
  const int32_t top = startFor(near, low, high);
  // The subtree of `top` is searched from the leaf of `near` outwards: the
  // leaf, then on each step up the other child. Each node on the way is
  // known to meet the triangle's box; only the other children are tested.
  int32_t node = near >= 0 && holds(near) ? leafOf_[static_cast<std::size_t>(near)] : top;
  stack_.clear();
  stack_.push_back(node);
  for (;;) {
    while (!stack_.empty()) {
      const Node& at = nodes_[static_cast<std::size_t>(stack_.back())];
      stack_.pop_back();
      if (at.filed == 0 || !meets(at, t, low, high)) {
        continue;
      }
      if (at.children < 0) {
        if (anyInLeaf(at, t, test)) {
          return true;
        }
        continue;
      }
      stack_.push_back(at.children + 1);
      stack_.push_back(at.children);
    }
    if (node == top) {
      return false;
    }
    const int32_t parent = nodes_[static_cast<std::size_t>(node)].parent;
    const int32_t first = nodes_[static_cast<std::size_t>(parent)].children;
    stack_.push_back(node == first ? first + 1 : first);
    node = parent;
  }
}

// A leaf of corners at one place that is one of the triangle's corners
// offers those with an edge in the closed angle there, the angle swept from
// the side to the next corner round to the side to the one before; one
// inside the triangle offers one corner.
template <class Test>
bool zm_CornerTree::anyInLeaf(const Node& node, const zm_PlanePoint t[3], Test& test) const {
  if (node.onePlace) {
    const int at = node.low == t[0] ? 0 : node.low == t[1] ? 1 : node.low == t[2] ? 2 : -1;
    if (at < 0) {
      return test(node.first);
    }
    if (node.fan >= 0) {
      return fans_[static_cast<std::size_t>(node.fan)].anyWithin(t[(at + 1) % 3], t[(at + 2) % 3], test);
    }
  }
  for (int32_t k = node.first; k >= 0; k = nextIn_[static_cast<std::size_t>(k)]) {
    if (test(k)) {
      return true;
    }
  }
  return false;
}
