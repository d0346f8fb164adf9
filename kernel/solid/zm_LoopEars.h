#pragma once

#include <cstdint>
#include <vector>

#include "kernel/solid/exact/zm_PlaneOrientation.h"
#include "kernel/solid/zm_CornerTree.h"
#include "kernel/solid/zm_EdgeTree.h"

// The tests by which a loop's tessellation picks the corners it cuts off
// as triangles: ears. Every one is decided in the loop's plane by exact
// orientations, so none depends on a tolerance, the polygon's size or how
// thin or finely divided it is.

// The polygon left to cut: its corners in its plane, counter-clockwise
// round its inside, the circular list of those still in it and the tree of
// its reflex corners (those zm_IsReflexLike names).
struct zm_EarRing {
  const std::vector<zm_PlanePoint>& p;
  const std::vector<int32_t>& prev;
  const std::vector<int32_t>& next;
  const zm_CornerTree& reflex;
};

// How the corner turns: 1 left (convex), -1 right (reflex), 0 straight on,
// back on itself or at an edge without length.
int zm_CornerTurn(const zm_EarRing& ring, int32_t corner);

// Whether the outline's direction can turn round once counter-clockwise
// along the list, as it does for a simple polygon running counter-clockwise
// and for one that only touches itself (a pentagram turns round twice). A
// corner where the outline folds back on itself is a half turn, its way
// told by the order of its two passes (zm_FoldTurn); where they do not tell,
// either way is allowed, and they are counted in `untold`. Pre: the list is
// the whole outline, none cut yet.
bool zm_TurnsRoundOnce(const zm_EarRing& ring, int& untold);

// Every corner but a convex one and one where the outline runs straight on:
// the corners an ear test must look for.
bool zm_IsReflexLike(const zm_EarRing& ring, int32_t corner);

// An ear by the tree: a convex corner whose triangle with its neighbours
// holds no filed corner, on its sides included, whose diagonal the outline
// does not run on along from either end and leaves both its ends into the
// polygon; or a corner where the outline folds back on itself or meets an
// edge without length, whose triangle has no area. A filed corner at one of the
// triangle's own corners (where an outline touches itself, or runs to a hole
// and back along a bridge) counts only when one of its edges runs into the
// triangle's angle there. In a simple polygon the tree finds every ear there
// is; where the outline touches itself it may refuse one.
bool zm_IsEar(const zm_EarRing& ring, int32_t corner);

// An ear by the edges, for when the tree finds none: a convex corner whose
// diagonal leaves both its ends into the polygon and whose triangle no
// remaining edge (in the tree, over the ring's corners) runs
// into. Edges that only touch its sides or corners are allowed, as where an
// outline touches itself.
bool zm_IsEmptyEar(const zm_EarRing& ring, zm_EdgeTree& edges, int32_t corner);
