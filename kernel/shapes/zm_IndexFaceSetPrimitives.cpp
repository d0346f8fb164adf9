// The primitives a face set builds by itself, all centred on the origin,
// with their resizers and division changers. A resizer reads the current
// size back from fixed vertices of the layout and moves vertices in place
// through setPosition, so the topology stays and the normals follow
// incrementally; a division changer rebuilds with the size it read back.
// Every face runs counter-clockwise seen from outside.
#include <climits>
#include <cmath>

#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

constexpr double pi = 3.141592653589793;

// Unit-cube corners of the box layout; vertex i is corner i times the size.
const double boxCorners[8][3] = {
    {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5},
};

// The box's quads, numbered from 1.
const int boxFaces[6 * 4] = {1, 2, 4, 3, 5, 7, 8, 6, 3, 7, 5, 1,
                             2, 6, 8, 4, 1, 5, 6, 2, 3, 4, 8, 7};

zm_Vector boxCorner(int i, const zm_Vector& size) {
  return zm_Vector(boxCorners[i][0] * size.x, boxCorners[i][1] * size.y, boxCorners[i][2] * size.z);
}

// Whether a primitive of this many triangles can be held at all: the flat
// index array must stay countable in an int.
bool isHoldableTriangleCount(long long triangles) { return triangles <= INT_MAX / 3; }

// A face of 0-based vertex numbers, stored 1-based as the build expects.
std::vector<int> triangle(int a, int b, int c) { return {a + 1, b + 1, c + 1}; }

// Circle of 4d rim vertices around vertex 0, a = i*pi/(2d).
std::vector<zm_Vector> circlePositions(int divide, double radius) {
  std::vector<zm_Vector> places{zm_Vector(0.0, 0.0, 0.0)};
  for (int i = 0; i < 4 * divide; ++i) {
    const double a = i * pi / (2 * divide);
    places.emplace_back(radius * std::cos(a), radius * std::sin(a), 0.0);
  }
  return places;
}

// Two poles on the y axis with 2d-1 rings of 4d vertices between them.
std::vector<zm_Vector> spherePositions(int divide, double radius) {
  const int ringSize = 4 * divide;
  std::vector<zm_Vector> places{zm_Vector(0.0, radius, 0.0)};
  for (int k = 0; k < 2 * divide - 1; ++k) {
    const double t = (k + 1) * pi / (2 * divide);
    const double q = radius * std::sin(t);
    for (int j = 0; j < ringSize; ++j) {
      const double u = j * pi / (2 * divide);
      places.emplace_back(q * std::cos(u), radius * std::cos(t), q * std::sin(u));
    }
  }
  places.emplace_back(0.0, -radius, 0.0);
  return places;
}

long long sphereVertexCount(long long divide) { return 4 * divide * (2 * divide - 1) + 2; }

// The division of a sphere layout of `vertices` vertices, or 0 when no
// sphere has that many.
int sphereDivideFor(int vertices) {
  if (vertices < 6) return 0;
  const long long divide = std::llround((1.0 + std::sqrt(2.0 * vertices - 3.0)) / 4.0);
  return sphereVertexCount(divide) == vertices ? static_cast<int>(divide) : 0;
}

zm_Vector ringPoint(int i, int count, double radius, double z) {
  const double a = 2 * pi * i / count;
  return zm_Vector(radius * std::cos(a), radius * std::sin(a), z);
}

}  // namespace

// ---------------------------------------------------------------------------
// Builders

void zm_IndexFaceSet::makeBox(double x, double y, double z) {
  const zm_Vector size(x, y, z);
  zm_Vector corners[8];
  for (int i = 0; i < 8; ++i) corners[i] = boxCorner(i, size);
  buildFromArrays(6, 4, boxFaces, 8, corners, 1);
}

// A disc in the plane z = 0 facing +z; the division counts segments per
// quarter circle.
void zm_IndexFaceSet::makeCircle(int divide, double radius) {
  if (divide < 1 || !isHoldableTriangleCount(4LL * divide)) return;
  const int rim = 4 * divide;
  std::vector<std::vector<int>> faces;
  faces.reserve(rim);
  for (int i = 0; i < rim; ++i) faces.push_back(triangle(0, 1 + i, 1 + (i + 1) % rim));
  const std::vector<zm_Vector> places = circlePositions(divide, radius);
  buildFromLists(&places, &faces, nullptr, true);
}

