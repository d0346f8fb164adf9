#include "kernel/solid/zm_CornerTree.h"

#include <algorithm>
#include <limits>

#include "kernel/solid/zm_HugePageVector.h"

namespace {

// Corners per leaf: few enough that a leaf costs little to walk, enough
// that the tree is a fraction of the corners.
constexpr int32_t leafSize = 16;
// Corners at one place beyond which their edges are ordered in a fan.
constexpr int32_t fanSize = 8;

bool lessAlong(const zm_PlanePoint& a, const zm_PlanePoint& b, bool alongX) {
  return alongX ? (a.x < b.x || (a.x == b.x && a.y < b.y)) : (a.y < b.y || (a.y == b.y && a.x < b.x));
}

}  // namespace

void zm_CornerTree::reset(const std::vector<zm_PlanePoint>& corners, const std::vector<int32_t>& prev,
                          const std::vector<int32_t>& next, const std::vector<int32_t>& filed) {
  p_ = &corners;
  prev_ = &prev;
  next_ = &next;
  const std::size_t n = corners.size();
  for (std::vector<int32_t>* array : {&leafOf_, &nextIn_, &prevIn_}) {
    zm_ReserveWithHugePages(*array, n);
  }
  leafOf_.resize(n);
  nextIn_.resize(n);
  prevIn_.resize(n);
  edgeTo_.resize(2 * n);
  isFiled_.assign(n, 0);
  for (const int32_t corner : filed) {
    isFiled_[static_cast<std::size_t>(corner)] = 1;
  }
  filed_ = filed.size();
  nodes_.clear();
  fans_.clear();
  if (filed_ > 0) {
    leafOf_.assign(n, -1);
    build(filed.size(), [&](std::size_t k) { return filed[k]; });
  }
}

// Every corner filed at the start is in the tree. A corner filed later that
// is not (where an outline touches itself) has the tree built again over
// all the corners, once, so that from then on any corner is filed by a
// walk up from its leaf.
void zm_CornerTree::file(int32_t corner) {
  isFiled_[static_cast<std::size_t>(corner)] = 1;
  ++filed_;
  if (nodes_.empty() || leafOf_[static_cast<std::size_t>(corner)] < 0) {
    nodes_.clear();
    fans_.clear();
    build(p_->size(), [](std::size_t k) { return static_cast<int32_t>(k); });
    return;
  }
  link(corner, nodes_[static_cast<std::size_t>(leafOf_[static_cast<std::size_t>(corner)])].first);
  count(corner, 1);
  addEdges(corner);
}

// The tree over the given corners, filed or not: they are copied with
// their places, so that the splits walk one array.
template <class CornerAt>
void zm_CornerTree::build(std::size_t count, CornerAt cornerAt) {
  zm_ReserveWithHugePages(entries_, count);
  entries_.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const int32_t corner = cornerAt(k);
    entries_[k] = {(*p_)[static_cast<std::size_t>(corner)], corner};
  }
  zm_ReserveWithHugePages(nodes_, count / 2 + 1);
  zm_ReserveWithHugePages(parts_, count / 2 + 1);
  nodes_.emplace_back();
  const double infinity = std::numeric_limits<double>::infinity();
  parts_.clear();
  parts_.push_back({{-infinity, -infinity}, {infinity, infinity}});
  buildNode(0, 0, static_cast<int32_t>(count));
}

// The node over entries_[lo, hi): its box, and either two children split
// along the box's longer side or a leaf.
void zm_CornerTree::buildNode(int32_t index, int32_t lo, int32_t hi) {
  zm_PlanePoint low = entries_[static_cast<std::size_t>(lo)].at, high = low;
  for (int32_t k = lo + 1; k < hi; ++k) {
    const zm_PlanePoint& q = entries_[static_cast<std::size_t>(k)].at;
    low = {std::min(low.x, q.x), std::min(low.y, q.y)};
    high = {std::max(high.x, q.x), std::max(high.y, q.y)};
  }
  nodes_[static_cast<std::size_t>(index)].low = low;
  nodes_[static_cast<std::size_t>(index)].high = high;
  const bool onePlace = low == high;
  if (onePlace || hi - lo <= leafSize) {
    nodes_[static_cast<std::size_t>(index)].onePlace = onePlace;
    buildLeaf(index, lo, hi);
    return;
  }
  // A box wider than the largest double compares its sides as infinities.
  const bool alongX = !(high.x - low.x < high.y - low.y);
  const int32_t split = splitAt(lo, hi, alongX);
  const auto children = static_cast<int32_t>(nodes_.size());
  nodes_[static_cast<std::size_t>(index)].children = children;
  nodes_.emplace_back();
  nodes_.emplace_back();
  parts_.resize(nodes_.size());
  nodes_[static_cast<std::size_t>(children)].parent = index;
  nodes_[static_cast<std::size_t>(children) + 1].parent = index;
  splitCell(index, lo, split, alongX);
  buildNode(children, lo, split);
  buildNode(children + 1, split, hi);
  nodes_[static_cast<std::size_t>(index)].filed = nodes_[static_cast<std::size_t>(children)].filed +
                                                  nodes_[static_cast<std::size_t>(children) + 1].filed;
}

