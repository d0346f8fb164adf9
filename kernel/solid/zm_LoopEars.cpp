#include "kernel/solid/zm_LoopEars.h"

#include <cmath>

#include "kernel/solid/zm_LoopGeometry.h"

namespace {

// Convex corners turn by more than this sine.
constexpr double convexTolerance = 1e-8;
// The fraction of a diagonal cut off at each end before the touch test.
constexpr double diagonalShortening = 0.0001;
// Below this sine, in units of the face's box, two directions count as the
// same, or a point as on a line: a few hundred times what rounding leaves.
constexpr double sameDirection = 1e-12;

bool isConvex(const zm_EarRing& ring, int32_t corner) {
  return zm_CornerTurn(ring, corner) > convexTolerance;
}

// Whether the edge from a shared end runs along the diagonal from that end:
// the only way an edge that meets the diagonal at one of its ends can touch
// it anywhere else. Judged by the directions from the shared end rather
// than at the diagonal's shortened ends, which on a finely divided curve lie
// so close to the neighbouring edges that the direction test counts them as
// on those edges; and only within rounding, as an edge at any angle to the
// diagonal leaves it at the shared end. (With the touch test's tolerance,
// the last ears of a long thin part, whose diagonal and neighbouring edge
// part at a ten-thousandth of a radian, were never cut.)
bool runsAlong(const zm_Vector& shared, const zm_Vector& otherEnd, const zm_Vector& diagonalEnd) {
  const zm_Vector edge = otherEnd - shared;
  const zm_Vector diagonal = diagonalEnd - shared;
  const double lengths = edge.length() * diagonal.length();
  if (!(lengths > 0.0)) {
    return true;
  }
  return edge * diagonal > 0.0 && (edge ^ diagonal).length() <= sameDirection * lengths;
}

// Which side of the line from a to b the point lies on, seen along the
// normal: 1 left, -1 right, 0 on the line within rounding.
int side(const zm_Vector& a, const zm_Vector& b, const zm_Vector& p, const zm_Vector& normal) {
  const zm_Vector along = b - a;
  const zm_Vector to = p - a;
  const double turn = (along ^ to) * normal;
  if (std::fabs(turn) <= sameDirection * along.length() * to.length()) {
    return 0;
  }
  return turn > 0.0 ? 1 : -1;
}

// Whether segment ab has a point inside the triangle t0 t1 t2, which runs
// counter-clockwise about the normal; points on its sides do not count.
// The two are apart when a side's line or the segment's line has them on
// its two sides, touching at most.
bool entersTriangle(const zm_Vector& a, const zm_Vector& b, const zm_Vector (&t)[3],
                    const zm_Vector& normal) {
  for (int k = 0; k < 3; ++k) {
    const zm_Vector& from = t[k];
    const zm_Vector& to = t[(k + 1) % 3];
    if (side(from, to, a, normal) <= 0 && side(from, to, b, normal) <= 0) {
      return false;
    }
  }
  if ((b - a).lengthSquared() == 0.0) {
    return true;  // a point inside every side
  }
  int left = 0;
  int right = 0;
  for (const zm_Vector& corner : t) {
    const int s = side(a, b, corner, normal);
    left += s > 0 ? 1 : 0;
    right += s < 0 ? 1 : 0;
  }
  return left > 0 && right > 0;
}

}  // namespace

double zm_CornerTurn(const zm_EarRing& ring, int32_t corner) {
  const zm_Vector in = ring.p[corner] - ring.p[ring.prev[corner]];
  const zm_Vector out = ring.p[ring.next[corner]] - ring.p[corner];
  const double lengths = in.length() * out.length();
  return lengths > 0.0 ? ((in ^ out) * ring.normal) / lengths : 0.0;
}

// The corner's own two edges meet the diagonal only at its ends when the
// corner is convex, and the edges on either side of them share an end with
// it: they are tested by direction (runsAlong); every other edge by the
// touch test of the diagonal shortened at both ends. The diagonal must run
// into the polygon at both neighbours: in a simple polygon the one implies
// the other, but where an outline touches itself, an edge leaving the next
// neighbour can enter the triangle without meeting the diagonal.
bool zm_IsEar(const zm_EarRing& ring, int32_t current) {
  if (!isConvex(ring, current)) {
    return false;
  }
  const std::vector<zm_Vector>& p = ring.p;
  const int32_t pv = ring.prev[current];
  const int32_t nx = ring.next[current];
  const int32_t ppv = ring.prev[pv];
  const zm_Vector along = p[nx] - p[pv];
  const zm_Vector c = p[pv] + diagonalShortening * along;
  const zm_Vector d = p[nx] - diagonalShortening * along;
  zm_EdgeTree& edges = ring.edges;
  const bool blocked = edges.anyNear(c, d, pv, [&](int32_t start, int32_t end) {
    if (start == pv || start == current) {
      return false;
    }
    if (start == ppv) {
      return runsAlong(p[pv], p[ppv], p[nx]);
    }
    if (start == nx) {
      return runsAlong(p[nx], p[end], p[pv]);
    }
    return edges.mayTouch(c, d, p[start], p[end]) && zm_SegmentsTouch(c, d, p[start], p[end]);
  });
  const int32_t nnx = ring.next[nx];
  return !blocked && zm_DiagonalInCone(along, p[pv] - p[ppv], p[current] - p[pv], ring.normal) &&
         zm_DiagonalInCone(-along, p[nx] - p[current], p[nnx] - p[nx], ring.normal);
}

// A convex corner's triangle lies inside the polygon when no edge enters
// it: the polygon's inside is on its left at the corner, and the outline
// nowhere crosses into the triangle to bound it. The corner's own two edges
// are its sides.
bool zm_IsEmptyEar(const zm_EarRing& ring, int32_t current) {
  if (!isConvex(ring, current)) {
    return false;
  }
  const std::vector<zm_Vector>& p = ring.p;
  const int32_t pv = ring.prev[current];
  const int32_t nx = ring.next[current];
  const zm_Vector triangle[3] = {p[pv], p[current], p[nx]};
  return !ring.edges.anyNear(p[pv], p[current], p[nx], [&](int32_t start, int32_t end) {
    return start != pv && start != current &&
           entersTriangle(p[start], p[end], triangle, ring.normal);
  });
}
