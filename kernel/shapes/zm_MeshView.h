#pragma once

#include <cmath>
#include <vector>

#include "kernel/core/zm_Vector.h"

class zm_MatAdmin;

// What a model writer reads of a shape, and all it reads: points, faces as
// point numbers, each face's palette id and the palette. A face set
// (zm_FaceSetView) and a solid (zm_SolidView) each provide one, so that the
// writers know neither class. The view reads the shape as it is when asked;
// the shape must outlive it and stay unchanged while it is read.
class zm_MeshView {
 public:
  virtual ~zm_MeshView() = default;

  // --- Points, numbered from 0 ---------------------------------------------
  virtual int pointCount() const = 0;
  virtual zm_Vector point(int i) const = 0;
  // True when every coordinate of every point is finite. A writer refuses a
  // shape that has one that is not: its text ("nan", "inf") reads back as
  // no number at all.
  bool pointsAreFinite() const {
    for (int i = 0; i < pointCount(); ++i) {
      const zm_Vector p = point(i);
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    return true;
  }
  // True when the shape stores its points as floats: a writer then spells
  // them as floats, so that the text reads back the stored value and no
  // more digits than it has.
  virtual bool pointsAreFloats() const = 0;

  // --- Faces, numbered from 0 ----------------------------------------------
  virtual int faceCount() const = 0;
  // The face's corners as point numbers, in ring order.
  virtual std::vector<int> faceCorners(int face) const = 0;
  // The face's palette id, -1 for none; the palette may be null.
  virtual int faceMaterial(int face) const = 0;
  virtual const zm_MatAdmin* palette() const = 0;

  // --- Facets, for writers that want triangles -----------------------------
  // The face as triangles (three point numbers each) that keep its turn;
  // false when it cannot be cut (a solid's loop without a normal or a
  // tessellation), which ends a facet write.
  virtual bool faceTriangles(int face, std::vector<int>* triangles) const = 0;
  // The normal every facet of the face shares; false when each facet takes
  // the normal of its own corners.
  virtual bool faceNormal(int face, zm_Vector* normal) const = 0;
  // True when a writer's split flag may cut the shape's quads in two.
  virtual bool quadsMaySplit() const = 0;
};
