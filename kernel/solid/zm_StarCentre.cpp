#include "kernel/solid/zm_StarCentre.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

using Point = zm_PlanePoint;
using HalfPlane = zm_StarScratch::HalfPlane;

// Edges whose directions differ by less than this (as sines) are taken for
// parallel by the linear programs; their answers are only candidates.
constexpr double parallel = 1e-13;

// The half-planes left of the edges, in coordinates about the middle of the
// outline's box (so that far from the origin no precision is lost), with
// unit normals; false for an edge too short or too long for doubles.
bool leftSides(const std::vector<Point>& p, const Point& middle, std::vector<HalfPlane>& h) {
  const std::size_t n = p.size();
  h.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const Point& a = p[k];
    const Point& b = p[k + 1 == n ? 0 : k + 1];
    const double nx = b.y - a.y, ny = a.x - b.x, length = std::hypot(nx, ny);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    const double ux = nx / length, uy = ny / length;
    h[k] = {ux, uy, ux * (a.x - middle.x) + uy * (a.y - middle.y)};
  }
  return true;
}

// Seidel's randomised linear program in the plane: the point of the box
// |x| <= half.x, |y| <= half.y and every half-plane, taken in their order,
// that lies furthest along (ox, oy). Each half-plane that the point so far
// lies outside of moves it onto that half-plane's line, to the best point
// of the line within those before; in a random order that happens about
// log n times, so the whole costs about linear time. `budget` bounds the
// half-planes looked at, against an unlucky order. False when the region
// is empty (or seems so in doubles) or the budget runs out.
bool furthest(const std::vector<HalfPlane>& h, const Point& half, double ox, double oy,
              std::size_t budget, Point& at) {
  const HalfPlane box[4] = {{1, 0, half.x}, {-1, 0, half.x}, {0, 1, half.y}, {0, -1, half.y}};
  at = {ox > 0 ? half.x : -half.x, oy > 0 ? half.y : -half.y};
  for (std::size_t k = 0; k < h.size(); ++k) {
    const HalfPlane& line = h[k];
    if (line.nx * at.x + line.ny * at.y <= line.d) continue;
    if (k > budget) return false;
    budget -= k;
    // Along the line: point0 + t * (dx, dy), t within [low, high].
    const double dx = -line.ny, dy = line.nx;
    const Point point0{line.nx * line.d, line.ny * line.d};
    double low = -HUGE_VAL, high = HUGE_VAL;
    const auto bound = [&](const HalfPlane& other) {
      const double s = other.nx * dx + other.ny * dy;
      const double r = other.d - (other.nx * point0.x + other.ny * point0.y);
      if (s > parallel) {
        high = std::min(high, r / s);
      } else if (s < -parallel) {
        low = std::max(low, r / s);
      } else if (r < 0.0) {
        low = HUGE_VAL;  // parallel and wholly outside
      }
    };
    for (const HalfPlane& side : box) bound(side);
    for (std::size_t j = 0; j < k && low <= high; ++j) bound(h[j]);
    if (!(low <= high)) return false;
    const double t = ox * dx + oy * dy > 0.0 ? high : low;
    at = {point0.x + t * dx, point0.y + t * dy};
  }
  return true;
}

// A point inside the region left of every edge: the mean of its furthest
// points three ways, a third of a turn apart (not along the axes, where
// the box's sides would tie).
bool insideEveryLeftSide(const std::vector<Point>& p, zm_StarScratch& scratch, Point& centre) {
  Point low = p[0], high = p[0];
  for (const Point& q : p) {
    low = {std::min(low.x, q.x), std::min(low.y, q.y)};
    high = {std::max(high.x, q.x), std::max(high.y, q.y)};
  }
  const Point middle{low.x + (high.x - low.x) / 2, low.y + (high.y - low.y) / 2};
  // A box twice the outline's, so that every scale is alike.
  const Point half{high.x - low.x, high.y - low.y};
  if (!(half.x > 0.0 && half.y > 0.0 && std::isfinite(half.x) && std::isfinite(half.y))) return false;
  std::vector<HalfPlane>& h = scratch.halfPlanes;
  if (!leftSides(p, middle, h)) return false;
  // A fixed shuffle, so that a loop is cut alike every time.
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  for (std::size_t k = h.size(); k > 1; --k) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    std::swap(h[k - 1], h[(state >> 33) % k]);
  }
  const std::size_t budget = 8 * h.size() + 1024;  // about 2n in a random order
  Point sum{0, 0};
  for (int way = 0; way < 3; ++way) {
    const double angle = 0.3 + way * (2.0 * M_PI / 3.0);
    Point at;
    if (!furthest(h, half, std::cos(angle), std::sin(angle), budget, at)) return false;
    sum = {sum.x + at.x, sum.y + at.y};
  }
  centre = {middle.x + sum.x / 3, middle.y + sum.y / 3};
  return true;
}

}  // namespace

