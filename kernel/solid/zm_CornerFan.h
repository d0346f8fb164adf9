#pragma once

#include <cstdint>
#include <climits>
#include <set>

#include "kernel/solid/exact/zm_PlaneOrientation.h"

// The edges that leave one place where many corners of an outline lie (the
// centre that every petal of a flower passes through), ordered by their
// direction round that place. An ear with a corner at such a place is
// blocked there only by a corner whose edge runs into the ear's angle or
// along one of its sides; the fan finds those among all the corners there
// at a cost that grows with their logarithm, not their number. Directions
// are compared by exact orientations, so the order is the true one.
class zm_CornerFan {
 public:
  explicit zm_CornerFan(const zm_PlanePoint& at) : at_(at), edges_(Order{at}) {}

  const zm_PlanePoint& at() const { return at_; }

  // An edge of `corner` (which lies at the place) to the point `far`, told
  // from the corner's other edge by `tag`. An edge without length has no
  // direction and is not added.
  void add(int32_t corner, int32_t tag, const zm_PlanePoint& far);
  // Pre: that edge was added with this tag and far point.
  void drop(int32_t corner, int32_t tag, const zm_PlanePoint& far);

  // Calls visit(corner) for each edge whose direction lies in the closed
  // angle swept counter-clockwise from the direction towards `from` to the
  // one towards `to` (both not at the place), until visit returns true;
  // returns whether one did. A corner may be visited once per edge.
  template <class Visit>
  bool anyWithin(const zm_PlanePoint& from, const zm_PlanePoint& to, Visit visit) const;

 private:
  struct Edge {
    zm_PlanePoint far;
    int32_t corner;
    int32_t tag;
  };
  // By direction from the place (from the positive x axis round), then by
  // corner and tag, so that edges along one ray are all kept.
  struct Order {
    zm_PlanePoint at;
    bool operator()(const Edge& a, const Edge& b) const;
    // -1, 0 or 1 as the direction to u comes before, with or after that to v.
    int compareDirections(const zm_PlanePoint& u, const zm_PlanePoint& v) const;
  };
  using Edges = std::set<Edge, Order>;

  // From `it` on to the last edge towards `to`, or to the end without one.
  template <class Visit>
  bool anyFrom(typename Edges::const_iterator it, const zm_PlanePoint* to, Visit& visit) const;

  zm_PlanePoint at_;
  Edges edges_;
};

template <class Visit>
bool zm_CornerFan::anyFrom(typename Edges::const_iterator it, const zm_PlanePoint* to,
                           Visit& visit) const {
  for (; it != edges_.end() && (to == nullptr || Order{at_}.compareDirections(it->far, *to) <= 0);
       ++it) {
    if (visit(it->corner)) {
      return true;
    }
  }
  return false;
}

template <class Visit>
bool zm_CornerFan::anyWithin(const zm_PlanePoint& from, const zm_PlanePoint& to, Visit visit) const {
  const Edge first{from, INT32_MIN, INT32_MIN};
  const auto start = edges_.lower_bound(first);
  if (Order{at_}.compareDirections(from, to) <= 0) {
    return anyFrom(start, &to, visit);
  }
  // The angle passes the positive x axis: its part up to the axis, then
  // the part from the axis on.
  return anyFrom(start, nullptr, visit) || anyFrom(edges_.begin(), &to, visit);
}
