// Cutting a loop into triangles by ear clipping, in the loop's own plane.
//
// The ring's corners are projected along the axis the loop's normal is most
// along (zm_PlaneFrame), seen from the normal's side, where a simple outline
// runs counter-clockwise (the normal agrees with the ring's area vector);
// the projected coordinates are the corners' own, not rounded. Every decision from then on is an exact orientation of
// the projected points (zm_Orientation), so a face is cut alike whether it is
// flat or bent a little, thin or broad, small or huge. A corner given twice
// in a row, in the plane, is taken once: the edge between the two has no
// length and bounds nothing.
//
// The corners are kept in a circular list. Walking it, a convex corner whose
// triangle with its neighbours holds no reflex corner (zm_IsEar, over a tree
// of the reflex corners, which searches only near the triangle itself) becomes
// a triangle and leaves the list, and the walk goes on past its neighbour;
// so does a corner where the outline folds back, a triangle without area,
// so that an outline running back along itself is eaten from its tip
// without ever leaving the cutter stuck.
// When one point sees the whole outline (zm_StarCentre: a star, a gear,
// petals round a centre the outline passes through), the outline only
// touches itself without a sweep, the tree is not built, and a convex
// corner is an ear when its diagonal leaves that point strictly on its
// left or it lies next to the point: a test that costs the same for every
// corner, however the others crowd. Should a full round find none (the
// point on every diagonal left), the tree of the reflex corners left
// takes over.
// When a full round of the list finds no such ear, the exact test by the
// remaining edges (zm_IsEmptyEar) picks one, and failing that a corner where
// the outline runs straight on or folds back on itself is cut off: a
// triangle without area. Only when neither is found, or when two edges cross
// (zm_OutlineCrossesItself), is the loop not cut: it is not a simple polygon
// in its plane.
//
// So a simple polygon of n corners (after those given twice in a row) gets
// n - 2 triangles, none turned against the normal and none overlapping
// another, and so does an outline that touches itself or runs to a hole and
// back along a bridge; some of the triangles then have no area.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_CornerTree.h"
#include "kernel/solid/zm_EdgeTree.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_HugePageVector.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_LoopEars.h"
#include "kernel/solid/zm_LoopGeometry.h"
#include "kernel/solid/zm_OutlineCrossing.h"
#include "kernel/solid/zm_StarCentre.h"
#include "kernel/solid/zm_TriangleOverlap.h"
#include "kernel/solid/zm_Vertex.h"
#include "kernel/solid/zm_WalkGuard.h"
#include "kernel/solid/exact/zm_PlaneOrientation.h"

