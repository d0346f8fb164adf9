#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kernel/solid/exact/zm_PlaneOrientation.h"

// Where an outline runs along itself (a hair out of the polygon, a slit
// into it, a bridge to a hole and back), its passes along the shared run lie
// on one another. Moved apart by an arbitrarily small amount, as a polygon
// that only touches itself can be, they take an order across the run that
// is the same all along it, and that shows where the passes part: the one
// that leaves to the left lay on the left. These answer that order from the
// corners exactly, by following both passes until they part.
//
// A walker stands at a point of the outline and goes on along it, one way
// round the ring: `next` is the corner it heads for (an index into the
// outline's corners, no two in a row at one place), `step` +1 to follow the
// ring, -1 to go back along it.
struct zm_PassWalker {
  int32_t next;
  int32_t step;
};

// Whether u and v lie on one ray from x, neither at x.
bool zm_SameRay(const zm_PlanePoint& x, const zm_PlanePoint& u, const zm_PlanePoint& v);

// The answers of zm_PassSide for one outline, kept for every pair of
// walkers it went through: along a run shared by two passes, each place
// asks again what the walk from the last one found, at no cost.
struct zm_PassSideMemo {
  std::unordered_map<uint64_t, int8_t> sides;
};

// Pre: both walkers stand at `at` and head in one direction. Which side of
// the pass of `a` that of `b` lies on, seen heading that way: 1 left, -1
// right, 0 when following them does not tell (they never part, or both
// fold back at one place, or the outline crosses itself so that no order
// holds).
int zm_PassSide(const std::vector<zm_PlanePoint>& p, const zm_PlanePoint& at, zm_PassWalker a,
                zm_PassWalker b, zm_PassSideMemo* memo = nullptr);

// Pre: the outline folds back at `corner` (zm_IsFold, edges of length).
// 1 when the fold is the tip of a hair out of the polygon, whose inside lies
// between its two passes (a half turn counter-clockwise, the polygon running
// counter-clockwise round its inside); -1 for the end of a slit into it
// (a half turn clockwise); 0 when the passes do not tell.
int zm_FoldTurn(const std::vector<zm_PlanePoint>& p, int32_t corner);
