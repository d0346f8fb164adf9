#pragma once

#include <memory>
#include <vector>

#include "kernel/shapes/zm_MeshView.h"

class zm_Loop;
class zm_Solid;
class zm_Vertex;

// A solid as the writers read it: its live vertices in id order as points
// (a vertex's point number is its rank among the live ids), its live loops
// in id order as faces with their corners in ring order. A loop's facets are
// its tessellation and share the loop's normal. The lists are taken when
// the view is made.
class zm_SolidView : public zm_MeshView {
 public:
  explicit zm_SolidView(const zm_Solid& solid);
  // A view of the solid, or none for a null one.
  static std::unique_ptr<const zm_MeshView> of(const zm_Solid* solid);

  int pointCount() const override { return static_cast<int>(vertices_.size()); }
  zm_Vector point(int i) const override;
  bool pointsAreFloats() const override { return false; }
  int faceCount() const override { return static_cast<int>(loops_.size()); }
  std::vector<int> faceCorners(int face) const override;
  int faceMaterial(int face) const override;
  const zm_MatAdmin* palette() const override;
  bool faceTriangles(int face, std::vector<int>* triangles) const override;
  bool faceNormal(int face, zm_Vector* normal) const override;
  bool quadsMaySplit() const override { return true; }

 private:
  int pointOf(const zm_Vertex* vertex) const;

  const zm_Solid& solid_;
  std::vector<const zm_Vertex*> vertices_;
  // A loop works out its normal and tessellation when first asked, which
  // changes only its caches.
  std::vector<zm_Loop*> loops_;
  std::vector<int> rank_;  // by vertex id: the point number, -1 for no live vertex
};
