/*
 * Stores a mesh of equal-cornered faces as one flat index array and guards the ways into it. Both
 * builders check sizes, indices and positions first, then let setSize swap in fresh arrays and
 * fill those, so a refused build leaves the old mesh whole. Edges and normals are derived only
 * after the fill. Moving a vertex just writes its place and lists it, leaving the normals stale
 * until a refresh. Lookups outside the set answer a neutral value instead of failing.
 */
#include "kernel/shapes/zm_IndexFaceSet.h"

#include <climits>
#include <new>

#include "kernel/core/zm_FVector.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/shapes/zm_ShapeFiles.h"

namespace {

const char* const className = "zm_IndexFaceSet";

// Face type for a corner count; noFaces for any count a set cannot hold.
int faceTypeFor(int corners) {
  if (corners == 3) return zm_IndexFaceSet::triangles;
  if (corners == 4) return zm_IndexFaceSet::quads;
  return zm_IndexFaceSet::noFaces;
}

// Whether faceCount faces of `corners` corners over vertexCount vertices is a
// size a set can take: the flat index array must stay countable in an int.
bool isValidSize(long long faceCount, int corners, long long vertexCount) {
  // The corner test comes before the division, so corners is 3 or 4 by then and never zero.
  // Dividing the limit keeps the product out of the test: quads may number at most 2147483647 / 4
  // = 536870911. The counts are long long so that list sizes arrive here before any narrowing to
  // int.
  return faceCount >= 1 && faceTypeFor(corners) != zm_IndexFaceSet::noFaces && vertexCount >= 3 &&
         vertexCount <= INT_MAX && faceCount <= INT_MAX / corners;
}

// Whether every position keeps its place as floats. A coordinate that would
// round to an infinity (a file's 1e300) is refused as a number too large
// for a double is: kept, it would leave faces without a normal and a set
// that no writer saves.
bool positionsFitFloats(const zm_Vector* first, const zm_Vector* last, const char* operation) {
  for (const zm_Vector* at = first; at != last; ++at) {
    if (!zm_FitsFloat(*at)) {
      zm_ReportError(className, operation, 3, "Vertex Position Range Error.");
      return false;
    }
  }
  return true;
}

}  // namespace

// The skin data and its deleter both come from the same files object, which must therefore still
// exist when the set is destroyed.
zm_IndexFaceSet::zm_IndexFaceSet(const zm_ShapeFiles& files)
    : zm_ParserData(ZM_INDEXFACESET),
      files(&files),
      skinData(files.newSkinData(), SkinDataRelease{&files}) {
  // This hands out the address of a member, which holds for the set's whole life because a set
  // cannot be copied.
  setPalette(&palette);
}

zm_IndexFaceSet::~zm_IndexFaceSet() = default;

// The inverse of faceTypeFor: the type is a code, not a count, so quads is 2 but has 4 corners.
int zm_IndexFaceSet::getCornerCount() const {
  if (faceType == triangles) return 3;
  if (faceType == quads) return 4;
  return 0;
}

