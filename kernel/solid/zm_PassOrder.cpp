#include "kernel/solid/zm_PassOrder.h"

#include <utility>

namespace {

using Point = zm_PlanePoint;

int signOf(double value) { return (value > 0.0) - (value < 0.0); }

int32_t wrap(int32_t k, int32_t n) { return (k % n + n) % n; }

// Of two points on one ray from x, whether q comes first.
bool nearer(const Point& x, const Point& q, const Point& r) {
  const int along = signOf(q.x - x.x);
  if (along != 0) return along > 0 ? q.x < r.x : q.x > r.x;
  return signOf(q.y - x.y) > 0 ? q.y < r.y : q.y > r.y;
}

// Where direction o lies turning counter-clockwise from the direction back
// to `back`: 0 within the first half turn, 1 straight on, 2 beyond it.
int halfFrom(const Point& x, const Point& back, const Point& o) {
  const int side = zm_Orientation(x, back, o);
  return side > 0 ? 0 : side == 0 ? 1 : 2;
}

// Whether direction v turns further counter-clockwise from the way back than
// u does: the pass that leaves along it goes off further to the left.
bool furtherLeft(const Point& x, const Point& back, const Point& u, const Point& v) {
  const int hu = halfFrom(x, back, u), hv = halfFrom(x, back, v);
  return hu != hv ? hv > hu : zm_Orientation(x, u, v) > 0;
}

// The walker standing at x turned round: it heads for the corner it last
// left, or, standing on that corner, the one before it.
zm_PassWalker turnedRound(const std::vector<Point>& p, const Point& x, zm_PassWalker w) {
  const auto n = static_cast<int32_t>(p.size());
  const int32_t behind = wrap(w.next - w.step, n);
  return {p[behind] == x ? wrap(behind - w.step, n) : behind, -w.step};
}

}  // namespace

// On one line with x, and each coordinate's difference of one sign (exact
// for doubles).
bool zm_SameRay(const zm_PlanePoint& x, const zm_PlanePoint& u, const zm_PlanePoint& v) {
  return zm_Orientation(x, u, v) == 0 && signOf(u.x - x.x) == signOf(v.x - x.x) &&
         signOf(u.y - x.y) == signOf(v.y - x.y);
}

// The walkers go on together, each time to the nearer of the corners they
// head for, while they head one way. Where they part, the one leaving
// further to the left lay on the left. Where one folds back and the other
// goes on, the folded pass lies, with its way back, wholly on one side of
// the other: the answer is that of its way back against the other's way
// there, which are followed on, turned round, with the sides swapped. Two
// that fold back at one place may lie one inside the other or side by side:
// that is not told. Each
// round moves a walker on by a corner; rounds beyond twice the corners mean
// the walkers are going round the same loop.
int zm_PassSide(const std::vector<zm_PlanePoint>& p, const zm_PlanePoint& at, zm_PassWalker a,
                zm_PassWalker b, zm_PassSideMemo* memo) {
  const auto n = static_cast<int32_t>(p.size());
  std::vector<std::pair<uint64_t, int>> visited;  // each pair of walkers and the sign there
  const auto answer = [&](int side) {
    if (memo != nullptr) {
      for (const auto& [key, sign] : visited) memo->sides[key] = static_cast<int8_t>(side * sign);
    }
    return side;
  };
  Point x = at;
  int sign = 1;
  for (int32_t round = 0; round < 2 * n + 4; ++round) {
    if (memo != nullptr) {
      const uint64_t key = (uint64_t(uint32_t(a.next)) << 33) | (uint64_t(a.step > 0) << 32) |
                           (uint64_t(uint32_t(b.next)) << 1) | uint64_t(b.step > 0);
      const auto known = memo->sides.find(key);
      if (known != memo->sides.end()) return answer(sign * known->second);
      visited.push_back({key, sign});
    }
    if (a.next == b.next && a.step == b.step) return answer(0);
    const Point back = x;
    const Point& ha = p[a.next];
    const Point& hb = p[b.next];
    const bool aArrives = ha == hb || nearer(x, ha, hb);
    const bool bArrives = ha == hb || !aArrives;
    x = aArrives ? ha : hb;
    if (aArrives) a.next = wrap(a.next + a.step, n);
    if (bArrives) b.next = wrap(b.next + b.step, n);
    const Point& oa = p[a.next];
    const Point& ob = p[b.next];
    const bool aFolds = zm_SameRay(x, oa, back), bFolds = zm_SameRay(x, ob, back);
    if (aFolds && bFolds) return answer(0);
    if (zm_SameRay(x, oa, ob)) continue;
    if (!aFolds && !bFolds) return answer(sign * (furtherLeft(x, back, oa, ob) ? 1 : -1));
    if (aFolds) {
      b = turnedRound(p, x, b);
    } else {
      a = turnedRound(p, x, a);
    }
    sign = -sign;
  }
  return answer(0);
}

int zm_FoldTurn(const std::vector<zm_PlanePoint>& p, int32_t corner) {
  const auto n = static_cast<int32_t>(p.size());
  const int side = zm_PassSide(p, p[corner], {wrap(corner - 1, n), -1}, {wrap(corner + 1, n), 1});
  return -side;
}
