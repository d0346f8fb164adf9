#include "kernel/formats/stl/zm_STLWriter.h"

#include <vector>

#include "kernel/formats/zm_WriterFile.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Solid.h"
#include "kernel/solid/zm_Vertex.h"

namespace {

// Solid positions are doubles and keep every digit; face-set positions are
// floats and go out as floats.
template <typename Number>
void writeTriple(zm_WriterFile* file, Number x, Number y, Number z) {
  file->number(x, zm_WriterFile::exponent).text(" ");
  file->number(y, zm_WriterFile::exponent).text(" ");
  file->number(z, zm_WriterFile::exponent);
}

template <typename Corner>
void writeFacet(zm_WriterFile* file, const zm_Vector& normal, const Corner* const corners[3]) {
  file->text(" facet normal ");
  writeTriple(file, normal.x, normal.y, normal.z);
  file->text("\n  outer loop\n");
  for (int k = 0; k < 3; ++k) {
    file->text("   vertex ");
    writeTriple(file, corners[k]->x, corners[k]->y, corners[k]->z);
    file->text("\n");
  }
  file->text("  endloop\n endfacet\n");
}

// (p1 - p0) x (p2 - p1), of unit length unless too short to have a direction.
zm_Vector cornerNormal(const zm_FVector& p0, const zm_FVector& p1, const zm_FVector& p2) {
  zm_Vector normal = (zm_Vector(p1) - zm_Vector(p0)) ^ (zm_Vector(p2) - zm_Vector(p1));
  normal.normalize();
  return normal;
}

}  // namespace

bool zm_STLWriter::writeFile(const std::string& fileName) {
  if (!solid_ && !faceSet_) return false;
  zm_WriterFile file;
  if (!file.open(fileName)) return false;
  file.text("solid design\n");
  bool complete = true;
  if (solid_) {
    complete = writeSolidFacets(&file);
  } else {
    writeFaceSetFacets(&file);
  }
  if (complete) file.text("endsolid design\n");
  const bool written = file.close();
  return complete && written;
}

// The live loops in id order; each loop's triangles keep its ring's turn, so
// the facets face the way the loop does.
bool zm_STLWriter::writeSolidFacets(zm_WriterFile* file) {
  for (zm_Loop* loop = solid_->nextLoop(nullptr); loop; loop = solid_->nextLoop(loop)) {
    const zm_Vector* normal = loop->getNormal();
    if (!normal || !loop->isTesselated()) return false;
    const std::vector<zm_Vertex*>& corners = loop->getTessVertices();
    const std::vector<int32_t>& triangles = loop->getTessIndices();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      zm_Vector places[3];
      const zm_Vector* facet[3];
      for (int k = 0; k < 3; ++k) {
        places[k] = corners[triangles[t + k]]->getPos();
        facet[k] = &places[k];
      }
      writeFacet(file, *normal, facet);
    }
  }
  return true;
}

void zm_STLWriter::writeFaceSetFacets(zm_WriterFile* file) {
  const std::vector<zm_FVector>& positions = faceSet_->getPositions();
  for (int f = 0; f < faceSet_->getFaceSize(); ++f) {
    const std::vector<int> indices = faceSet_->getFaceIndices(f);
    // A quad a b c d is cut along a-c: (a, b, c) and (a, c, d).
    for (std::size_t last = 2; last < indices.size(); ++last) {
      const zm_FVector* facet[3] = {&positions[indices[0]], &positions[indices[last - 1]],
                                    &positions[indices[last]]};
      writeFacet(file, cornerNormal(*facet[0], *facet[1], *facet[2]), facet);
    }
  }
}
