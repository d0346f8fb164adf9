// Cutting a loop into triangles by ear clipping.
//
// The ring's corners are kept in a circular list. Walking it, a corner is an
// ear when it is convex, the diagonal between its neighbours (shortened a
// little at both ends) touches no remaining edge, and the diagonal runs into
// the polygon at the previous neighbour. An ear becomes a triangle and leaves
// the list, and the walk goes on past its neighbour; when a full round of
// the list finds no ear, the loop cannot be cut. Edges are looked up in a
// tree of boxes, so a diagonal is tested only against the edges near it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_EdgeTree.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_HugePageVector.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_LoopGeometry.h"
#include "kernel/solid/zm_Vertex.h"
#include "kernel/solid/zm_WalkGuard.h"

namespace {

constexpr double convexTolerance = 1e-8;
constexpr double diagonalShortening = 0.0001;
constexpr double parallelCosine = 0.99999999;

bool isFinite(const zm_Vector& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Whether the edge from a shared end runs along the diagonal from that end:
// the only way an edge that meets the diagonal at one of its ends can touch
// it anywhere else. Judged by the directions from the shared end rather
// than at the diagonal's shortened ends, which on a finely divided curve lie
// so close to the neighbouring edges that the direction test counts them as
// on those edges.
bool runsAlong(const zm_Vector& shared, const zm_Vector& otherEnd, const zm_Vector& diagonalEnd) {
  zm_Vector edge = otherEnd - shared;
  zm_Vector diagonal = diagonalEnd - shared;
  if (!edge.normalize() || !diagonal.normalize()) {
    return true;
  }
  return edge * diagonal > parallelCosine;
}

// An ear: a convex corner whose diagonal between its neighbours touches no
// edge and runs into the polygon at the previous neighbour. The corner's
// own two edges meet the diagonal only at its ends when the corner is
// convex, and the edges on either side of them share an end with it: they
// are tested by direction (runsAlong); every other edge by the touch test
// of the diagonal shortened at both ends. Convexity is judged against the
// lengths of the two edges, so that the test means the same at any scale
// and for any number of corners.
bool isEar(const std::vector<zm_Vector>& p, const std::vector<int32_t>& prev,
           const std::vector<int32_t>& next, int32_t current, const zm_Vector& normal,
           zm_EdgeTree& edges) {
  const int32_t pv = prev[current];
  const int32_t nx = next[current];
  const int32_t ppv = prev[pv];
  const zm_Vector in = p[current] - p[pv];
  const zm_Vector out = p[nx] - p[current];
  if (!((in ^ out) * normal > convexTolerance * in.length() * out.length())) {
    return false;
  }
  const zm_Vector along = p[nx] - p[pv];
  const zm_Vector c = p[pv] + diagonalShortening * along;
  const zm_Vector d = p[nx] - diagonalShortening * along;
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
  return !blocked && zm_DiagonalInCone(along, p[pv] - p[ppv], in, normal);
}

// The working memory of a tessellation, kept per thread from loop to loop:
// made afresh for each loop, the larger arrays would come from the system
// every time (the allocator maps blocks above its threshold, 128 kB at
// first, directly) and pay a page fault per 4 kB touched, which costs about
// as much as the cutting itself. Every array is written before it is read.
struct Scratch {
  std::vector<zm_Vector> p;
  std::vector<int32_t> next;
  std::vector<int32_t> prev;
  std::vector<int32_t> round;
  std::vector<int32_t> waiting;
  std::vector<char> isWaiting;
  std::vector<char> isCut;
  zm_EdgeTree edges;
};

// Up to this many corners the scratch is at most a few MB, which a thread
// keeps for good.
constexpr std::size_t keptCorners = 1 << 15;
// A larger scratch is kept as well, for the next large loop, until the
// thread has cut this many loops in a row that needed less than an eighth
// of it: then it goes back to the system.
constexpr int smallLoopsBeforeRelease = 64;

thread_local Scratch scratch;
thread_local std::size_t scratchCorners = 0;  // the largest loop since the last release
thread_local int smallLoopsInARow = 0;

// Lends the thread's scratch to one loop, and gives a large scratch back
// once it has long been too large.
class ScratchLease {
 public:
  explicit ScratchLease(std::size_t corners) : corners_(corners) {
    scratchCorners = std::max(scratchCorners, corners);
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  ~ScratchLease() {
    if (scratchCorners <= keptCorners || 8 * corners_ >= scratchCorners) {
      smallLoopsInARow = 0;
      return;
    }
    if (++smallLoopsInARow >= smallLoopsBeforeRelease) {
      scratch = Scratch();
      scratchCorners = corners_;
      smallLoopsInARow = 0;
    }
  }
  Scratch& get() { return scratch; }

 private:
  std::size_t corners_;
};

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
  if (getTessEnabled() == 0) {
    return;
  }
  const zm_Vector* normalPtr = getNormal();
  if (normalPtr == nullptr || !collectCorners()) {
    failTessellation();
    return;
  }
  const zm_Vector normal = *normalPtr;
  const auto n = static_cast<int32_t>(tess().vertices.size());
  ScratchLease lease(tess().vertices.size());
  Scratch& work = lease.get();
  std::vector<zm_Vector>& p = work.p;
  p.clear();
  zm_ReserveWithHugePages(p, tess().vertices.size());
  for (const zm_Vertex* vertex : tess().vertices) {
    p.push_back(vertex->getPos());
  }
  std::vector<int32_t>& next = work.next;
  std::vector<int32_t>& prev = work.prev;
  for (std::vector<int32_t>* array : {&next, &prev, &work.round}) {
    zm_ReserveWithHugePages(*array, tess().vertices.size());
  }
  next.resize(tess().vertices.size());
  prev.resize(tess().vertices.size());
  for (int32_t i = 0; i < n; ++i) {
    next[i] = (i + 1) % n;
    prev[i] = (i + n - 1) % n;
  }
  zm_EdgeTree& edges = work.edges;
  edges.reset(p, normal);
  edges.fileAll(next);

  // Rounds over the corners. The first and every full round walk the whole
  // list; after an ear the next round tests again only the ear's two
  // neighbours, the corners whose own ear changed. A corner next to an ear
  // cut in this round waits for the next round, so that no two ears in a
  // row share a corner: ear after ear from one corner would fan out with
  // ever longer diagonals across the polygon, while these stay short (each
  // round halves a finely divided curve). When no corner waits, a full
  // round follows; a full round without an ear means the loop cannot be cut.
  int32_t remaining = n;
  int32_t current = 0;
  std::vector<int32_t>& round = work.round;
  round.resize(tess().vertices.size());
  for (int32_t i = 0; i < n; ++i) {
    round[i] = i;
  }
  std::vector<int32_t>& waiting = work.waiting;
  waiting.clear();
  std::vector<char>& isWaiting = work.isWaiting;
  std::vector<char>& isCut = work.isCut;
  isWaiting.assign(tess().vertices.size(), 0);
  isCut.assign(tess().vertices.size(), 0);
  bool fullRound = true;
  while (remaining > 3) {
    bool anyEar = false;
    for (const int32_t corner : round) {
      if (remaining == 3) {
        break;
      }
      if (isCut[corner] != 0 || isWaiting[corner] != 0 || !isEar(p, prev, next, corner, normal, edges)) {
        continue;
      }
      const int32_t pv = prev[corner];
      const int32_t nx = next[corner];
      tess().indices.insert(tess().indices.end(), {pv, corner, nx});
      next[pv] = nx;
      prev[nx] = pv;
      edges.drop(corner);
      edges.file(pv, nx);
      isCut[corner] = 1;
      --remaining;
      anyEar = true;
      current = nx;
      for (const int32_t neighbour : {pv, nx}) {
        if (isWaiting[neighbour] == 0) {
          isWaiting[neighbour] = 1;
          waiting.push_back(neighbour);
        }
      }
    }
    if (remaining == 3) {
      break;
    }
    if (fullRound && !anyEar) {
      zm_ReportError("zm_Loop", "MakeTesselateData", 1, "Tesselate Error");
      setTessEnabled(0);
      failTessellation();
      return;
    }
    round.clear();
    fullRound = waiting.empty();
    if (fullRound) {
      int32_t corner = current;
      do {
        round.push_back(corner);
        corner = next[corner];
      } while (corner != current);
    }
    for (const int32_t corner : waiting) {
      isWaiting[corner] = 0;
      round.push_back(corner);
    }
    waiting.clear();
  }
  tess().indices.insert(tess().indices.end(), {prev[current], current, next[current]});
  setFlag(kTessValid, true);
}

bool zm_Loop::isTesselated() {
  if (getTessEnabled() == 0) {
    return false;
  }
  if (!hasFlag(kTessValid)) {
    MakeTesselateData();
  }
  return tess_ != nullptr && !tess_->vertices.empty();
}
