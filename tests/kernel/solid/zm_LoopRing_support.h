#pragma once

#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_DataBase.h"

// Loops for the tests of normals and tessellation: a ring of halves through
// the points in order, one new vertex per point (no edges: the ring is all
// that normals and tessellation read).
zm_Loop* zm_AddRing(zm_DataBase& store, const std::vector<zm_Vector>& points);

// The area the ring encloses, the ring taken as lying in the plane z = 0:
// sides that run back along themselves cancel, so a ring through a bridge to
// a hole encloses the area between the two.
double zm_RingArea(const std::vector<zm_Vector>& points);

// The summed areas of the loop's triangles.
double zm_TrianglesArea(zm_Loop& loop);
