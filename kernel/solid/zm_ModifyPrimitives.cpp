// The primitive solids of the modelling layer. Their vertex numbering is
// what the resizing operations (zm_ModifyResize.cpp) rely on.
#include <cmath>
#include <cstdint>

#include "kernel/solid/zm_IFSetHandle.h"
#include "kernel/solid/zm_Modify.h"

namespace {

constexpr double pi = 3.141592653589793;
// Divisions whose vertex or face counts would not fit the id range.
constexpr int maxDivide = 1 << 14;

// Both bounds are inclusive. Division 1 is the coarsest case: a circle of four triangles, or a
// sphere with one ring of four vertices between its poles.
bool isDivision(int divide) { return divide >= 1 && divide <= maxDivide; }

}  // namespace

// Pre: none (no store: nothing happens). Post: the store holds exactly the
// faces, built with checking, the draw lists made, the history empty.
void zm_Modify::buildPrimitive(const std::vector<zm_Vector>& positions,
                               const std::vector<std::vector<int>>& faces) {
  // This test comes before clearSolid. The id lists in faces count from 1, so id k is positions[k
  // - 1], and the set...Divide functions later find their vertices by those ids.
  if (!hasDataBase()) return;
  clearSolid();
  zm_IFSetHandle builder(getDataBase());
  builder.MakeSolid(positions, faces, true);
  makeAllCaches();
}