namespace {

// Which half of the turn the direction from `from` to q lies in: 0 for
// angles in [0, pi) from the x axis, 1 for [pi, 2 pi). A difference of
// doubles has the exact sign.
int halfTurn(const Point& from, const Point& q) {
  const double dy = q.y - from.y;
  return dy > 0.0 || (dy == 0.0 && q.x > from.x) ? 0 : 1;
}

// Whether the direction from `from` to b lies at a smaller angle from the
// x axis than that to a: going on from a to b counter-clockwise then
// passes the axis.
bool passesAxis(const Point& from, const Point& a, const Point& b) {
  const int ha = halfTurn(from, a), hb = halfTurn(from, b);
  return hb < ha || (hb == ha && zm_Orientation(from, a, b) < 0);
}

// The outline's corner nearest to q: where the region seen from q shrinks
// to a point, it is often a corner the outline passes through again and
// again (the centre of a flower of petals).
Point nearestCorner(const std::vector<zm_PlanePoint>& points, const Point& q) {
  Point best = points[0];
  double bestDistance = HUGE_VAL;
  for (const Point& c : points) {
    const double dx = c.x - q.x, dy = c.y - q.y, distance = dx * dx + dy * dy;
    if (distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

// The direction from the point to the outline, followed corner by corner
// with the corners at the point left out, only ever turns counter-clockwise:
// along each edge strictly (the edge turns round the point), and at a
// visit of the point by any amount short of a whole turn, from the ray it
// came in by to the one it leaves by. The times it passes the x axis's
// direction then count how often it goes round; once, the turns tile the
// directions round the point: the pockets between visits lie in wedges of
// their own, in order, and each is fanned from the point.
bool zm_SeesWholeOutline(const std::vector<zm_PlanePoint>& points, const zm_PlanePoint& point) {
  const std::size_t n = points.size();
  if (n < 3 || !std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  std::size_t start = 0;
  while (start < n && points[start] == point) ++start;
  if (start == n) return false;
  std::size_t rounds = 0;
  const Point* last = &points[start];  // the last corner not at the point
  bool visiting = false;                // the outline is at the point since then
  for (std::size_t step = 1; step <= n; ++step) {
    const Point& q = points[(start + step) % n];
    if (q == point) {
      if (visiting) return false;  // two visits in a row: an edge without length
      visiting = true;
      continue;
    }
    if (!visiting && zm_Orientation(point, *last, q) <= 0) return false;
    if (passesAxis(point, *last, q) && ++rounds > 1) return false;
    last = &q;
    visiting = false;
  }
  return rounds == 1;
}

bool zm_FindStarCentre(const std::vector<zm_PlanePoint>& points, zm_StarScratch& scratch,
                       zm_PlanePoint& centre) {
  if (points.size() < 3) return false;
  Point sum{0, 0};
  for (const Point& q : points) sum = {sum.x + q.x, sum.y + q.y};
  const double n = static_cast<double>(points.size());
  const Point mean{sum.x / n, sum.y / n};
  Point inside;
  for (const Point& candidate : {mean, nearestCorner(points, mean)}) {
    if (zm_SeesWholeOutline(points, candidate)) {
      centre = candidate;
      return true;
    }
  }
  if (!insideEveryLeftSide(points, scratch, inside)) return false;
  for (const Point& candidate : {inside, nearestCorner(points, inside)}) {
    if (zm_SeesWholeOutline(points, candidate)) {
      centre = candidate;
      return true;
    }
  }
  return false;
}
