// Normals, vertex-face adjacency and the edge list of zm_IndexFaceSet.
//
// Normals are kept incrementally: setPosition lists a moved vertex, and a
// refresh recomputes only the faces around the listed vertices, then only the
// vertex normals of those faces' corners. Within one refresh a face's update
// flag drops to 0 once its normal is new, so a face shared by several moved
// vertices costs one normal; a vertex's update flag rises to 1 when one of its
// faces got a new normal and drops at the next vertex refresh. Between
// refreshes every face flag is 1, so the first edit after any build is
// refreshed correctly. Flagged vertices are also kept in a list, so that a
// refresh never walks the whole set.
#include <algorithm>

#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

// Calls visit(lo, hi) for every side of every face in order, from corner j
// to corner j + 1 (the first after the last), lo the smaller vertex.
template <class Visit>
void forEachSide(const std::vector<int>& indices, int faceCount, int corners, Visit visit) {
  for (int face = 0; face < faceCount; ++face) {
    const int* corner = &indices[static_cast<size_t>(face) * corners];
    for (int j = 0; j < corners; ++j) {
      const int a = corner[j], b = corner[j + 1 < corners ? j + 1 : 0];
      visit(std::min(a, b), std::max(a, b));
    }
  }
}

}  // namespace

zm_Vector zm_IndexFaceSet::calcTriangleNormal(int i0, int i1, int i2) const {
  const zm_Vector p0 = getPosition(i0), p1 = getPosition(i1), p2 = getPosition(i2);
  zm_Vector normal = (p1 - p0) ^ (p2 - p1);
  normal.normalize();  // a degenerate triangle keeps its zero normal
  return normal;
}

// The crossing at every corner, turned to agree with their sum, so that a
// concave corner does not pull the normal the wrong way.
zm_Vector zm_IndexFaceSet::calcPolygonNormal(int n, const int* corners) const {
  if (n <= 3 || !corners) return zm_Vector();
  std::vector<zm_Vector> ring;
  ring.reserve(n + 2);
  for (int i = 0; i < n; ++i) ring.push_back(getPosition(corners[i]));
  ring.push_back(ring[0]);
  ring.push_back(ring[1]);
  std::vector<zm_Vector> crossings;
  crossings.reserve(n);
  zm_Vector sum;
  for (int i = 0; i < n; ++i) {
    crossings.push_back((ring[i + 1] - ring[i]) ^ (ring[i + 2] - ring[i + 1]));
    sum += crossings.back();
  }
  zm_Vector normal;
  for (const zm_Vector& crossing : crossings) {
    normal += crossing * sum < 0.0 ? -crossing : crossing;
  }
  normal.normalize();
  return normal;
}

void zm_IndexFaceSet::recomputeFaceNormal(int face) {
  refreshFaceNormal(face);
  if (face >= 0 && face < static_cast<int>(faceUpdateFlags.size())) faceUpdateFlags[face] = 1;
}

// The face's normal from its corners, once per refresh: its flag stays 0
// until the refresh ends.
void zm_IndexFaceSet::refreshFaceNormal(int face) {
  if (face < 0 || face >= static_cast<int>(faceUpdateFlags.size()) ||
      face >= static_cast<int>(faceNormals.size()) || faceUpdateFlags[face] == 0) {
    return;
  }
  const int corners = getCornerCount();
  if (corners == 0) return;
  const int* corner = &indices[static_cast<size_t>(face) * corners];
  const zm_Vector normal = corners == 3 ? calcTriangleNormal(corner[0], corner[1], corner[2])
                                        : calcPolygonNormal(4, corner);
  faceNormals[face] = zm_FVector(normal);
  faceUpdateFlags[face] = 0;
  if (vertexNormals.empty()) return;
  for (int i = 0; i < corners; ++i) flagVertexForUpdate(corner[i]);
}

void zm_IndexFaceSet::flagVertexForUpdate(int vertex) {
  if (vertexUpdateFlags[vertex]) return;
  vertexUpdateFlags[vertex] = 1;
  flaggedVertices.push_back(vertex);
}

void zm_IndexFaceSet::makeFaceNormals() {
  if (faceCount < 0) return;
  faceNormals.resize(faceCount);
  faceUpdateFlags.assign(faceCount, 1);
  for (int face = 0; face < faceCount; ++face) refreshFaceNormal(face);
  // Every face is new, so no listed vertex is waiting any more.
  setAllFaceUpdateFlags();
  for (int vertex : modifiedVertices) modifiedMarks[vertex] = 0;
  modifiedVertices.clear();
  changed = false;
}

void zm_IndexFaceSet::makeVertexNormals() {
  if (faceCount < 0 || !hasFaces()) return;
  // Vertex normals are sums of face normals: those must be current first.
  if (faceNormals.empty()) {
    makeFaceNormals();
  } else if (changed) {
    updateFaceNormals();
  }
  const int corners = getCornerCount();
  std::vector<zm_Vector> sums(vertexCount);
  for (int face = 0; face < faceCount; ++face) {
    const zm_Vector normal(faceNormals[face]);
    const int* corner = &indices[static_cast<size_t>(face) * corners];
    for (int i = 0; i < corners; ++i) sums[corner[i]] += normal;
  }
  vertexNormals.resize(vertexCount);
  for (int vertex = 0; vertex < vertexCount; ++vertex) {
    sums[vertex].normalize();  // a vertex of degenerate faces only stays zero
    vertexNormals[vertex] = zm_FVector(sums[vertex]);
  }
  clearAllVertexUpdateFlags();
}

