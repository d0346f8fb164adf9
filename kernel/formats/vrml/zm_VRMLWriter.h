#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel/core/zm_FVector.h"
#include "kernel/core/zm_Vector.h"
#include "kernel/shapes/zm_MeshView.h"

class zm_IndexFaceSet;
class zm_Material;
class zm_Solid;
class zm_WriterFile;

// Writes a solid or a face set as a VRML 2.0 text file: a directional
// light, an EXAMINE navigation and one Shape whose IndexedFaceSet holds the
// shape's points ("DEF C Coordinate") and faces, with an optional Material.
// The animation form adds a CoordinateInterpolator "CI" that a looping
// TimeSensor "TS" drives, routed to the points.
//
// A solid's points are its live vertices in id order, numbered from 0 in
// that order; its faces are its live loops in id order, corners in ring
// order. With the split flag a solid's quad a b c d goes out as the two
// triangles (a, b, d) and (d, b, c). The file says "convex TRUE" only when
// every face written is a triangle.
//
// The writer reads the shape through its mesh view (zm_MeshView); the
// constructor for a solid is defined with the solid's view.
class zm_VRMLWriter {
 public:
  explicit zm_VRMLWriter(zm_Solid* solid);
  explicit zm_VRMLWriter(zm_IndexFaceSet* faceSet);
  // Not owned; null for no shape.
  explicit zm_VRMLWriter(const zm_MeshView* mesh) : mesh_(mesh) {}

  // False, with nothing written, when there is no shape, a point (or a key
  // time or position) is not finite, or the file cannot be created; false
  // too when a write fails.
  bool writeFile(const std::string& fileName, const zm_Material* material, bool split);
  // The key positions hold, for each key time in order, one position per
  // point of the shape. Missing or empty lists, or a number of positions
  // other than key times x points, are refused before the file is created.
  bool writeAnimationFile(const std::string& fileName, const std::vector<double>* keyTimes,
                          const std::vector<zm_Vector>* keyPositions, const zm_Material* material,
                          bool split);

 private:
  // The shape's points (as doubles for a solid, as floats for a face set)
  // and its faces as 0-based point numbers.
  struct Mesh {
    std::vector<zm_Vector> solidPoints;
    std::vector<zm_FVector> faceSetPoints;
    std::vector<std::vector<int>> faces;
    std::size_t pointCount() const { return solidPoints.size() + faceSetPoints.size(); }
  };
  struct Keys {
    const std::vector<double>* times;
    const std::vector<zm_Vector>* positions;
  };

  bool write(const std::string& fileName, const Mesh& mesh, const zm_Material* material,
             const Keys* keys);
  Mesh gather(bool split) const;

  static bool areFinite(const Keys& keys);
  static void writeHead(zm_WriterFile* file);
  static void writeInterpolator(zm_WriterFile* file, const Keys& keys);
  static void writeMaterial(zm_WriterFile* file, const zm_Material& material);
  static void writePoints(zm_WriterFile* file, const Mesh& mesh);
  static void writeFaces(zm_WriterFile* file, const Mesh& mesh);
  static void writeTail(zm_WriterFile* file, bool animated);

  explicit zm_VRMLWriter(std::unique_ptr<const zm_MeshView> mesh)
      : ownedMesh_(std::move(mesh)), mesh_(ownedMesh_.get()) {}

  std::unique_ptr<const zm_MeshView> ownedMesh_;
  const zm_MeshView* mesh_ = nullptr;  // null: no shape
};
