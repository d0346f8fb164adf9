// Random outlines, lattice and float, that touch themselves at corners,
// along edges, by slits, hairs and bridges, or meet at a crowded centre,
// each checked against a reference in rational arithmetic that shares no
// code or rule with the cutter (zm_IsWeaklySimple): the cutter must cut
// exactly the outlines that can be made simple by moving their corners and
// edges apart by an arbitrarily small amount (of non-zero area), into
// triangles checked exactly here (coverFault), and refuse the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_LoopRing_support.h"
#include "kernel/solid/zm_WeakSimplicity_support.h"

namespace {

using Q = mpq_class;
using QPoint = zm_RationalPoint;

bool same(const QPoint& a, const QPoint& b) { return a.x == b.x && a.y == b.y; }

int turn(const QPoint& a, const QPoint& b, const QPoint& c) {
  return sgn((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

Q twiceArea(const std::vector<QPoint>& c) {
  Q sum = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const QPoint &a = c[i], &b = c[(i + 1) % c.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

// Whether the insides of two triangles, each turned the outline's way
// (`way`), meet: unless a line through a side of one has the other wholly
// on its outer side, touching allowed.
bool insidesMeet(const QPoint s[3], const QPoint t[3], int way) {
  const auto separates = [way](const QPoint u[3], const QPoint v[3]) {
    for (int i = 0; i < 3; ++i) {
      bool outside = true;
      for (int j = 0; j < 3 && outside; ++j) outside = way * turn(u[i], u[(i + 1) % 3], v[j]) <= 0;
      if (outside) return true;
    }
    return false;
  };
  return !separates(s, t) && !separates(t, s);
}

// What is wrong with the triangles (indices into the corners) as a cut of
// the outline, or empty: n - 2 of them over three distinct corners, none
// turned against the outline, their edges with direction cancelling but
// for the outline's own, each once, and no two with area overlapping.
std::string coverFault(const std::vector<QPoint>& c, const std::vector<int32_t>& indices) {
  const auto n = static_cast<int32_t>(c.size());
  if (indices.size() != 3 * (c.size() - 2)) return std::to_string(indices.size() / 3) + " triangles";
  const int way = sgn(twiceArea(c));
  std::map<std::pair<int32_t, int32_t>, int> count;
  const auto add = [&count](int32_t a, int32_t b, int times) {
    a < b ? count[{a, b}] += times : count[{b, a}] -= times;
  };
  std::vector<std::size_t> withArea;
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    const int32_t i = indices[t], j = indices[t + 1], k = indices[t + 2];
    if (i == j || j == k || i == k || std::min({i, j, k}) < 0 || std::max({i, j, k}) >= n) {
      return "triangle " + std::to_string(t / 3) + " is not over three corners";
    }
    const int side = turn(c[i], c[j], c[k]);
    if (side * way < 0) return "triangle " + std::to_string(t / 3) + " is turned";
    if (side != 0) withArea.push_back(t);
    add(i, j, 1), add(j, k, 1), add(k, i, 1);
  }
  for (int32_t k = 0; k < n; ++k) add(k, (k + 1) % n, -1);
  for (const auto& [edge, times] : count) {
    if (times != 0) return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " left over";
  }
  for (std::size_t a = 0; a < withArea.size(); ++a) {
    for (std::size_t b = a + 1; b < withArea.size(); ++b) {
      const QPoint s[3] = {c[indices[withArea[a]]], c[indices[withArea[a] + 1]], c[indices[withArea[a] + 2]]};
      const QPoint t[3] = {c[indices[withArea[b]]], c[indices[withArea[b] + 1]], c[indices[withArea[b] + 2]]};
      if (insidesMeet(s, t, way)) return "triangles overlap";
    }
  }
  return "";
}

struct Draws {
  uint64_t state;
  int below(int n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
  }
};

using Outline = std::vector<std::pair<double, double>>;

// A walk on a small lattice that often goes back to where it was a step or
// a few steps before: hairs, slits, bridges and corners met again.
Outline latticeWalk(Draws& draw) {
  const int n = 4 + draw.below(7), side = 3 + draw.below(2);
  Outline p;
  while (static_cast<int>(p.size()) < n) {
    std::pair<double, double> q{draw.below(side), draw.below(side)};
    if (p.size() >= 2 && draw.below(3) == 0) q = p[p.size() - 2 - draw.below(std::min<int>(3, p.size() - 1))];
    if (p.empty() || q != p.back()) p.push_back(q);
  }
  return p;
}

// Triangular petals from the origin out to points of the lattice square of
// side 4 round it, visited in a random order, some sharing a side.
Outline petals(Draws& draw) {
  std::vector<std::pair<double, double>> ring;
  for (int k = -2; k < 2; ++k) ring.push_back({k, -2});
  for (int k = -2; k < 2; ++k) ring.push_back({2, k});
  for (int k = 2; k > -2; --k) ring.push_back({k, 2});
  for (int k = 2; k > -2; --k) ring.push_back({-2, k});
  const int count = 3 + draw.below(6);
  std::vector<int> starts;
  for (int k = 0; k < count; ++k) starts.push_back((k * 16) / count);
  for (std::size_t k = starts.size(); k > 1; --k) std::swap(starts[k - 1], starts[draw.below(static_cast<int>(k))]);
  Outline p;
  for (const int s : starts) {
    p.push_back({0, 0});
    p.push_back(ring[s]);
    p.push_back(ring[(s + 1 + draw.below(2)) % 16]);
  }
  return p;
}

// A point of the lattice square of side 6 round the origin.
std::pair<double, double> latticePointNearOrigin(Draws& draw) {
  return {draw.below(7) - 3, draw.below(7) - 3};
}

// The points in the order of their direction from the origin.
void sortByDirection(Outline& p) {
  const auto angle = [](const std::pair<double, double>& q) { return std::atan2(q.second, q.first); };
  std::sort(p.begin(), p.end(), [&](const auto& a, const auto& b) { return angle(a) < angle(b); });
}

// Corners of the lattice round the origin in the order of their direction
// from it, as in a star or a gear: often seen whole from one point, and
// then cut by that point. Some go round twice (every second corner, as in
// a pentagram), some are symmetric about the origin (the mean of the
// corners is then the origin exactly, and with the lattice that often lies
// on every diagonal left, where cutting by the point gets stuck).
Outline aroundAPoint(Draws& draw) {
  const int count = 3 + draw.below(6), kind = draw.below(4);
  Outline p;
  while (static_cast<int>(p.size()) < count) {
    const std::pair<double, double> q = latticePointNearOrigin(draw);
    if (q != std::pair<double, double>{0, 0} && std::find(p.begin(), p.end(), q) == p.end()) p.push_back(q);
    if (kind == 0 && std::find(p.begin(), p.end(), std::pair<double, double>{-q.first, -q.second}) == p.end()) {
      p.push_back({-q.first, -q.second});
    }
  }
  sortByDirection(p);
  if (kind == 1 && p.size() % 2 == 1) {
    Outline twice;
    for (std::size_t k = 0; k < p.size(); ++k) twice.push_back(p[(2 * k) % p.size()]);
    p = twice;
  }
  return p;
}

// Corners at random radii round a point near the origin, at directions
// in order but drawn from few values (so that two may share a ray), one
// corner sometimes pulled towards or past the centre: stars whose region
// of points seeing them whole is tiny, a sliver or gone.
Outline floatStar(Draws& draw) {
  const auto unit = [&draw] { return draw.below(1 << 20) / double(1 << 20); };
  const int count = 4 + draw.below(9), directions = count + draw.below(2 * count);
  const double cx = (unit() - 0.5) * 0.01, cy = (unit() - 0.5) * 0.01;
  // At least three directions: corners on two opposite rays only would
  // make a face as thin as the rounding of their sines, which has no normal.
  std::vector<int> at;
  const auto distinct = [&at] { return std::set<int>(at.begin(), at.end()).size(); };
  while (distinct() < 3) {
    at.clear();
    for (int k = 0; k < count; ++k) at.push_back(draw.below(directions));
  }
  std::sort(at.begin(), at.end());
  Outline p;
  for (const int a : at) {
    const double angle = 2.0 * M_PI * a / directions, r = 0.05 + unit();
    p.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  if (draw.below(3) == 0) {
    auto& q = p[static_cast<std::size_t>(draw.below(count))];
    const double pull = 0.5 + unit();
    q = {cx + (q.first - cx) * (1.0 - pull), cy + (q.second - cy) * (1.0 - pull)};
  }
  return p;
}

// Pockets from the origin, a corner the outline passes through again and
// again: lattice points round it in the order of their direction, split
// into runs, each run a pocket from the origin and back. Runs of one
// corner are hairs; corners sharing a ray make pockets that touch along
// it. Some have two pockets swapped or one turned back (which then cross
// or wind the wrong way).
Outline pocketsRoundACorner(Draws& draw) {
  const int count = 3 + draw.below(5), kind = draw.below(4);
  Outline corners;
  while (static_cast<int>(corners.size()) < count) {
    const std::pair<double, double> q = latticePointNearOrigin(draw);
    if (q != std::pair<double, double>{0, 0}) corners.push_back(q);
  }
  sortByDirection(corners);
  std::vector<Outline> pockets;
  for (const auto& q : corners) {
    if (pockets.empty() || draw.below(3) == 0) pockets.emplace_back();
    pockets.back().push_back(q);
  }
  const auto from = draw.below(static_cast<int>(pockets.size()));
  const auto to = draw.below(static_cast<int>(pockets.size()));
  if (kind == 1) std::swap(pockets[from], pockets[to]);
  if (kind == 2) std::reverse(pockets[from].begin(), pockets[from].end());
  Outline p;
  for (const Outline& pocket : pockets) {
    p.push_back({0, 0});
    p.insert(p.end(), pocket.begin(), pocket.end());
  }
  // Corners given twice in a row are one corner.
  p.erase(std::unique(p.begin(), p.end()), p.end());
  while (p.size() > 1 && p.back() == p.front()) p.pop_back();
  return p;
}

// The outline's corners as doubles in the plane z = 0, lattice or scaled
// by a factor that rounds, and the same as exact rationals.
struct Drawn {
  std::vector<zm_Vector> points;
  std::vector<QPoint> exact;
};

Drawn drawn(const Outline& outline, double scale) {
  Drawn d;
  for (const auto& [x, y] : outline) {
    d.points.push_back({x * scale, y * scale, 0});
    d.exact.push_back({Q(x * scale), Q(y * scale)});
  }
  return d;
}

bool wellFormed(const Drawn& d) {
  for (std::size_t k = 0; k < d.exact.size(); ++k) {
    if (same(d.exact[k], d.exact[(k + 1) % d.exact.size()])) return false;
  }
  return d.exact.size() >= 3 && twiceArea(d.exact) != 0;
}

std::string text(const Outline& outline, double scale) {
  std::string t = "scale " + std::to_string(scale) + ":";
  char corner[64];
  for (const auto& [x, y] : outline) {
    std::snprintf(corner, sizeof corner, " (%.17g,%.17g)", x, y);
    t += corner;
  }
  return t;
}

// Each outline (well formed) cut or refused as the reference says, and
// the triangles of each cut one checked; the first 20 faults reported.
struct Tally {
  int cut = 0, refused = 0, wrong = 0;
  void check(const Outline& outline, double scale) {
    const Drawn d = drawn(outline, scale);
    if (!wellFormed(d)) return;
    const bool expected = zm_IsWeaklySimple(d.exact);
    zm_DataBase store;
    zm_Loop* loop = zm_AddRing(store, d.points);
    zm_ReportCapture reports;
    const bool tessellated = loop->isTesselated();
    std::string fault;
    if (tessellated != expected) {
      fault = expected ? "refused, though it only touches itself" : "cut, though it crosses itself";
    } else if (tessellated) {
      fault = coverFault(d.exact, loop->getTessIndices());
    }
    if (!fault.empty() && ++wrong <= 20) ADD_FAILURE() << text(outline, scale) << ": " << fault;
    (tessellated ? cut : refused) += 1;
  }
};

TEST(LoopTessellationReference, CutsExactlyTheOutlinesThatOnlyTouchThemselves) {
  Draws draw{11};
  Tally tally;
  for (int round = 0; round < 2500; ++round) {
    const Outline outline = round % 4 == 3 ? petals(draw) : latticeWalk(draw);
    const double scale = round % 3 == 2 ? 0.1 : 1.0;
    tally.check(outline, scale);
  }
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_GT(tally.cut, 200);
  EXPECT_GT(tally.refused, 200);
}

// Outlines round a point (aroundAPoint, floatStar), pockets round a corner
// (pocketsRoundACorner), and a square with a dent in each side, whose
// last four corners leave the centre on both diagonals.
TEST(LoopTessellationReference, CutsOutlinesSeenWholeFromAPointLikeAnyOther) {
  Draws draw{29};
  std::vector<Outline> outlines{{{2, -2}, {1, 0}, {2, 2}, {0, 1}, {-2, 2}, {-1, 0}, {-2, -2}, {0, -1}}};
  for (int round = 0; round < 1500; ++round) outlines.push_back(aroundAPoint(draw));
  for (int round = 0; round < 600; ++round) outlines.push_back(floatStar(draw));
  for (int round = 0; round < 1500; ++round) outlines.push_back(pocketsRoundACorner(draw));
  Tally tally;
  for (std::size_t k = 0; k < outlines.size(); ++k) tally.check(outlines[k], k % 3 == 2 ? 0.1 : 1.0);
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_GT(tally.cut, 200);
  EXPECT_GT(tally.refused, 100);
}

}  // namespace