void zm_IndexFaceSet::makeSphere(int divide, double radius) {
  if (divide < 1 || !isHoldableTriangleCount(16LL * divide * divide)) return;
  const int ringSize = 4 * divide;
  const int south = static_cast<int>(sphereVertexCount(divide)) - 1;
  const int lastRing = 1 + ringSize * (2 * divide - 2);
  std::vector<std::vector<int>> faces;
  faces.reserve(static_cast<size_t>(16) * divide * divide - 8 * divide);
  for (int j = 0; j < ringSize; ++j) {
    faces.push_back(triangle(0, 1 + (j + 1) % ringSize, 1 + j));
  }
  for (int j = 0; j < ringSize; ++j) {
    faces.push_back(triangle(south, lastRing + j, lastRing + (j + 1) % ringSize));
  }
  for (int k = 0; k < 2 * divide - 2; ++k) {
    for (int j = 0; j < ringSize; ++j) {
      const int a = 1 + ringSize * k + j, b = 1 + ringSize * k + (j + 1) % ringSize;
      faces.push_back(triangle(a, b, b + ringSize));
      faces.push_back(triangle(a, b + ringSize, a + ringSize));
    }
  }
  const std::vector<zm_Vector> places = spherePositions(divide, radius);
  buildFromLists(&places, &faces, nullptr, true);
}

// A closed d-sided prism along -z: the bottom ring at z = 0, the top ring at
// z = -height, each with its centre vertex.
void zm_IndexFaceSet::makePrism(int divide, double topRadius, double bottomRadius, double height) {
  if (divide < 3 || !isHoldableTriangleCount(4LL * divide)) return;
  const int d = divide, top = d + 1;
  std::vector<zm_Vector> places{zm_Vector(0.0, 0.0, 0.0)};
  for (int i = 0; i < d; ++i) places.push_back(ringPoint(i, d, bottomRadius, 0.0));
  places.emplace_back(0.0, 0.0, -height);
  for (int i = 0; i < d; ++i) places.push_back(ringPoint(i, d, topRadius, -height));
  std::vector<std::vector<int>> faces;
  faces.reserve(4 * static_cast<size_t>(d));
  for (int i = 0; i < d; ++i) {
    const int next = (i + 1) % d;
    faces.push_back(triangle(0, 1 + i, 1 + next));
    faces.push_back(triangle(top, top + 1 + next, top + 1 + i));
    faces.push_back(triangle(1 + i, top + 1 + i, 1 + next));
    faces.push_back(triangle(top + 1 + i, top + 1 + next, 1 + next));
  }
  buildFromLists(&places, &faces, nullptr, true);
}

// A d-sided cone: the base ring at z = 0 around vertex 0, the apex (vertex 1)
// at z = -height.
void zm_IndexFaceSet::makeCone(int divide, double radius, double height) {
  if (divide < 3 || !isHoldableTriangleCount(2LL * divide)) return;
  const int d = divide;
  std::vector<zm_Vector> places{zm_Vector(0.0, 0.0, 0.0), zm_Vector(0.0, 0.0, -height)};
  for (int i = 0; i < d; ++i) places.push_back(ringPoint(i, d, radius, 0.0));
  std::vector<std::vector<int>> faces;
  faces.reserve(2 * static_cast<size_t>(d));
  for (int i = 0; i < d; ++i) {
    const int next = (i + 1) % d;
    faces.push_back(triangle(0, 2 + i, 2 + next));
    faces.push_back(triangle(1, 2 + next, 2 + i));
  }
  buildFromLists(&places, &faces, nullptr, true);
}

// ---------------------------------------------------------------------------
// Division changers: the size is read back from the current layout.

void zm_IndexFaceSet::setCircleDivide(int divide) { makeCircle(divide, getPosition(1).x); }

void zm_IndexFaceSet::setSphereDivide(int divide) { makeSphere(divide, getPosition(0).y); }

void zm_IndexFaceSet::setPrismDivide(int divide) {
  const int m = getVertexSize() / 2;
  if (m < 4) return;
  makePrism(divide, getPosition(m + 1).x, getPosition(1).x, -getPosition(m).z);
}

void zm_IndexFaceSet::setConeDivide(int divide) {
  makeCone(divide, getPosition(2).x, -getPosition(1).z);
}

// ---------------------------------------------------------------------------
// Box resizers: only a set of the box's 8 vertices and 6 faces is resized.