// The parts of the plane of a node's children: the first up to the
// largest coordinate along the axis of the corners before the split, the
// second beyond it.
void zm_CornerTree::splitCell(int32_t index, int32_t lo, int32_t split, bool alongX) {
  double last = -std::numeric_limits<double>::infinity();
  for (int32_t k = lo; k < split; ++k) {
    const zm_PlanePoint& q = entries_[static_cast<std::size_t>(k)].at;
    last = std::max(last, alongX ? q.x : q.y);
  }
  const auto children = static_cast<std::size_t>(nodes_[static_cast<std::size_t>(index)].children);
  const Part& parent = parts_[static_cast<std::size_t>(index)];
  Part& first = parts_[children];
  Part& second = parts_[children + 1];
  first.from = second.from = parent.from;
  first.to = second.to = parent.to;
  (alongX ? first.to.x : first.to.y) = last;
  (alongX ? second.from.x : second.from.y) = last;
}

// The node to search from: the lowest above the leaf of `near` whose part
// of the plane holds the box from low to high, or the root.
int32_t zm_CornerTree::startFor(int32_t near, const zm_PlanePoint& low, const zm_PlanePoint& high) const {
  if (near < 0 || leafOf_[static_cast<std::size_t>(near)] < 0) {
    return 0;
  }
  int32_t index = leafOf_[static_cast<std::size_t>(near)];
  for (;;) {
    const Part& part = parts_[static_cast<std::size_t>(index)];
    const int32_t parent = nodes_[static_cast<std::size_t>(index)].parent;
    if (parent < 0 || (part.from.x < low.x && high.x <= part.to.x && part.from.y < low.y &&
                       high.y <= part.to.y)) {
      return index;
    }
    index = parent;
  }
}

// Splits entries_[lo, hi) near its median along the axis, never between
// two corners with one coordinate along it, so that those before the split
// come strictly first. Pre: the corners do not all have that coordinate.
int32_t zm_CornerTree::splitAt(int32_t lo, int32_t hi, bool alongX) {
  const auto less = [alongX](const Entry& a, const Entry& b) { return lessAlong(a.at, b.at, alongX); };
  const auto begin = entries_.begin();
  const int32_t middle = lo + (hi - lo) / 2;
  std::nth_element(begin + lo, begin + middle, begin + hi, less);
  const zm_PlanePoint median = entries_[static_cast<std::size_t>(middle)].at;
  const auto start = static_cast<int32_t>(
      std::partition(begin + lo, begin + middle,
                     [&](const Entry& e) { return (alongX ? e.at.x < median.x : e.at.y < median.y); }) -
      begin);
  const auto end = static_cast<int32_t>(
      std::partition(begin + middle + 1, begin + hi,
                     [&](const Entry& e) { return (alongX ? e.at.x == median.x : e.at.y == median.y); }) -
      begin);
  // The corners with the median's coordinate are entries_[start, end).
  if (start == lo) {
    return end;
  }
  if (end == hi) {
    return start;
  }
  return middle - start <= end - middle ? start : end;
}

void zm_CornerTree::buildLeaf(int32_t index, int32_t lo, int32_t hi) {
  Node& node = nodes_[static_cast<std::size_t>(index)];
  node.first = -1;
  node.filed = 0;
  if (node.onePlace && hi - lo > fanSize) {
    node.fan = static_cast<int32_t>(fans_.size());
    fans_.emplace_back(node.low);
  }
  for (int32_t k = hi - 1; k >= lo; --k) {
    const int32_t corner = entries_[static_cast<std::size_t>(k)].corner;
    leafOf_[static_cast<std::size_t>(corner)] = index;
    if (isFiled(corner)) {
      link(corner, node.first);
      addEdges(corner);
      ++node.filed;
    }
  }
}

void zm_CornerTree::link(int32_t corner, int32_t& first) {
  const auto k = static_cast<std::size_t>(corner);
  nextIn_[k] = first;
  prevIn_[k] = -1;
  if (first >= 0) {
    prevIn_[static_cast<std::size_t>(first)] = corner;
  }
  first = corner;
}

