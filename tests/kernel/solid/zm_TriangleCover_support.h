#pragma once

#include <string>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/solid/zm_DataBase.h"

// Whether a loop's triangles cut its outline, each check exact in the plane
// the loop is cut in: the points (the ring's positions, given once each)
// seen along the axis the normal is most along. Empty when all hold, else
// what failed first:
// - n - 2 triangles, each over three distinct corners;
// - none turned against the normal, but for a triangle without area (three
//   corners on one line), which only counts in the edges;
// - their edges, taken with their direction, cancel in pairs but for the
//   outline's own edges, each once: so the triangles cover the outline as
//   many times over as it winds round a place, once for a simple polygon;
// - no two of them share a point of their insides (a sweep over their
//   boxes, then an exact test of the pairs whose boxes meet).
std::string zm_TriangleCoverFault(zm_Loop& loop, const std::vector<zm_Vector>& points);