void zm_IndexFaceSet::placeBoxCorners(const zm_Vector& size) {
  if (getVertexSize() != 8 || getFaceSize() != 6) return;
  for (int i = 0; i < 8; ++i) setPosition(i, boxCorner(i, size), 0);
}

void zm_IndexFaceSet::setBoxSize(double x, double y, double z) {
  placeBoxCorners(zm_Vector(x, y, z));
}

void zm_IndexFaceSet::setBoxSize(double length, int axis) {
  zm_Vector size = getPosition(0) * 2.0;
  if (axis == 0) size.x = length;
  if (axis == 1) size.y = length;
  if (axis == 2) size.z = length;
  placeBoxCorners(size);
}

void zm_IndexFaceSet::setBoxScale(double factor, int axis) {
  zm_Vector size = getPosition(0) * 2.0;
  if (axis == 0) size.x *= factor;
  if (axis == 1) size.y *= factor;
  if (axis == 2) size.z *= factor;
  placeBoxCorners(size);
}

void zm_IndexFaceSet::setBoxScale(double x, double y, double z) {
  const zm_Vector size = getPosition(0) * 2.0;
  placeBoxCorners(zm_Vector(size.x * x, size.y * y, size.z * z));
}

void zm_IndexFaceSet::setBoxScale(double factor) { setBoxScale(factor, factor, factor); }

// ---------------------------------------------------------------------------
// Other resizers

void zm_IndexFaceSet::placeAll(const std::vector<zm_Vector>& places) {
  for (int i = 0; i < static_cast<int>(places.size()); ++i) setPosition(i, places[i], 0);
}

void zm_IndexFaceSet::placeRing(int first, int count, double radius, double z) {
  for (int i = 0; i < count; ++i) setPosition(first + i, ringPoint(i, count, radius, z), 0);
}

// A circle of radius 0 has no size to scale from: it is laid out afresh.
void zm_IndexFaceSet::setCircleRadius(double radius) {
  const int vertices = getVertexSize();
  if (vertices < 2) return;
  const double current = getPosition(1).x;
  if (current == 0.0) {
    if ((vertices - 1) % 4 == 0) placeAll(circlePositions((vertices - 1) / 4, radius));
    return;
  }
  const double k = radius / current;
  for (int i = 1; i < vertices; ++i) {
    const zm_Vector p = getPosition(i);
    setPosition(i, p.x * k, p.y * k, 0.0, 0);
  }
}

void zm_IndexFaceSet::setCircleScale(double scale) {
  for (int i = 1; i < getVertexSize(); ++i) {
    const zm_Vector p = getPosition(i);
    setPosition(i, p.x * scale, p.y * scale, 0.0, 0);
  }
}

// A sphere of radius 0 has no size to scale from: it is laid out afresh.
void zm_IndexFaceSet::setSphereRadius(double radius) {
  const int vertices = getVertexSize();
  if (vertices < 1) return;
  const double current = getPosition(0).y;
  if (current == 0.0) {
    const int divide = sphereDivideFor(vertices);
    if (divide > 0) placeAll(spherePositions(divide, radius));
    return;
  }
  const double k = radius / current;
  for (int i = 0; i < vertices; ++i) setPosition(i, getPosition(i) * k, 0);
}

void zm_IndexFaceSet::setSphereScale(double scale) {
  for (int i = 0; i < getVertexSize(); ++i) setPosition(i, getPosition(i) * scale, 0);
}

void zm_IndexFaceSet::setPrismTopRadius(double radius) {
  const int m = getVertexSize() / 2;
  if (m < 2) return;
  placeRing(m + 1, m - 1, radius, getPosition(m + 1).z);
}

void zm_IndexFaceSet::setPrismBottomRadius(double radius) {
  const int m = getVertexSize() / 2;
  if (m < 2) return;
  placeRing(1, m - 1, radius, 0.0);
}

void zm_IndexFaceSet::setPrismHeight(double height) {
  for (int i = getVertexSize() / 2; i < getVertexSize(); ++i) {
    const zm_Vector p = getPosition(i);
    setPosition(i, p.x, p.y, -height, 0);
  }
}

void zm_IndexFaceSet::setConeRadius(double radius) {
  const int n = getVertexSize();
  if (n < 3) return;
  placeRing(2, n - 2, radius, 0.0);
}

void zm_IndexFaceSet::setConeHeight(double height) { setPosition(1, 0.0, 0.0, -height, 0); }
