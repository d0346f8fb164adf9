#pragma once

#include <vector>

#include "kernel/solid/exact/zm_PlaneOrientation.h"

// A point from which a whole outline is seen: every edge turns strictly
// counter-clockwise round it, and the outline goes round it exactly once.
// Then every ray from the point meets the outline once, so the outline is
// a simple polygon (no crossing sweep is needed), and a convex corner
// whose diagonal leaves the point strictly on its left is an ear: the
// triangle lies in the wedge its corners span seen from the point, between
// the point and the outline. Cutting it keeps the point seen from the
// whole of what is left. Stars, gears and most rounded outlines with
// dents have such a point; it is found in time linear in the corners.
//
// The point may also be a corner of the outline, passed through once or
// many times (the centre of a flower of petals): the edges from and to it
// run along rays, every other edge turns strictly round it, and the
// pockets between two visits lie in wedges round it one after the other,
// touching at most along a ray. Such an outline only touches itself. Each
// pocket is cut as a fan from the point: a convex corner next to the point
// is an ear, and a corner where the outline folds back (a pocket of one
// corner, a hair; two visits of the point in a row) is cut off as a
// triangle without area, which leaves the rest seen from the point.

// The working memory of a search, kept by the caller from loop to loop.
struct zm_StarScratch {
  struct HalfPlane {
    double nx, ny, d;  // the side nx * x + ny * y <= d, the edge's left
  };
  std::vector<HalfPlane> halfPlanes;
};

// Whether the point sees the whole closed outline through the points, as
// above, decided exactly. Pre: no two corners in a row at one place.
bool zm_SeesWholeOutline(const std::vector<zm_PlanePoint>& points, const zm_PlanePoint& point);

// Looks for such a point of the outline (counter-clockwise, at least three
// corners): the mean of the corners, and failing that a point inside the
// region left of every edge, found in doubles (three linear programs, in
// a random order of the edges); each of them and the corner nearest to it
// are checked exactly by zm_SeesWholeOutline. False when none is found;
// the outline may still be star-shaped, round a region too thin for
// doubles to find.
bool zm_FindStarCentre(const std::vector<zm_PlanePoint>& points, zm_StarScratch& scratch,
                       zm_PlanePoint& centre);
