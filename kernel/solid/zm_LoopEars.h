#pragma once

#include <cstdint>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_EdgeTree.h"

// The tests by which a loop's tessellation picks the corners it cuts off
// as triangles: ears.

// The polygon left to cut: its corners in the units of the face's box
// (zm_UnitBox), the circular list of those still in it, the face's normal
// and the tree of its remaining edges.
struct zm_EarRing {
  const std::vector<zm_Vector>& p;
  const std::vector<int32_t>& prev;
  const std::vector<int32_t>& next;
  const zm_Vector& normal;
  zm_EdgeTree& edges;
};

// An ear by the cautious test: a convex corner whose diagonal between its
// neighbours, shortened a little at both ends, touches no remaining edge
// and runs into the polygon at the previous neighbour. A point near the
// diagonal counts as on it, so an ear that this test finds is never a
// sliver across a narrow gap.
bool zm_IsEar(const zm_EarRing& ring, int32_t corner);

// An ear by the exact test, for when no corner passes the cautious one: a
// convex corner whose triangle has no remaining edge inside it. Edges that
// only touch the triangle's sides or corners are allowed, as where an
// outline touches itself or a thin part comes within the cautious test's
// tolerance of a diagonal.
bool zm_IsEmptyEar(const zm_EarRing& ring, int32_t corner);

// How far the corner turns: the sine of the angle between its two edges,
// signed by the normal (positive for a left turn), and 0 when an edge has
// no length. Cutting off a corner that turns by nearly nothing, flat or
// folded back on itself, removes a triangle without area.
double zm_CornerTurn(const zm_EarRing& ring, int32_t corner);
