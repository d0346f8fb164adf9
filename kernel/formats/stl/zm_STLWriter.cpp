#include "kernel/formats/stl/zm_STLWriter.h"

#include <cmath>
#include <vector>

#include "kernel/formats/zm_WriterFile.h"
#include "kernel/shapes/zm_FaceSetView.h"

namespace {

// Solid positions are doubles and keep every digit; face-set positions are
// floats and go out as floats.
void writeTriple(zm_WriterFile* file, const zm_Vector& p, bool floats) {
  for (int k = 0; k < 3; ++k) {
    if (k > 0) file->text(" ");
    const double value = k == 0 ? p.x : k == 1 ? p.y : p.z;
    if (floats) {
      file->number(static_cast<float>(value), zm_WriterFile::exponent);
    } else {
      file->number(value, zm_WriterFile::exponent);
    }
  }
}

void writeFacet(zm_WriterFile* file, const zm_Vector& normal, const zm_Vector corners[3],
                bool floats) {
  file->text(" facet normal ");
  writeTriple(file, normal, false);
  file->text("\n  outer loop\n");
  for (int k = 0; k < 3; ++k) {
    file->text("   vertex ");
    writeTriple(file, corners[k], floats);
    file->text("\n");
  }
  file->text("  endloop\n endfacet\n");
}

// (p1 - p0) x (p2 - p1), of unit length unless too short to have a direction.
zm_Vector cornerNormal(const zm_Vector& p0, const zm_Vector& p1, const zm_Vector& p2) {
  zm_Vector normal = (p1 - p0) ^ (p2 - p1);
  normal.normalize();
  return normal;
}

// Corners far out (finite, but whose cross product overflows) give no
// normal to speak of: the zero vector says so, where "nan" would make the
// file unreadable. Readers take a facet's turn from its corners.
zm_Vector finiteOrZero(const zm_Vector& normal) {
  const bool finite = std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z);
  return finite ? normal : zm_Vector(0.0, 0.0, 0.0);
}

}  // namespace

zm_STLWriter::zm_STLWriter(zm_IndexFaceSet* faceSet)
    : zm_STLWriter(faceSet ? std::make_unique<zm_FaceSetView>(*faceSet) : nullptr) {}

bool zm_STLWriter::writeFile(const std::string& fileName) {
  if (!mesh_ || !mesh_->pointsAreFinite()) return false;
  zm_WriterFile file;
  if (!file.open(fileName)) return false;
  file.text("solid design\n");
  const bool complete = writeFacets(&file);
  if (complete) file.text("endsolid design\n");
  // A body that stopped early is not saved: the file that was there stays.
  return complete && file.close();
}

// The faces in order, each as its triangles, which keep its turn, so the
// facets face the way the face does.
bool zm_STLWriter::writeFacets(zm_WriterFile* file) {
  const bool floats = mesh_->pointsAreFloats();
  std::vector<int> triangles;
  for (int f = 0; f < mesh_->faceCount(); ++f) {
    if (!mesh_->faceTriangles(f, &triangles)) return false;
    zm_Vector shared;
    const bool hasShared = mesh_->faceNormal(f, &shared);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const zm_Vector corners[3] = {mesh_->point(triangles[t]), mesh_->point(triangles[t + 1]),
                                    mesh_->point(triangles[t + 2])};
      const zm_Vector normal =
          hasShared ? shared : cornerNormal(corners[0], corners[1], corners[2]);
      writeFacet(file, finiteOrZero(normal), corners, floats);
    }
  }
  return true;
}