void zm_Modify::makeBox(double x, double y, double z) {
  // The signs put vertex 1 in the all-positive corner. With positive sizes, the face lists below
  // run counter-clockwise seen from outside; for example 1, 2, 4, 3 is the face at +z.
  static const int signs[8][3] = {{1, 1, 1},  {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                                  {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
  std::vector<zm_Vector> positions;
  for (const int* s : signs) positions.emplace_back(0.5 * s[0] * x, 0.5 * s[1] * y, 0.5 * s[2] * z);
  buildPrimitive(
      positions,
      {{1, 2, 4, 3}, {5, 7, 8, 6}, {3, 7, 5, 1}, {2, 6, 8, 4}, {1, 5, 6, 2}, {3, 4, 8, 7}});
}

// Vertex 1 is the centre and the rim is 2 to 4 * divide + 1, one triangle for each rim vertex. The
// first rim vertex lies at angle 0, so its x is the radius, which setCircleDivide reads back.
void zm_Modify::makeCircle(int divide, double radius) {
  if (!isDivision(divide)) return;
  const int rim = 4 * divide;
  std::vector<zm_Vector> positions = {zm_Vector(0, 0, 0)};
  for (int k = 0; k < rim; ++k) {
    const double t = k * pi / (2.0 * divide);
    positions.emplace_back(radius * std::cos(t), radius * std::sin(t), 0.0);
  }
  std::vector<std::vector<int>> faces;
  for (int k = 2; k <= rim; ++k) faces.push_back({1, k, k + 1});
  // The closing triangle is written apart because k + 1 would run past the rim: with divide 1 the
  // loop ends at {1, 4, 5} and this adds {1, 5, 2}.
  faces.push_back({1, rim + 1, 2});
  buildPrimitive(positions, faces);
}

// The poles lie on the y axis, with 2 * divide - 1 rings of 4 * divide vertices between them,
// numbered from the top. Division 2 gives poles 1 and 26 and rings starting at 2, 10 and 18.
void zm_Modify::makeSphere(int divide, double radius) {
  if (!isDivision(divide)) return;
  const int m = 4 * divide;
  std::vector<zm_Vector> positions = {zm_Vector(0, radius, 0)};
  for (int i = 0; i <= 2 * divide - 2; ++i) {
    const double a = (i + 1) * pi / (2.0 * divide);
    const double s = radius * std::sin(a);
    for (int j = 0; j < m; ++j) {
      const double t = j * pi / (2.0 * divide);
      positions.emplace_back(s * std::cos(t), radius * std::cos(a), s * std::sin(t));
    }
  }
  positions.emplace_back(0, -radius, 0);
  const int last = static_cast<int>(positions.size());
  std::vector<std::vector<int>> faces;
  for (int k = 2; k <= m; ++k) faces.push_back({1, k + 1, k});
  faces.push_back({1, 2, m + 1});
  // First id of the ring next to the bottom pole: 2 + 8 * 2 = 18 for division 2. For division 1 it
  // is 2, so one ring serves both fans and the loop over quads below does not run.
  const int lastRing = 2 + m * (2 * divide - 2);
  for (int j = 0; j <= m - 2; ++j) faces.push_back({last, lastRing + j, lastRing + j + 1});
  faces.push_back({last, lastRing + m - 1, lastRing});
  for (int i = 0; i <= 2 * divide - 3; ++i) {
    const int r = 2 + m * i;
    for (int j = 0; j < m; ++j) {
      const int next = j == m - 1 ? r : r + j + 1;
      faces.push_back({r + j, next, next + m, r + m + j});
    }
  }
  buildPrimitive(positions, faces);
}

// The bottomRadius rim lies at z = 0 and the topRadius rim at z = -height. Ids run centre 1, rim 2
// to d + 1, centre d + 2, rim d + 3 to 2d + 2.
void zm_Modify::makePrism(int divide, double topRadius, double bottomRadius, double height) {
  if (!isDivision(divide)) return;
  const int d = divide;
  std::vector<zm_Vector> positions = {zm_Vector(0, 0, 0)};
  for (int k = 0; k < d; ++k) {
    const double t = 2.0 * k * pi / d;
    positions.emplace_back(bottomRadius * std::cos(t), bottomRadius * std::sin(t), 0.0);
  }
  positions.emplace_back(0, 0, -height);
  for (int k = 0; k < d; ++k) {
    const double t = 2.0 * k * pi / d;
    positions.emplace_back(topRadius * std::cos(t), topRadius * std::sin(t), -height);
  }
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < d; ++k) {
    const int b = k + 2;
    const int u = d + 3 + k;
    // The last sector wraps to the start of each rim: with d = 4 and k = 3, b = 5 and u = 10 are
    // followed by nb = 2 and nu = 7.
    const int nb = k == d - 1 ? 2 : k + 3;
    const int nu = k == d - 1 ? d + 3 : d + 4 + k;
    faces.push_back({1, b, nb});
    faces.push_back({d + 2, nu, u});
    faces.push_back({b, u, nb});
    faces.push_back({u, nu, nb});
  }
  buildPrimitive(positions, faces);
}

// Vertex 1 is the base centre and vertex 2 the apex at z = -height, so the rim starts at id 3.
// Each sector adds a base triangle and a side triangle that run along their shared rim edge in
// opposite directions.
void zm_Modify::makeCone(int divide, double radius, double height) {
  if (!isDivision(divide)) return;
  const int d = divide;
  std::vector<zm_Vector> positions = {zm_Vector(0, 0, 0), zm_Vector(0, 0, -height)};
  for (int k = 0; k < d; ++k) {
    const double t = 2.0 * k * pi / d;
    positions.emplace_back(radius * std::cos(t), radius * std::sin(t), 0.0);
  }
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < d; ++k) {
    const int c = k + 3;
    const int n = k == d - 1 ? 3 : k + 4;
    faces.push_back({1, c, n});
    faces.push_back({2, n, c});
  }
  buildPrimitive(positions, faces);
}

void zm_Modify::setCircleDivide(int divide) {
  // A circle has one loop per rim vertex, so an equal count means the division is already there
  // and the solid, with its history, is left alone.
  if (!hasDataBase() || !isDivision(divide) || loopCount() == 4 * divide) return;
  const zm_Vertex* first = nextVertex(nullptr);
  const zm_Vertex* second = first ? nextVertex(first) : nullptr;
  if (second) makeCircle(divide, second->getPos().x);
}

void zm_Modify::setSphereDivide(int divide) {
  if (!hasDataBase() || !isDivision(divide)) return;
  if (const zm_Vertex* pole = nextVertex(nullptr)) makeSphere(divide, pole->getPos().y);
}

void zm_Modify::setPrismDivide(int divide) {
  if (!hasDataBase() || !isDivision(divide)) return;
  // Inverts the count 2n + 2: 10 vertices give n = 4, the second centre at id 6 and its rim from
  // id 7. The sizes are read as plain numbers before makePrism clears the store these vertices
  // live in.
  const int64_t n = vertexCount() / 2 - 1;
  const zm_Vertex* topRim = vertexAt(n + 3);
  const zm_Vertex* bottomRim = vertexAt(2);
  const zm_Vertex* topCentre = vertexAt(n + 2);
  if (n < 3 || !topRim || !bottomRim || !topCentre) return;
  makePrism(divide, topRim->getPos().x, bottomRim->getPos().x, -topCentre->getPos().z);
}

void zm_Modify::setConeDivide(int divide) {
  if (!hasDataBase() || !isDivision(divide)) return;
  const int64_t n = int64_t{vertexCount()} - 2;
  const zm_Vertex* rim = vertexAt(3);
  const zm_Vertex* apex = vertexAt(2);
  if (n < 3 || !rim || !apex) return;
  makeCone(divide, rim->getPos().x, -apex->getPos().z);
}
