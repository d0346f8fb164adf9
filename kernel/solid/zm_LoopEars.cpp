#include "kernel/solid/zm_LoopEars.h"

#include <algorithm>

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

// Whether the counter-clockwise triangle abc, on its sides included, holds
// the filed corner r; at one of its corners, only when r's edges enter it.
bool blocks(const zm_EarRing& ring, int32_t r, const Point& a, const Point& b, const Point& c) {
  const Point& q = ring.p[r];
  if (q == a) return edgeEntersAt(ring, r, a, b, c);
  if (q == b) return edgeEntersAt(ring, r, b, c, a);
  if (q == c) return edgeEntersAt(ring, r, c, a, b);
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
// exact orientation, so the count is exact.
int zm_TurningNumber(const zm_EarRing& ring) {
  int turns = 0;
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
    const int turn = zm_Orientation(a, b, c);
    const bool folds = turn == 0 && !(b == a) && !(c == b);
    if ((turn > 0 || folds) && inLower) {
      ++turns;
    } else if (turn < 0 && !inLower) {
      --turns;
    }
  }
  return turns;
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
  // corners there are straight, not in the grid, and would be left on the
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
  return !ring.reflex.anyIn(low, high, [&](int32_t r) {
    const Point& q = ring.p[r];
    if (r == pv || r == current || r == nx || q.x < low.x || q.x > high.x || q.y < low.y ||
        q.y > high.y) {
      return false;
    }
    return blocks(ring, r, a, b, c);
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