bool zm_IndexFaceSet::setSize(int newFaceCount, int corners, int newVertexCount) {
  if (!isValidSize(newFaceCount, corners, newVertexCount)) return false;
  // Allocate first: a size that memory cannot hold leaves the set as it was.
  std::vector<zm_FVector> newPositions;
  std::vector<int> newIndices;
  std::vector<int> newMaterialIds;
  try {
    newPositions.assign(newVertexCount, zm_FVector(0.0f, 0.0f, 0.0f));
    newIndices.assign(static_cast<size_t>(newFaceCount) * corners, 0);
    newMaterialIds.assign(newFaceCount, -1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // From here on nothing allocates, so the old mesh is replaced without a way to stop halfway. The
  // swapped-out arrays are freed with the locals.
  positions.swap(newPositions);
  indices.swap(newIndices);
  faceMaterialIds.swap(newMaterialIds);
  // These lists are numbered by the old faces and vertices and would be wrong for the new ones.
  // The rest places in basePositions are left alone.
  vertexNormals.clear();
  faceNormals.clear();
  edges.clear();
  vertexFaces.clear();
  vertexUpdateFlags.clear();
  faceUpdateFlags.clear();
  // The list and its marks must empty together: a mark left at 1 would make listModifiedVertex
  // skip that vertex.
  modifiedVertices.clear();
  modifiedMarks.clear();
  flaggedVertices.clear();
  faceType = faceTypeFor(corners);
  faceCount = newFaceCount;
  vertexCount = newVertexCount;
  faceMaterialIdsSet = false;
  return true;
}

// ---------------------------------------------------------------------------
// Building

bool zm_IndexFaceSet::indicesNameVertices(const int* first, const int* last, int indexBase,
                                          int count) const {
  for (const int* index = first; index != last; ++index) {
    // The subtraction is widened because a very negative index less the base could overflow an
    // int. With base 1 and 3 vertices, 3 becomes 2 and passes, while 0 becomes -1 and 4 becomes 3,
    // both refused.
    const long long vertex = static_cast<long long>(*index) - indexBase;
    if (vertex < 0 || vertex >= count) return false;
  }
  return true;
}

bool zm_IndexFaceSet::buildFromLists(const std::vector<zm_Vector>* newPositions,
                                     const std::vector<std::vector<int>>* faces,
                                     const std::vector<int>* newMaterialIds, bool /*checkFlag*/) {
  if (!newPositions || !faces) return false;
  // An empty face list makes no set: refusing it keeps a failed read from
  // looking like a successful one that happened to change nothing.
  if (faces->empty()) {
    zm_ReportError(className, "buildFromLists", 1, "Empty Face List Error.");
    return false;
  }
  // The first face sets the corner count for all; a mixed list of triangles and quads is refused,
  // not split.
  const int corners = static_cast<int>(faces->front().size());
  for (const std::vector<int>& face : *faces) {
    if (static_cast<int>(face.size()) != corners) return false;
  }
  if (!isValidSize(static_cast<long long>(faces->size()), corners,
                   static_cast<long long>(newPositions->size()))) {
    return false;
  }
  // This narrowing loses nothing, since isValidSize has capped the count at INT_MAX.
  const int count = static_cast<int>(newPositions->size());
  for (const std::vector<int>& face : *faces) {
    if (!indicesNameVertices(face.data(), face.data() + face.size(), 1, count)) {
      zm_ReportError(className, "buildFromLists", 2, "Vertex Index Range Error.");
      return false;
    }
  }
  const zm_Vector* places = newPositions->data();
  if (!positionsFitFloats(places, places + count, "buildFromLists")) return false;
  // The old mesh is gone once this succeeds, so every check that can refuse the input has to stand
  // above it.
  if (!setSize(static_cast<int>(faces->size()), corners, count)) return false;
  for (int i = 0; i < count; ++i) positions[i] = zm_FVector((*newPositions)[i]);
  size_t entry = 0;
  for (const std::vector<int>& face : *faces) {
    // Faces (1, 2, 3) and (1, 3, 4) become 0 1 2 0 2 3, with face 1 starting at entry 3.
    for (int index : face) indices[entry++] = index - 1;
  }
  makeEdgeList();
  updateVertexNormals();
  // A missing list or one of another length does not fail the build: the ids stay -1 and the set
  // counts as having none.
  if (newMaterialIds && newMaterialIds->size() == faces->size()) {
    faceMaterialIds = *newMaterialIds;
    faceMaterialIdsSet = true;
  }
  return true;
}

bool zm_IndexFaceSet::buildFromArrays(int newFaceCount, int corners, const int* newIndices,
                                      int newVertexCount, const zm_Vector* newPositions,
                                      int indexBase) {
  // The size test also guards the pointer ranges below, which are computed from these counts.
  if (!isValidSize(newFaceCount, corners, newVertexCount) || !newIndices || !newPositions) {
    return false;
  }
  const size_t entries = static_cast<size_t>(newFaceCount) * corners;
  if (!indicesNameVertices(newIndices, newIndices + entries, indexBase, newVertexCount)) {
    zm_ReportError(className, "buildFromArrays", 1, "Vertex Index Range Error.");
    return false;
  }
  if (!positionsFitFloats(newPositions, newPositions + newVertexCount, "buildFromArrays")) {
    return false;
  }
  if (!setSize(newFaceCount, corners, newVertexCount)) return false;
  for (int i = 0; i < newVertexCount; ++i) positions[i] = zm_FVector(newPositions[i]);
  for (size_t i = 0; i < entries; ++i) indices[i] = newIndices[i] - indexBase;
  // Until a refresh makes the normals, getFaceNormal and getVertexNormal answer the zero vector.
  makeEdgeList();
  return true;
}

// ---------------------------------------------------------------------------
// Accessors

zm_Vector zm_IndexFaceSet::getPosition(int vertex) const {
  if (vertex < 0 || vertex >= getVertexSize()) return zm_Vector();
  return zm_Vector(positions[vertex]);
}

int zm_IndexFaceSet::getFaceData(int face, int corner) const {
  const int corners = getCornerCount();
  if (face < 0 || face >= getFaceSize() || corner < 0 || corner >= corners) return -1;
  // Corner 1 of face 2 in a quad set is entry 2 * 4 + 1 = 9.
  return indices[static_cast<size_t>(face) * corners + corner];
}

std::vector<int> zm_IndexFaceSet::getFaceIndices(int face) const {
  const int corners = getCornerCount();
  if (face < 0 || face >= getFaceSize() || corners == 0) return {};
  const auto first = indices.begin() + static_cast<std::ptrdiff_t>(face) * corners;
  return std::vector<int>(first, first + corners);
}

namespace {

// The element (number - indexBase) of a list, or -1 when it is outside.
long long elementOf(int number, int indexBase, size_t size) {
  // The bound is the length of the list itself, so normals that were not made yet count as
  // outside.
  const long long element = static_cast<long long>(number) - indexBase;
  return element >= 0 && element < static_cast<long long>(size) ? element : -1;
}

}  // namespace

zm_Vector zm_IndexFaceSet::getFaceNormal(int face, int indexBase) const {
  const long long element = elementOf(face, indexBase, faceNormals.size());
  return element < 0 ? zm_Vector() : zm_Vector(faceNormals[element]);
}

zm_Vector zm_IndexFaceSet::getVertexNormal(int vertex, int indexBase) const {
  const long long element = elementOf(vertex, indexBase, vertexNormals.size());
  return element < 0 ? zm_Vector() : zm_Vector(vertexNormals[element]);
}

bool zm_IndexFaceSet::setFaceNormal(int face, const zm_Vector& normal, int indexBase) {
  const long long element = elementOf(face, indexBase, faceNormals.size());
  if (element < 0) return false;
  faceNormals[element] = zm_FVector(normal);
  return true;
}

// Only the stored value changes and no update flag is set, so a later refresh of this vertex can
// overwrite it.
bool zm_IndexFaceSet::setVertexNormal(int vertex, const zm_Vector& normal, int indexBase) {
  const long long element = elementOf(vertex, indexBase, vertexNormals.size());
  if (element < 0) return false;
  vertexNormals[element] = zm_FVector(normal);
  return true;
}

bool zm_IndexFaceSet::setFaceMaterialID(int face, int id) {
  if (face < 0 || face >= static_cast<int>(faceMaterialIds.size())) return false;
  // The id is stored without a look at the palette, and even -1 turns hasFaceMaterialIDs on.
  faceMaterialIds[face] = id;
  faceMaterialIdsSet = true;
  return true;
}

int zm_IndexFaceSet::getFaceMaterialID(int face) const {
  if (face < 0 || face >= static_cast<int>(faceMaterialIds.size())) return -1;
  return faceMaterialIds[face];
}

// ---------------------------------------------------------------------------
// Moving vertices

bool zm_IndexFaceSet::setPosition(int vertex, const zm_Vector& position, int indexBase) {
  const long long element = elementOf(vertex, indexBase, positions.size());
  if (element < 0) return false;
  positions[element] = zm_FVector(position);
  changed = true;
  listModifiedVertex(static_cast<int>(element));
  return true;
}

bool zm_IndexFaceSet::setPosition(int vertex, double x, double y, double z, int indexBase) {
  return setPosition(vertex, zm_Vector(x, y, z), indexBase);
}

bool zm_IndexFaceSet::setPosition(int vertex, const double position[3], int indexBase) {
  if (!position) return false;
  return setPosition(vertex, zm_Vector(position[0], position[1], position[2]), indexBase);
}

void zm_IndexFaceSet::listModifiedVertex(int vertex) {
  // The sizes differ on the first move after setSize, which emptied the marks; all then start at
  // 0.
  if (modifiedMarks.size() != positions.size()) modifiedMarks.assign(positions.size(), 0);
  // Moving vertex 7 twice lists it once. Code that empties modifiedVertices must also reset the
  // marks, or the vertex would not be listed again.
  if (modifiedMarks[vertex]) return;
  modifiedMarks[vertex] = 1;
  modifiedVertices.push_back(vertex);
}
