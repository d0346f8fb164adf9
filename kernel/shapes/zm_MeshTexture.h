#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kernel/core/zm_Texture.h"
#include "kernel/core/zm_UVCoord.h"
#include "kernel/core/zm_Vector.h"
#include "kernel/formats/zm_Formats.h"

class zm_IndexFaceSet;

// A texture on a soup of triangles: every triangle has its own three corner
// positions and image coordinates, none shared with another triangle. Corner
// k (0 to 2) of triangle t is element 3t + k of both lists, which always hold
// 3 x triangle-count elements.
//
// Setting a corner of a triangle past the end grows the mesh to that
// triangle, filling the new corners with (0, 0, 0) and (0, 0). Counts whose
// corner number (3 x n) would not fit an int are refused like negative ones:
// they come from files as often as from callers.
class zm_MeshTexture : public zm_Texture {
 public:
  static constexpr int cornerCount = 3;
  // The most triangles a mesh may have: 3 x maxTriangles still fits an int.
  static constexpr int maxTriangles = 0x7fffffff / cornerCount;

  explicit zm_MeshTexture(zm_Image* image = nullptr);
  ~zm_MeshTexture() override;

  // initBase, then no triangles.
  void clear() override;

  int getTriNum() const { return triNum; }
  const std::vector<zm_Vector>& getPositions() const { return positions; }
  const std::vector<zm_UVCoord>& getTextureCoords() const { return texCoords; }

  // Keeps the leading corners; new ones are (0, 0, 0) with (0, 0).
  bool setTriNum(int n);

  bool setVertexPos(int t, int k, double x, double y, double z);
  bool setVertexPos(int t, int k, const zm_Vector& position);
  bool setTriPos(int t, const std::vector<zm_Vector>& corners);
  bool setTriPos(int t, const zm_Vector corners[3]);
  // Both values must lie in [-0.00000001, 1.00000001].
  bool setTextureCoord(int t, int k, double s, double u);
  bool setTextureCoord(int t, int k, const zm_UVCoord& coord);
  // Whole triangles are taken as given, without the range test.
  bool setTriTextureCoord(int t, const std::vector<zm_UVCoord>& coords);
  bool setTriTextureCoord(int t, const zm_UVCoord coords[3]);

  // Copies; a corner outside the mesh is reported and answers zero.
  zm_Vector getVertexPos(int t, int k) const;
  zm_UVCoord getTextureCoord(int t, int k) const;

  // Rebuilds `set` with every corner as a vertex of its own (faces (0, 1, 2),
  // (3, 4, 5), ...); the coordinates stay here. Nothing for a null set; an
  // empty mesh leaves the set as it is.
  void putIndexFaceSet(zm_IndexFaceSet* set) const;

  // Reads one object of a Metasequoia file into this mesh. The reader
  // belongs to the formats library (kernel/formats/mqo), which a program
  // calling this links: see zm_IndexFaceSet.
  bool readMQOFile(std::string fileName, std::string objectName, bool splitByTexCoord) {
    return zm_Formats::readMQOFile(*this, std::move(fileName), std::move(objectName),
                                   splitByTexCoord);
  }

 private:
  // Whether triangle t can be addressed at all: 0 <= t and t + 1 triangles
  // are allowed.
  static bool addressable(int t) { return t >= 0 && t < maxTriangles; }
  static bool validCorner(int k) { return k >= 0 && k < cornerCount; }
  // Grows the mesh to hold triangle t (addressable).
  bool reach(int t);
  static std::size_t at(int t, int k) { return std::size_t(t) * cornerCount + std::size_t(k); }

  int triNum = 0;
  std::vector<zm_Vector> positions;
  std::vector<zm_UVCoord> texCoords;
};
