#pragma once

#include <memory>
#include <string>

#include "kernel/shapes/zm_MeshView.h"

class zm_IndexFaceSet;
class zm_Solid;
class zm_WriterFile;

// Writes a solid or a face set as the ENTITIES section of a text DXF file,
// one 3DFACE on layer "layer1" per face: a solid's live loops in id order
// with their corners in ring order, a face set's faces in order.
//
// A triangle repeats its third corner as the fourth (group codes 13, 23,
// 33), as readers expect of a 3DFACE, unless the no-fourth-corner flag asks
// for the three corners only. A solid's loop that is neither a triangle nor a
// quad stops the write: the file then ends after the entities before it,
// without the section's end, and the write answers false. So does any write
// error.
//
// The writer reads the shape through its mesh view (zm_MeshView); the
// constructor for a solid is defined with the solid's view.
class zm_DXFWriter {
 public:
  explicit zm_DXFWriter(zm_Solid* solid);
  explicit zm_DXFWriter(zm_IndexFaceSet* faceSet);
  // Not owned; null for no shape.
  explicit zm_DXFWriter(const zm_MeshView* mesh) : mesh_(mesh) {}

  // False, with nothing written, when there is no shape, a point of it is
  // not finite, or the file cannot be created.
  bool writeFile(const std::string& fileName, bool noFourthCorner);

 private:
  bool writeFaces(zm_WriterFile* file, bool noFourthCorner);

  explicit zm_DXFWriter(std::unique_ptr<const zm_MeshView> mesh)
      : ownedMesh_(std::move(mesh)), mesh_(ownedMesh_.get()) {}

  std::unique_ptr<const zm_MeshView> ownedMesh_;
  const zm_MeshView* mesh_ = nullptr;  // null: no shape
};
