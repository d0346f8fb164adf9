#include "kernel/solid/zm_LoopEars.h"

#include <algorithm>

#include "kernel/solid/zm_PassOrder.h"

namespace {

using Point = zm_PlanePoint;

int signOf(double value) { return (value > 0.0) - (value < 0.0); }

// Whether b lies on the segment from a to c and is neither end: on their
// line, and along each axis the two parts run the same way or not at all.
// A difference of doubles has the exact sign.
bool strictlyBetween(const Point& a, const Point& b, const Point& c) {
  if (zm_Orientation(a, b, c) != 0) {
    return false;
  }
  const int along[2] = {signOf(b.x - a.x) * signOf(c.x - b.x), signOf(b.y - a.y) * signOf(c.y - b.y)};
  return (along[0] > 0 || along[1] > 0) && along[0] >= 0 && along[1] >= 0;
}

// Whether q lies strictly inside the angle of a counter-clockwise triangle
// at its corner `at`, whose sides run on to `after` and back to `before`.
bool insideAngle(const Point& at, const Point& after, const Point& before, const Point& q) {
  return zm_Orientation(at, after, q) > 0 && zm_Orientation(before, at, q) > 0;
}

// Whether an edge of corner r, which lies at the triangle's corner `at`,
// runs into the triangle: its other end lies inside the angle there. An
// edge in any other direction leaves the triangle at once, and one along a
// side stays on it.
bool edgeEntersAt(const zm_EarRing& ring, int32_t r, const Point& at, const Point& after,
                  const Point& before) {
  return insideAngle(at, after, before, ring.p[ring.prev[r]]) ||
         insideAngle(at, after, before, ring.p[ring.next[r]]);
}

int32_t wrap(int32_t k, int32_t n) { return (k % n + n) % n; }

// Whether the filed corner r, at the triangle's corner x, lies inside the
// triangle once the passes are moved apart: an edge of r runs on along the
// side from x towards `toward`, an edge of the outline whose pass from x is
// `side`, and r's pass lies on the triangle's side of it (`inward`: 1 when
// the triangle lies left of the side seen from x, -1 when right).
bool liesInsideAlong(const zm_EarRing& ring, int32_t r, const Point& x, const Point& toward,
                     zm_PassWalker side, int inward) {
  const auto n = static_cast<int32_t>(ring.p.size());
  const zm_PassWalker own[2] = {{ring.prev[r], -1}, {ring.next[r], 1}};
  for (const zm_PassWalker& walker : own) {
    if (walker.next == wrap(r + walker.step, n) && zm_SameRay(x, ring.p[walker.next], toward) &&
        zm_PassSide(ring.p, x, side, walker) == inward) {
      return true;
    }
  }
  return false;
}

// Whether the counter-clockwise triangle of the ear (pv, current, nx), on
// its sides included, holds the filed corner r; at one of its corners, only
// when r's edges enter it there, or when r's pass runs on along a side that
// is an edge of the outline on the triangle's side of that edge's pass (a
// hair out of the polygon, bent where the ear would cut it off).
bool blocks(const zm_EarRing& ring, int32_t r, int32_t pv, int32_t current, int32_t nx) {
  const auto n = static_cast<int32_t>(ring.p.size());
  const Point& a = ring.p[pv];
  const Point& b = ring.p[current];
  const Point& c = ring.p[nx];
  const Point& q = ring.p[r];
  const bool edgeIn = wrap(pv + 1, n) == current, edgeOut = wrap(current + 1, n) == nx;
  if (q == a) {
    return edgeEntersAt(ring, r, a, b, c) || (edgeIn && liesInsideAlong(ring, r, a, b, {current, 1}, 1));
  }
  if (q == b) {
    return edgeEntersAt(ring, r, b, c, a) || (edgeIn && liesInsideAlong(ring, r, b, a, {pv, -1}, -1)) ||
           (edgeOut && liesInsideAlong(ring, r, b, c, {nx, 1}, 1));
  }
  if (q == c) {
    return edgeEntersAt(ring, r, c, a, b) || (edgeOut && liesInsideAlong(ring, r, c, b, {current, -1}, -1));
  }
  return zm_Orientation(a, b, q) >= 0 && zm_Orientation(b, c, q) >= 0 &&
         zm_Orientation(c, a, q) >= 0;
}

// Whether segment ab has a point inside the counter-clockwise triangle t
// (not on its sides). Two convex figures share no inside point exactly when
// a line through a side of one has them on its two sides (touching allowed):
// so the segment misses the triangle when it lies right of a side's line or
// on it, or when the triangle lies on one side of the segment's line.
bool entersTriangle(const Point& a, const Point& b, const Point t[3]) {
  for (int i = 0; i < 3; ++i) {
    const Point& s = t[i];
    const Point& e = t[(i + 1) % 3];
    if (zm_Orientation(s, e, a) <= 0 && zm_Orientation(s, e, b) <= 0) {
      return false;
    }
  }
  if (a == b) {
    return true;  // a point left of every side's line
  }
  int left = 0, right = 0;
  for (int i = 0; i < 3; ++i) {
    const int side = zm_Orientation(a, b, t[i]);
    left += side > 0 ? 1 : 0;
    right += side < 0 ? 1 : 0;
  }
  return left > 0 && right > 0;
}

// Whether the polygon's inside at corner `at` (whose outline comes from
// `before` and goes on to `after`) reaches out along the ray towards q:
// whether that ray lies in the closed angle swept counter-clockwise from
// the edge out to the edge in. A fold's angle holds nothing (a fold is a
// spike out of the polygon, as the turning number counts it), and neither
// does a corner with an edge without length, where the angle is unknown.
bool opensTowards(const Point& before, const Point& at, const Point& after, const Point& q) {
  const int turn = zm_Orientation(before, at, after);
  if (turn > 0) {
    return zm_Orientation(at, after, q) >= 0 && zm_Orientation(at, q, before) >= 0;
  }
  if (turn < 0) {
    return !(zm_Orientation(at, before, q) > 0 && zm_Orientation(at, q, after) > 0);
  }
  return strictlyBetween(before, at, after) && zm_Orientation(at, after, q) >= 0;
}

// Whether the diagonal of an ear at a convex corner leaves both its ends
// into the polygon. Where the outline touches itself, a triangle that holds
// no corner may still lie outside: between two spikes from one point.
bool diagonalInside(const zm_EarRing& ring, int32_t pv, int32_t nx) {
  const Point& a = ring.p[pv];
  const Point& c = ring.p[nx];
  return opensTowards(ring.p[ring.prev[pv]], a, ring.p[ring.next[pv]], c) &&
         opensTowards(ring.p[ring.prev[nx]], c, ring.p[ring.next[nx]], a);
}

// Whether direction d lies in the lower half of the turn, at an angle in
// [pi, 2 pi) from the x axis.
bool lowerHalf(double dx, double dy) { return dy < 0.0 || (dy == 0.0 && dx < 0.0); }

}  // namespace

