/*
 * Keeps a growable triangle soup in two parallel lists, one of positions and one of image
 * coordinates, addressed by the same corner index. The setters check ids and data first, then call
 * reach, which enlarges both lists through setTriNum when the triangle lies past the end, and only
 * then write. A refused call therefore leaves the mesh as it was. The getters never grow anything,
 * and putIndexFaceSet hands the positions on as an unshared face set.
 */
#include "kernel/shapes/zm_MeshTexture.h"

#include <exception>

#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/core/zm_TexCoordRange.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

const char* const className = "zm_MeshTexture";

bool inRange(double s, double u) {
  return zm_TexCoordRange::holds(s) && zm_TexCoordRange::holds(u);
}

}  // namespace

zm_MeshTexture::zm_MeshTexture(zm_Image* image) : zm_Texture(image) {
  setObjectType(ZM_MESHTEXTURE);
}

zm_MeshTexture::~zm_MeshTexture() = default;

// Count and lists are reset together, because the getters test ids against triNum alone before
// they index the lists.
void zm_MeshTexture::clear() {
  initBase();
  triNum = 0;
  positions.clear();
  texCoords.clear();
}

// A count the memory cannot hold is refused like a negative one, with both
// lists left as they were.
bool zm_MeshTexture::setTriNum(int n) {
  if (n < 0 || n > maxTriangles) {
    zm_ReportError(className, "setTriNum", 1, "Triangle Number Error.");
    return false;
  }
  // Widened before multiplying, so the product is formed in size_t rather than int.
  const std::size_t corners = std::size_t(n) * cornerCount;
  try {
    positions.reserve(corners);  // both reserved first: a refusal changes nothing
    texCoords.reserve(corners);
  } catch (const std::exception&) {  // bad_alloc or length_error
    zm_ReportError(className, "setTriNum", 1, "Triangle Number Error.");
    return false;
  }
  // The reserved capacity means neither resize has to allocate, so the two lists cannot end up
  // with different lengths. A smaller n cuts the tail off both.
  positions.resize(corners, zm_Vector(0, 0, 0));
  texCoords.resize(corners, zm_UVCoord(0, 0));
  triNum = n;
  return true;
}

// Never shrinks the mesh. t + 1 cannot overflow, since callers have passed t through addressable.
// On an empty mesh, t = 4 makes 5 triangles, hence 15 corners, and corner 1 of that triangle is
// element 13.
bool zm_MeshTexture::reach(int t) { return t < triNum || setTriNum(t + 1); }

bool zm_MeshTexture::setVertexPos(int t, int k, double x, double y, double z) {
  if (!addressable(t) || !validCorner(k)) {
    zm_ReportError(className, "setVertexPos", 1, "ID Error.");
    return false;
  }
  if (!reach(t)) return false;
  positions[at(t, k)].set(x, y, z);
  return true;
}

bool zm_MeshTexture::setVertexPos(int t, int k, const zm_Vector& position) {
  if (!addressable(t) || !validCorner(k)) {
    zm_ReportError(className, "setVertexPos", 2, "ID Error.");
    return false;
  }
  if (!reach(t)) return false;
  positions[at(t, k)] = position;
  return true;
}

bool zm_MeshTexture::setTriPos(int t, const std::vector<zm_Vector>& corners) {
  if (!addressable(t)) {
    zm_ReportError(className, "setTriPos", 1, "ID Error.");
    return false;
  }
  if (corners.size() != cornerCount) {
    zm_ReportError(className, "setTriPos", 2, "Vertex Number Error.");
    return false;
  }
  // The pointer overload reads exactly three elements, so the length had to be checked before the
  // size is lost here.
  return setTriPos(t, corners.data());
}

bool zm_MeshTexture::setTriPos(int t, const zm_Vector corners[3]) {
  if (!addressable(t)) {
    zm_ReportError(className, "setTriPos", 3, "Triangle ID Error.");
    return false;
  }
  // A null array is refused without a report, and before reach, so it does not leave a new blank
  // triangle behind.
  if (!corners || !reach(t)) return false;
  for (int k = 0; k < cornerCount; ++k) positions[at(t, k)] = corners[k];
  return true;
}

bool zm_MeshTexture::setTextureCoord(int t, int k, double s, double u) {
  if (!addressable(t) || !validCorner(k)) {
    zm_ReportError(className, "setTextureCoord", 1, "Triangle ID Error.");
    return false;
  }
  if (!inRange(s, u)) {
    zm_ReportError(className, "setTextureCoord", 2, "Texture Coord Error.");
    return false;
  }
  // Growing for a coordinate also adds positions: the triangle's corners stay at (0, 0, 0) until
  // they are set.
  if (!reach(t)) return false;
  texCoords[at(t, k)].set(s, u);
  return true;
}

bool zm_MeshTexture::setTextureCoord(int t, int k, const zm_UVCoord& coord) {
  if (!addressable(t) || !validCorner(k)) {
    zm_ReportError(className, "setTextureCoord", 3, "Triangle ID Error.");
    return false;
  }
  if (!inRange(coord.s, coord.t)) {
    zm_ReportError(className, "setTextureCoord", 4, "Texture Coord Error.");
    return false;
  }
  if (!reach(t)) return false;
  texCoords[at(t, k)] = coord;
  return true;
}

bool zm_MeshTexture::setTriTextureCoord(int t, const std::vector<zm_UVCoord>& coords) {
  if (!addressable(t)) {
    zm_ReportError(className, "setTriTextureCoord", 1, "Triangle ID Error.");
    return false;
  }
  if (coords.size() != cornerCount) {
    zm_ReportError(className, "setTriTextureCoord", 2, "Vertex Number Error.");
    return false;
  }
  return setTriTextureCoord(t, coords.data());
}

bool zm_MeshTexture::setTriTextureCoord(int t, const zm_UVCoord coords[3]) {
  if (!addressable(t)) {
    zm_ReportError(className, "setTriTextureCoord", 3, "Triangle ID Error.");
    return false;
  }
  // Null is tested first here too, so that a refused call does not grow the mesh.
  if (!coords || !reach(t)) return false;
  for (int k = 0; k < cornerCount; ++k) texCoords[at(t, k)] = coords[k];
  return true;
}

zm_Vector zm_MeshTexture::getVertexPos(int t, int k) const {
  // Tested against the current count, not against maxTriangles as in the setters: reading past the
  // end is an error and adds no triangle.
  if (t < 0 || t >= triNum || !validCorner(k)) {
    zm_ReportError(className, "getVertexPos", 1, "Triangle ID Error.");
    // A stored corner may hold the same zero, so the value alone does not tell a caller that the
    // id was refused.
    return zm_Vector(0, 0, 0);
  }
  return positions[at(t, k)];
}

zm_UVCoord zm_MeshTexture::getTextureCoord(int t, int k) const {
  if (t < 0 || t >= triNum || !validCorner(k)) {
    zm_ReportError(className, "getTextureCoord", 1, "Triangle ID Error.");
    return zm_UVCoord(0, 0);
  }
  return texCoords[at(t, k)];
}

void zm_MeshTexture::putIndexFaceSet(zm_IndexFaceSet* set) const {
  if (!set || triNum == 0) return;
  // The index list is the identity: two triangles give 0 to 5, read three at a time as faces. The
  // casts to int hold because maxTriangles limits the corners to 2147483646.
  std::vector<int> indices(positions.size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
  set->buildFromArrays(triNum, cornerCount, indices.data(), static_cast<int>(positions.size()),
                       positions.data(), 0);
}
