#pragma once

#include <memory>
#include <string>

#include "kernel/shapes/zm_MeshView.h"

class zm_IndexFaceSet;
class zm_Solid;
class zm_WriterFile;

// Writes a solid or a face set as a text STL file ("solid design" ...
// "endsolid design"), every facet a triangle: a solid's loop goes out as the
// triangles of its tessellation, all with the loop's normal; a face set's
// triangle as itself and its quad a b c d as (a, b, c) and (a, c, d), each
// with the normal of its corners.
//
// A solid's loop that has no normal or cannot be cut into triangles stops
// the write: the file then ends after the facets before it, without the end
// line, and the write answers false. So does any write error.
//
// The writer reads the shape through its mesh view (zm_MeshView); the
// constructor for a solid is defined with the solid's view.
class zm_STLWriter {
 public:
  explicit zm_STLWriter(zm_Solid* solid);
  explicit zm_STLWriter(zm_IndexFaceSet* faceSet);
  // Not owned; null for no shape.
  explicit zm_STLWriter(const zm_MeshView* mesh) : mesh_(mesh) {}

  // False, with nothing written, when there is no shape, a point of it is
  // not finite, or the file cannot be created.
  bool writeFile(const std::string& fileName);

 private:
  bool writeFacets(zm_WriterFile* file);

  explicit zm_STLWriter(std::unique_ptr<const zm_MeshView> mesh)
      : ownedMesh_(std::move(mesh)), mesh_(ownedMesh_.get()) {}

  std::unique_ptr<const zm_MeshView> ownedMesh_;
  const zm_MeshView* mesh_ = nullptr;  // null: no shape
};