// Counts the times the direction passes the x axis's: a turn of less than a
// half turn passes it exactly when it goes from the lower half of the
// directions to the upper one (counter-clockwise) or back (clockwise). The
// halves follow from the signs of exact differences, the turn's way from an
// exact orientation, so the count is exact. A fold turns by half a turn,
// counter-clockwise at the tip of a hair out of the polygon, clockwise at
// the end of a slit into it (zm_FoldTurn). Each fold whose way its passes
// do not tell is counted counter-clockwise; turned clockwise, it would
// lower the count by one.
bool zm_TurnsRoundOnce(const zm_EarRing& ring, int& untold) {
  int turns = 0;
  untold = 0;
  const auto n = static_cast<int32_t>(ring.p.size());
  for (int32_t corner = 0; corner < n; ++corner) {
    const Point& a = ring.p[ring.prev[corner]];
    const Point& b = ring.p[corner];
    const Point& c = ring.p[ring.next[corner]];
    const bool inLower = lowerHalf(b.x - a.x, b.y - a.y);
    const bool outLower = lowerHalf(c.x - b.x, c.y - b.y);
    if (inLower == outLower) {
      continue;
    }
    int turn = zm_Orientation(a, b, c);
    if (turn == 0 && !(b == a) && !(c == b)) {
      turn = zm_FoldTurn(ring.p, corner);  // a half turn
      untold += turn == 0 ? 1 : 0;
      turn = turn == 0 ? 1 : turn;
    }
    if (turn > 0 && inLower) {
      ++turns;
    } else if (turn < 0 && !inLower) {
      --turns;
    }
  }
  return turns - untold <= 1 && 1 <= turns;
}