namespace {

bool isFinite(const zm_Vector& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The working memory of a tessellation, kept per thread from loop to loop:
// made afresh for each loop, the larger arrays would come from the system
// every time (the allocator maps blocks above its threshold, 128 kB at
// first, directly) and pay a page fault per 4 kB touched, which costs about
// as much as the cutting itself. Every array is written before it is read.
struct Scratch {
  std::vector<zm_PlanePoint> p;    // the corners in the plane
  std::vector<int32_t> ringIndex;  // of each corner, into the tessellation vertices
  std::vector<int32_t> next;
  std::vector<int32_t> prev;
  std::vector<int32_t> round;
  std::vector<int32_t> waiting;
  std::vector<char> isWaiting;
  std::vector<char> isCut;
  zm_CornerTree reflex;
  std::vector<int32_t> reflexAtStart;
  std::vector<int32_t> cuts;  // the triangles cut, as indices into p
  std::vector<int32_t> ends;  // of the edges when the tree is built
  zm_EdgeTree edges;          // built only when the tree finds no ear
  zm_CrossingScratch crossing;
  zm_StarScratch star;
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

// The corners of the ring in its plane, without the second of two at one
// place in a row; false when fewer than three are left.
bool takeCorners(Scratch& work, const std::vector<zm_Vertex*>& ring, const zm_Vector& normal) {
  const zm_PlaneFrame frame(normal);
  std::vector<zm_PlanePoint>& p = work.p;
  p.clear();
  work.ringIndex.clear();
  zm_ReserveWithHugePages(p, ring.size());
  zm_ReserveWithHugePages(work.ringIndex, ring.size());
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const zm_PlanePoint point = frame.project(ring[k]->getPos());
    if (p.empty() || !(point == p.back())) {
      p.push_back(point);
      work.ringIndex.push_back(static_cast<int32_t>(k));
    }
  }
  while (p.size() > 1 && p.back() == p.front()) {
    p.pop_back();
    work.ringIndex.pop_back();
  }
  return p.size() >= 3;
}

// Cuts the polygon of the scratch's corners into triangles, appended to the
// given indices as indices into the ring.
class EarCutter {
 public:
  EarCutter(Scratch& work, std::vector<int32_t>& triangles)
      : work_(work), triangles_(triangles), ring_{work.p, work.prev, work.next, work.reflex} {}

  // False when a full round finds no corner to cut.
  bool run();

 private:
  void start();
  void findReflexCorners();
  void fileReflexCorners();
  bool isEar(int32_t corner) const;
  void leaveStarMode();
  void refile(int32_t corner);
  void cut(int32_t corner);
  bool cutWhenStuck();
  void buildEdges();
  void planNextRound(bool& fullRound);

  Scratch& work_;
  std::vector<int32_t>& triangles_;
  const zm_EarRing ring_;
  int32_t remaining_ = 0;
  int32_t current_ = 0;
  bool edgesBuilt_ = false;
  int untoldFolds_ = 0;
  bool starMode_ = false;  // cutting round a point that sees the whole outline
  zm_PlanePoint centre_{0.0, 0.0};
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
  work_.waiting.clear();
  work_.cuts.clear();
  work_.isWaiting.assign(size, 0);
  work_.isCut.assign(size, 0);
  remaining_ = n;
  current_ = 0;
  findReflexCorners();
  edgesBuilt_ = false;
}

void EarCutter::findReflexCorners() {
  std::vector<int32_t>& reflex = work_.reflexAtStart;
  reflex.clear();
  int32_t corner = current_;
  do {
    if (zm_IsReflexLike(ring_, corner)) {
      reflex.push_back(corner);
    }
    corner = work_.next[corner];
  } while (corner != current_);
}

// The tree is built over the corners found reflex-like.
void EarCutter::fileReflexCorners() {
  work_.reflex.reset(work_.p, work_.prev, work_.next, work_.reflexAtStart);
}

// Round a point that sees the whole outline, an ear is a convex corner
// whose diagonal leaves the point strictly on its left, or whose neighbour
// is the point (in a pocket of an outline through it), or a corner where
// the outline folds back (zm_StarCentre.h).
bool EarCutter::isEar(int32_t corner) const {
  if (!starMode_) {
    return zm_IsEar(ring_, corner);
  }
  const zm_PlanePoint& before = work_.p[work_.prev[corner]];
  const zm_PlanePoint& after = work_.p[work_.next[corner]];
  const zm_PlanePoint& at = work_.p[corner];
  const int turn = zm_Orientation(before, at, after);
  if (turn == 0) {
    return zm_IsFold(before, at, after);
  }
  return turn > 0 && (before == centre_ || after == centre_ || zm_Orientation(before, after, centre_) > 0);
}

// A full round found no ear by the point (every diagonal of a convex corner
// passes through it or beyond): what is left is still a simple polygon, and
// the tree of its reflex corners takes over.
void EarCutter::leaveStarMode() {
  starMode_ = false;
  findReflexCorners();
  fileReflexCorners();
}

// A corner whose neighbours changed: in the tree when it is reflex-like now.
// Cutting an ear only narrows the angles at its neighbours, so in a simple
// polygon a corner only ever leaves the tree.
void EarCutter::refile(int32_t corner) {
  const bool reflex = zm_IsReflexLike(ring_, corner);
  if (reflex != work_.reflex.isFiled(corner)) {
    reflex ? work_.reflex.file(corner) : work_.reflex.remove(corner);
  } else if (reflex) {
    work_.reflex.moved(corner);
  }
}

// Rounds over the corners. The first and every full round walk the whole
// list; after an ear the next round tests again only the ear's two
// neighbours, the corners whose own ear changed. A corner next to an ear
// cut in this round waits for the next round, so that no two ears in a
// row share a corner: ear after ear from one corner would fan out with
// ever longer diagonals across the polygon, while these stay short (each
// round halves a finely divided curve). When no corner waits, a full
// round follows; a full round without an ear leaves it to cutWhenStuck.
// False for an outline that is not a simple polygon in its plane.
bool EarCutter::run() {
  start();
  // The normal's way follows the ring's area vector, summed in rounded
  // arithmetic: for a sliver whose area is at the rounding's scale it may
  // be the wrong way. The exact area of the corners as projected decides,
  // and an outline round a clockwise area is cut in the mirror.
  if (zm_AreaSign(work_.p) < 0) {
    for (zm_PlanePoint& q : work_.p) {
      std::swap(q.x, q.y);
    }
    start();
  }
  // An outline that winds round more than once (a pentagram, whose corners
  // are all convex) crosses itself: it has no ears to find. One that turns
  // round once but crosses itself would have ears, which the tree, knowing
  // only the reflex corners, would cut into overlapping triangles. One that
  // turns round once with no reflex-like corner (none turns right or folds
  // back) is a convex polygon: it cannot cross itself, and the sweep, the
  // costliest step on a large one, is left out.
  // An outline seen whole from one point is simple, which that point tells
  // in linear time, and its ears are told by that point alone.
  if (!zm_TurnsRoundOnce(ring_, untoldFolds_)) {
    return false;
  }
  const bool convex = work_.reflexAtStart.empty();
  starMode_ = !convex && zm_FindStarCentre(work_.p, work_.star, centre_);
  if (starMode_) {
    work_.reflexAtStart.clear();
  }
  fileReflexCorners();
  if (!convex && !starMode_ && zm_OutlineCrossesItself(work_.p, work_.crossing)) {
    return false;
  }
  bool fullRound = true;
  while (remaining_ > 3) {
    bool anyEar = false;
    for (const int32_t corner : work_.round) {
      if (remaining_ == 3) {
        break;
      }
      if (work_.isCut[corner] == 0 && work_.isWaiting[corner] == 0 && isEar(corner)) {
        cut(corner);
        anyEar = true;
      }
    }
    if (remaining_ == 3) {
      break;
    }
    if (fullRound && !anyEar && starMode_) {
      leaveStarMode();
    } else if (fullRound && !anyEar && !cutWhenStuck()) {
      return false;
    }
    planNextRound(fullRound);
  }
  const int32_t last[3] = {work_.prev[current_], current_, work_.next[current_]};
  if (zm_Orientation(work_.p[last[0]], work_.p[last[1]], work_.p[last[2]]) < 0) {
    return false;
  }
  for (const int32_t corner : last) {
    triangles_.push_back(work_.ringIndex[corner]);
    work_.cuts.push_back(corner);
  }
  return untoldFolds_ == 0 || !zm_TrianglesOverlap(work_.p, work_.cuts);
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
    work_.cuts.push_back(k);
  }
  work_.next[pv] = nx;
  work_.prev[nx] = pv;
  if (work_.reflex.isFiled(corner)) {
    work_.reflex.remove(corner);
  }
  if (!starMode_) {
    refile(pv);
    refile(nx);
  }
  if (edgesBuilt_) {
    work_.edges.drop(corner);
    work_.edges.file(pv, nx);
  }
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

// No corner passed the tree's test in a full round: the first corner that
// passes the exact one is cut, or else the first that turns by nothing.
// Each costs a walk of the list, which simple polygons never need.
bool EarCutter::cutWhenStuck() {
  if (!edgesBuilt_) {
    buildEdges();
  }
  int32_t corner = current_;
  do {
    if (zm_IsEmptyEar(ring_, work_.edges, corner)) {
      cut(corner);
      return true;
    }
    corner = work_.next[corner];
  } while (corner != current_);
  do {
    if (zm_CornerTurn(ring_, corner) == 0) {
      cut(corner);
      return true;
    }
    corner = work_.next[corner];
  } while (corner != current_);
  return false;
}

// The tree of the edges still in the polygon, kept up to date from now on.
void EarCutter::buildEdges() {
  const std::size_t size = work_.p.size();
  work_.ends.resize(size);
  for (std::size_t k = 0; k < size; ++k) {
    work_.ends[k] = work_.isCut[k] != 0 ? -1 : work_.next[k];
  }
  work_.edges.reset(work_.p);
  work_.edges.fileAll(work_.ends);
  edgesBuilt_ = true;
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
  if (!takeCorners(work, tess().vertices, *normal)) {
    failTessellation();
    return;
  }
  EarCutter cutter(work, tess().indices);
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