void zm_IndexFaceSet::updateFaceNormals() {
  if (faceCount < 0) return;
  if (faceNormals.empty()) {
    makeFaceNormals();
    return;
  }
  if (!changed) return;
  if (vertexFaces.empty()) makeVertexFaceList();
  for (int vertex : modifiedVertices) {
    for (int face : vertexFaces[vertex]) refreshFaceNormal(face);
  }
  // Only the faces around the moved vertices dropped their flag.
  for (int vertex : modifiedVertices) {
    for (int face : vertexFaces[vertex]) faceUpdateFlags[face] = 1;
    modifiedMarks[vertex] = 0;
  }
  modifiedVertices.clear();
  changed = false;
}

void zm_IndexFaceSet::updateVertexNormals() {
  if (faceCount < 0) return;
  if (vertexNormals.empty()) {
    makeVertexNormals();
    return;
  }
  // A face refresh on its own (flat drawing) may have flagged vertices that
  // are still waiting, so an unchanged set can have work left here too.
  if (changed) updateFaceNormals();
  if (!hasFaces()) return;
  refreshFlaggedVertices();
}

void zm_IndexFaceSet::refreshFlaggedVertices() {
  if (!flaggedVertices.empty() && vertexFaces.empty()) makeVertexFaceList();
  for (int vertex : flaggedVertices) {
    vertexNormals[vertex] = zm_FVector(sumOfVertexFaceNormals(vertex));
    vertexUpdateFlags[vertex] = 0;
  }
  flaggedVertices.clear();
}

zm_Vector zm_IndexFaceSet::sumOfVertexFaceNormals(int vertex) const {
  zm_Vector sum;
  for (int face : vertexFaces[vertex]) sum += zm_Vector(faceNormals[face]);
  sum.normalize();
  return sum;
}

void zm_IndexFaceSet::updateNormals() {
  if (faceNormals.empty()) {
    updateFaceNormals();
  } else {
    updateVertexNormals();
  }
}

void zm_IndexFaceSet::setAllFaceUpdateFlags() {
  std::fill(faceUpdateFlags.begin(), faceUpdateFlags.end(), 1);
}

void zm_IndexFaceSet::clearAllVertexUpdateFlags() {
  vertexUpdateFlags.assign(vertexNormals.size(), 0);
  flaggedVertices.clear();
}

// For every vertex the faces that use it, in face order; a face using the
// vertex at two corners is listed twice.
void zm_IndexFaceSet::makeVertexFaceList() {
  if (!hasFaces()) return;
  vertexFaces.make(indices, faceCount, getCornerCount(), vertexCount);
}

// Every side of every face once, as (smaller, larger) vertex pairs grouped by
// the smaller vertex; within a group in the order first met. The sides are
// sorted into their groups by counting, in one array for all groups (an
// array per vertex would cost an allocation each), repeats are dropped with
// a mark per vertex, which keeps a vertex of many sides linear too, and the
// array left becomes the edge list: spread out into pairs from its end, each
// pair is written at or after where its larger vertex was read.
void zm_IndexFaceSet::makeEdgeList() {
  edges.clear();
  if (!hasFaces()) return;
  const int corners = getCornerCount();
  const size_t sides = static_cast<size_t>(faceCount) * corners;
  std::vector<int> groupEnd(static_cast<size_t>(vertexCount) + 1, 0);
  forEachSide(indices, faceCount, corners, [&](int lo, int) { ++groupEnd[lo + 1]; });
  for (int lo = 0; lo < vertexCount; ++lo) groupEnd[lo + 1] += groupEnd[lo];
  // groupEnd[lo] is the start of group lo until its sides are in.
  std::vector<int> larger(sides);
  forEachSide(indices, faceCount, corners, [&](int lo, int hi) { larger[groupEnd[lo]++] = hi; });
  size_t kept = 0;
  {
    std::vector<int> lastGroup(static_cast<size_t>(vertexCount), -1);
    int start = 0;
    for (int lo = 0; lo < vertexCount; ++lo) {
      for (int k = start; k < groupEnd[lo]; ++k) {
        const int hi = larger[k];
        if (lastGroup[hi] == lo) continue;
        lastGroup[hi] = lo;
        larger[kept++] = hi;
      }
      start = groupEnd[lo];
      groupEnd[lo] = static_cast<int>(kept);
    }
  }
  edges.swap(larger);
  edges.resize(2 * kept);
  size_t k = kept;
  for (int lo = vertexCount - 1; lo >= 0; --lo) {
    const size_t first = lo > 0 ? static_cast<size_t>(groupEnd[lo - 1]) : 0;
    while (k > first) {
      --k;
      edges[2 * k + 1] = edges[k];
      edges[2 * k] = lo;
    }
  }
}