int zm_CornerTurn(const zm_EarRing& ring, int32_t corner) {
  return zm_Orientation(ring.p[ring.prev[corner]], ring.p[corner], ring.p[ring.next[corner]]);
}

bool zm_IsReflexLike(const zm_EarRing& ring, int32_t corner) {
  const Point& a = ring.p[ring.prev[corner]];
  const Point& b = ring.p[corner];
  const Point& c = ring.p[ring.next[corner]];
  const int turn = zm_Orientation(a, b, c);
  return turn < 0 || (turn == 0 && !strictlyBetween(a, b, c));
}

// Why reflex corners are enough: of the corners in a convex corner's
// triangle, the one nearest the corner (measured across the diagonal) has
// both its edges running away from it, with the polygon's inside towards
// the corner, so it turns right. Straight corners can only lie on the
// diagonal itself as part of a straight run, whose ends turn right too,
// unless the run starts at the diagonal's end: tested first.
bool zm_IsEar(const zm_EarRing& ring, int32_t current) {
  const int32_t pv = ring.prev[current];
  const int32_t nx = ring.next[current];
  const Point& a = ring.p[pv];
  const Point& b = ring.p[current];
  const Point& c = ring.p[nx];
  // The outline running on from a diagonal's end straight along it: the
  // corners there are straight, not in the tree, and would be left on the
  // new edge, bounding nothing.
  // A fold: its triangle has no area, so cutting it off is always right,
  // and the new edge lies on the old ones.
  if (zm_IsFold(a, b, c)) {
    return true;
  }
  if (zm_Orientation(a, b, c) <= 0 || strictlyBetween(a, ring.p[ring.prev[pv]], c) ||
      strictlyBetween(a, ring.p[ring.next[nx]], c) || !diagonalInside(ring, pv, nx)) {
    return false;
  }
  const Point low{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})};
  const Point high{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})};
  const int32_t near = ring.reflex.holds(pv) ? pv : ring.reflex.holds(nx) ? nx : current;
  return !ring.reflex.anyIn(a, b, c, near, [&](int32_t r) {
    const Point& q = ring.p[r];
    if (r == pv || r == current || r == nx || q.x < low.x || q.x > high.x || q.y < low.y ||
        q.y > high.y) {
      return false;
    }
    return blocks(ring, r, pv, current, nx);
  });
}

bool zm_IsEmptyEar(const zm_EarRing& ring, zm_EdgeTree& edges, int32_t current) {
  const int32_t pv = ring.prev[current];
  const int32_t nx = ring.next[current];
  if (zm_CornerTurn(ring, current) <= 0 || !diagonalInside(ring, pv, nx)) {
    return false;
  }
  const Point triangle[3] = {ring.p[pv], ring.p[current], ring.p[nx]};
  return !edges.anyNear(triangle[0], triangle[1], triangle[2], [&](int32_t start, int32_t end) {
    return start != pv && start != current && entersTriangle(ring.p[start], ring.p[end], triangle);
  });
}
