#pragma once

#include <cstdint>
#include <vector>

#include "kernel/solid/exact/zm_PlaneOrientation.h"

// Whether two of the triangles (three indices into the points each, turned
// counter-clockwise or without area) share a point of their insides,
// decided exactly: a sweep over their boxes, then an exact test of the
// pairs whose boxes meet. Triangles without area have no inside.
bool zm_TrianglesOverlap(const std::vector<zm_PlanePoint>& p, const std::vector<int32_t>& triangles);