void zm_CornerTree::unlink(int32_t corner, int32_t& first) {
  const auto k = static_cast<std::size_t>(corner);
  const int32_t before = prevIn_[k], after = nextIn_[k];
  if (before >= 0) {
    nextIn_[static_cast<std::size_t>(before)] = after;
  } else {
    first = after;
  }
  if (after >= 0) {
    prevIn_[static_cast<std::size_t>(after)] = before;
  }
}

void zm_CornerTree::count(int32_t corner, int32_t change) {
  for (int32_t node = leafOf_[static_cast<std::size_t>(corner)]; node >= 0;
       node = nodes_[static_cast<std::size_t>(node)].parent) {
    nodes_[static_cast<std::size_t>(node)].filed += change;
  }
}

void zm_CornerTree::remove(int32_t corner) {
  isFiled_[static_cast<std::size_t>(corner)] = 0;
  --filed_;
  unlink(corner, nodes_[static_cast<std::size_t>(leafOf_[static_cast<std::size_t>(corner)])].first);
  count(corner, -1);
  dropEdges(corner);
}

// Only an edge whose far end changed is filed again: cutting an ear
// changes one edge of each neighbour.
void zm_CornerTree::moved(int32_t corner) {
  zm_CornerFan* fan = fanOf(corner);
  if (fan == nullptr) {
    return;
  }
  const auto k = static_cast<std::size_t>(corner);
  const int32_t now[2] = {(*prev_)[k], (*next_)[k]};
  for (std::size_t side = 0; side < 2; ++side) {
    if (edgeTo_[2 * k + side] != now[side]) {
      dropEdge(*fan, corner, side);
      edgeTo_[2 * k + side] = now[side];
      addEdge(*fan, corner, side);
    }
  }
}

zm_CornerFan* zm_CornerTree::fanOf(int32_t corner) {
  const int32_t fan = nodes_[static_cast<std::size_t>(leafOf_[static_cast<std::size_t>(corner)])].fan;
  return fan < 0 ? nullptr : &fans_[static_cast<std::size_t>(fan)];
}

// A corner's two edges are told apart in the fan by their side, so that
// both are kept when they run to one corner.
void zm_CornerTree::addEdge(zm_CornerFan& fan, int32_t corner, std::size_t side) {
  const int32_t to = edgeTo_[2 * static_cast<std::size_t>(corner) + side];
  fan.add(corner, 2 * to + static_cast<int32_t>(side), (*p_)[static_cast<std::size_t>(to)]);
}

void zm_CornerTree::dropEdge(zm_CornerFan& fan, int32_t corner, std::size_t side) {
  const int32_t to = edgeTo_[2 * static_cast<std::size_t>(corner) + side];
  fan.drop(corner, 2 * to + static_cast<int32_t>(side), (*p_)[static_cast<std::size_t>(to)]);
}

void zm_CornerTree::addEdges(int32_t corner) {
  zm_CornerFan* fan = fanOf(corner);
  if (fan == nullptr) {
    return;
  }
  const auto k = static_cast<std::size_t>(corner);
  edgeTo_[2 * k] = (*prev_)[k];
  edgeTo_[2 * k + 1] = (*next_)[k];
  addEdge(*fan, corner, 0);
  addEdge(*fan, corner, 1);
}

void zm_CornerTree::dropEdges(int32_t corner) {
  zm_CornerFan* fan = fanOf(corner);
  if (fan == nullptr) {
    return;
  }
  dropEdge(*fan, corner, 0);
  dropEdge(*fan, corner, 1);
}

// Whether the box may hold a point of the closed triangle: it meets the
// triangle's box, and for no side does even the box's corner furthest to
// its left lie right of it. The orientation is linear along each axis, so
// that corner follows from the signs of the side's differences.
// A box round the whole triangle meets it: the tree's upper nodes are
// passed without an orientation. A leaf is tested like any node: a long
// thin ear along a curve of reflex corners has many leaves in its box,
// and the few orientations spare a test of each corner in them.
bool zm_CornerTree::meets(const Node& node, const zm_PlanePoint t[3], const zm_PlanePoint& low,
                          const zm_PlanePoint& high) const {
  if (high.x < node.low.x || low.x > node.high.x || high.y < node.low.y || low.y > node.high.y) {
    return false;
  }
  if (node.low.x <= low.x && high.x <= node.high.x && node.low.y <= low.y && high.y <= node.high.y) {
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    const zm_PlanePoint& s = t[i];
    const zm_PlanePoint& e = t[(i + 1) % 3];
    const zm_PlanePoint furthest{e.y - s.y > 0.0 ? node.low.x : node.high.x,
                                 e.x - s.x > 0.0 ? node.high.y : node.low.y};
    if (zm_Orientation(s, e, furthest) < 0) {
      return false;
    }
  }
  return true;
}
