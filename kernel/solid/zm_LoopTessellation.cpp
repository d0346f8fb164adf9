// Cutting a loop into triangles by ear clipping.
//
// The ring's corners are kept in a circular list, in the units of the
// face's box (zm_UnitBox), so that every tolerance means the same at any
// size, and with a corner given twice in a row taken once: the edge between
// the two has no length and bounds nothing. Walking the list, a corner that
// passes the cautious ear test (zm_IsEar) becomes a triangle and leaves the
// list, and the walk goes on past its neighbour. When a full round of the
// list finds no such ear, the exact test (zm_IsEmptyEar) picks one, and
// failing that the flattest corner is cut off when it turns by no more than
// a convex corner must: a triangle without area, where the outline runs
// straight on or folds back on itself. Only when neither is found is the
// loop not cut: it is not a simple polygon. Edges are looked up in a tree of
// boxes, so a diagonal is tested only against the edges near it.
//
// So a simple polygon of n corners (after those given twice in a row) gets
// n - 2 triangles, and so does an outline that touches itself or runs to a
// hole and back along a bridge; some of the triangles then have no area.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_EdgeTree.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_HugePageVector.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_LoopEars.h"
#include "kernel/solid/zm_LoopGeometry.h"
#include "kernel/solid/zm_Vertex.h"
#include "kernel/solid/zm_WalkGuard.h"

