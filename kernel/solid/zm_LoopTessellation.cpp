// Cutting a loop into triangles by ear clipping.
//
// The ring's corners are kept in a circular list. Walking it, a corner is an
// ear when it is convex, the diagonal between its neighbours (shortened a
// little at both ends) touches no remaining edge, and the diagonal runs into
// the polygon at the previous neighbour. An ear becomes a triangle and leaves
// the list; when a full round of the list finds no ear, the loop cannot be
// cut. Edges are looked up in a grid, so a diagonal is tested only against
// the edges near it.
#include <cmath>
#include <vector>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_EdgeGrid.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_LoopGeometry.h"
#include "kernel/solid/zm_Vertex.h"
#include "kernel/solid/zm_WalkGuard.h"

namespace {

constexpr double convexTolerance = 1e-8;
constexpr double diagonalShortening = 0.0001;

bool isFinite(const zm_Vector& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// The start vertices of the ring into the tessellation vertices; false for
// an open or broken ring, fewer than three corners or a corner at no finite
// place.
bool zm_Loop::collectCorners() {
  tess().vertices.clear();
  tess().indices.clear();
  if (oneH_ == nullptr) {
    return false;
  }
  zm_WalkGuard<zm_Half> guard(oneH_);
  const zm_Half* half = oneH_;
  do {
    const zm_Vertex* vertex = half->getV();
    if (vertex == nullptr || !isFinite(vertex->getPos())) {
      return false;
    }
    tess().vertices.push_back(half->getV());
    half = half->getNH();
    if (half == nullptr || (half != oneH_ && guard.isLost(half))) {
      return false;
    }
  } while (half != oneH_);
  return tess().vertices.size() >= 3;
}

void zm_Loop::failTessellation() {
  tess().vertices.clear();
  tess().indices.clear();
}

void zm_Loop::MakeTesselateData() {
  if (tessEnabled_ == 0) {
    return;
  }
  const zm_Vector* normalPtr = getNormal();
  if (normalPtr == nullptr || !collectCorners()) {
    failTessellation();
    return;
  }
  const zm_Vector normal = *normalPtr;
  const auto n = static_cast<int32_t>(tess().vertices.size());
  std::vector<zm_Vector> p;
  p.reserve(tess().vertices.size());
  for (const zm_Vertex* vertex : tess().vertices) {
    p.push_back(vertex->getPos());
  }
  std::vector<int32_t> next(tess().vertices.size());
  std::vector<int32_t> prev(tess().vertices.size());
  zm_EdgeGrid edges(p, normal);
  for (int32_t i = 0; i < n; ++i) {
    next[i] = (i + 1) % n;
    prev[i] = (i + n - 1) % n;
    edges.file(i, next[i], false);
  }
  const auto touchesAnEdge = [&](const zm_Vector& c, const zm_Vector& d) {
    return edges.anyNear(c, d, [&](int32_t start, int32_t end) {
      return edges.mayTouch(c, d, p[start], p[end]) && zm_SegmentsTouch(c, d, p[start], p[end]);
    });
  };

  int32_t remaining = n;
  int32_t current = 0;
  int32_t tries = 0;
  while (remaining > 3) {
    ++tries;
    const int32_t pv = prev[current];
    const int32_t nx = next[current];
    const int32_t ppv = prev[pv];
    const bool convex =
        ((p[current] - p[pv]) ^ (p[nx] - p[current])) * normal > convexTolerance;
    if (convex) {
      const zm_Vector along = p[nx] - p[pv];
      const zm_Vector c = p[pv] + diagonalShortening * along;
      const zm_Vector d = p[nx] - diagonalShortening * along;
      if (!touchesAnEdge(c, d) &&
          zm_DiagonalInCone(along, p[pv] - p[ppv], p[current] - p[pv], normal)) {
        tess().indices.insert(tess().indices.end(), {pv, current, nx});
        next[pv] = nx;
        prev[nx] = pv;
        edges.drop(current);
        edges.file(pv, nx, true);
        --remaining;
        tries = 0;
      }
    }
    if (tries >= remaining) {
      zm_ReportError("zm_Loop", "MakeTesselateData", 1, "Tesselate Error");
      tessEnabled_ = 0;
      failTessellation();
      return;
    }
    current = nx;
  }
  tess().indices.insert(tess().indices.end(), {prev[current], current, next[current]});
  tessValid_ = 1;
}

bool zm_Loop::isTesselated() {
  if (tessEnabled_ == 0) {
    return false;
  }
  if (tessValid_ == 0) {
    MakeTesselateData();
  }
  return tess_ != nullptr && !tess_->vertices.empty();
}