namespace {

// The sine up to which a corner is flat enough to be cut off without an
// ear: the turn that a convex corner must exceed.
constexpr double flatCorner = 1e-8;

bool isFinite(const zm_Vector& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool sameCorner(const zm_Vector& a, const zm_Vector& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The working memory of a tessellation, kept per thread from loop to loop:
// made afresh for each loop, the larger arrays would come from the system
// every time (the allocator maps blocks above its threshold, 128 kB at
// first, directly) and pay a page fault per 4 kB touched, which costs about
// as much as the cutting itself. Every array is written before it is read.
struct Scratch {
  std::vector<zm_Vector> p;
  std::vector<int32_t> ringIndex;  // of each corner, into the tessellation vertices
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

// The corners of the ring in the units of its box, without the second of
// two at one place in a row; false when fewer than three are left.
bool takeCorners(Scratch& work, const std::vector<zm_Vertex*>& ring) {
  zm_UnitBox box;
  for (const zm_Vertex* vertex : ring) {
    box.include(vertex->getPos());
  }
  box.close();
  if (!box.hasExtent()) {
    return false;
  }
  std::vector<zm_Vector>& p = work.p;
  p.clear();
  work.ringIndex.clear();
  zm_ReserveWithHugePages(p, ring.size());
  zm_ReserveWithHugePages(work.ringIndex, ring.size());
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const zm_Vector position = box.toUnit(ring[k]->getPos());
    if (p.empty() || !sameCorner(position, p.back())) {
      p.push_back(position);
      work.ringIndex.push_back(static_cast<int32_t>(k));
    }
  }
  while (p.size() > 1 && sameCorner(p.back(), p.front())) {
    p.pop_back();
    work.ringIndex.pop_back();
  }
  return p.size() >= 3;
}

// Cuts the polygon of the scratch's corners into triangles, appended to the
// given indices as indices into the ring.
class EarCutter {
 public:
  EarCutter(Scratch& work, const zm_Vector& normal, std::vector<int32_t>& triangles)
      : work_(work),
        normal_(normal),
        triangles_(triangles),
        ring_{work.p, work.prev, work.next, normal_, work.edges} {}

  // False when a full round finds no corner to cut.
  bool run();

 private:
  void start();
  void cut(int32_t corner);
  bool cutWhenStuck();
  void planNextRound(bool& fullRound);

  Scratch& work_;
  const zm_Vector normal_;
  std::vector<int32_t>& triangles_;
  const zm_EarRing ring_;
  int32_t remaining_ = 0;
  int32_t current_ = 0;
};

void EarCutter::start() {
  const std::size_t size = work_.p.size();
  const auto n = static_cast<int32_t>(size);
  for (std::vector<int32_t>* array : {&work_.next, &work_.prev, &work_.round}) {
    zm_ReserveWithHugePages(*array, size);
    array->resize(size);
  }
  for (int32_t i = 0; i < n; ++i) {
    work_.next[i] = (i + 1) % n;
    work_.prev[i] = (i + n - 1) % n;
    work_.round[i] = i;
  }
  work_.edges.reset(work_.p, normal_);
  work_.edges.fileAll(work_.next);
  work_.waiting.clear();
  work_.isWaiting.assign(size, 0);
  work_.isCut.assign(size, 0);
  remaining_ = n;
  current_ = 0;
}

// Rounds over the corners. The first and every full round walk the whole
// list; after an ear the next round tests again only the ear's two
// neighbours, the corners whose own ear changed. A corner next to an ear
// cut in this round waits for the next round, so that no two ears in a
// row share a corner: ear after ear from one corner would fan out with
// ever longer diagonals across the polygon, while these stay short (each
// round halves a finely divided curve). When no corner waits, a full
// round follows; a full round without an ear leaves it to cutWhenStuck.
bool EarCutter::run() {
  start();
  bool fullRound = true;
  while (remaining_ > 3) {
    bool anyEar = false;
    for (const int32_t corner : work_.round) {
      if (remaining_ == 3) {
        break;
      }
      if (work_.isCut[corner] == 0 && work_.isWaiting[corner] == 0 && zm_IsEar(ring_, corner)) {
        cut(corner);
        anyEar = true;
      }
    }
    if (remaining_ == 3) {
      break;
    }
    if (fullRound && !anyEar && !cutWhenStuck()) {
      return false;
    }
    planNextRound(fullRound);
  }
  const int32_t last[3] = {work_.prev[current_], current_, work_.next[current_]};
  for (const int32_t corner : last) {
    triangles_.push_back(work_.ringIndex[corner]);
  }
  return true;
}

void EarCutter::planNextRound(bool& fullRound) {
  std::vector<int32_t>& round = work_.round;
  round.clear();
  fullRound = work_.waiting.empty();
  if (fullRound) {
    int32_t corner = current_;
    do {
      round.push_back(corner);
      corner = work_.next[corner];
    } while (corner != current_);
  }
  for (const int32_t corner : work_.waiting) {
    work_.isWaiting[corner] = 0;
    round.push_back(corner);
  }
  work_.waiting.clear();
}

void EarCutter::cut(int32_t corner) {
  const int32_t pv = work_.prev[corner];
  const int32_t nx = work_.next[corner];
  for (const int32_t k : {pv, corner, nx}) {
    triangles_.push_back(work_.ringIndex[k]);
  }
  work_.next[pv] = nx;
  work_.prev[nx] = pv;
  work_.edges.drop(corner);
  work_.edges.file(pv, nx);
  work_.isCut[corner] = 1;
  --remaining_;
  current_ = nx;
  for (const int32_t neighbour : {pv, nx}) {
    if (work_.isWaiting[neighbour] == 0) {
      work_.isWaiting[neighbour] = 1;
      work_.waiting.push_back(neighbour);
    }
  }
}

// No corner passed the cautious test in a full round: the first corner that
// passes the exact one is cut, or else the flattest corner when it is flat
// enough. Each costs a walk of the list, which well-shaped polygons never
// need.
bool EarCutter::cutWhenStuck() {
  int32_t corner = current_;
  do {
    if (zm_IsEmptyEar(ring_, corner)) {
      cut(corner);
      return true;
    }
    corner = work_.next[corner];
  } while (corner != current_);
  int32_t flattest = -1;
  double least = flatCorner;
  do {
    const double turn = std::fabs(zm_CornerTurn(ring_, corner));
    if (turn <= least) {
      least = turn;
      flattest = corner;
    }
    corner = work_.next[corner];
  } while (corner != current_);
  if (flattest < 0) {
    return false;
  }
  cut(flattest);
  return true;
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
  if (getTessEnabled() == 0) {
    return;
  }
  const zm_Vector* normal = getNormal();
  if (normal == nullptr || !collectCorners()) {
    failTessellation();
    return;
  }
  ScratchLease lease(tess().vertices.size());
  Scratch& work = lease.get();
  if (!takeCorners(work, tess().vertices)) {
    failTessellation();
    return;
  }
  EarCutter cutter(work, *normal, tess().indices);
  if (!cutter.run()) {
    zm_ReportError("zm_Loop", "MakeTesselateData", 1, "Tesselate Error");
    setTessEnabled(0);
    failTessellation();
    return;
  }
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
