// Resizing the primitives of zm_ModifyPrimitives.cpp in place: each vertex
// moves with the recording MoveVertex, found by the builders' numbering.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "kernel/solid/zm_Modify.h"

namespace {

constexpr double pi = 3.141592653589793;

// The corners of a box in id order, as the builder numbers them.
const int boxSigns[8][3] = {{1, 1, 1},  {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                            {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};

bool allFinite(std::initializer_list<double> values) {
  for (double value : values) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

double coordinate(const zm_Vector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

// An empty range, with first above last, counts as present, so callers check their division
// separately. Testing the whole range before the first move keeps a gap in the ids from leaving a
// rim half moved.
bool zm_Modify::hasVertices(int64_t first, int64_t last) const {
  for (int64_t id = first; id <= last; ++id) {
    if (!vertexAt(id)) return false;
  }
  return true;
}

// The ids must have been checked with hasVertices, since the lookup here is not tested. The first
// vertex goes to angle 0, so its x is again the radius that the set...Divide functions read.
void zm_Modify::moveRim(int64_t firstId, int64_t count, double radius, double z) {
  for (int64_t k = 0; k < count; ++k) {
    const double t = 2.0 * static_cast<double>(k) * pi / static_cast<double>(count);
    MoveVertex(vertexAt(firstId + k), zm_Vector(radius * std::cos(t), radius * std::sin(t), z));
  }
}

// --- Box --------------------------------------------------------------------

// Every vertex in id order scaled by the factors. Where a scaled coordinate
// is not finite (a factor from a size over a flat axis), the corner's sign
// times half the wanted size is taken instead; sizes of NaN mean none.
void zm_Modify::scaleBox(const double factors[3], const double sizes[3]) {
  // Eight vertices alone do not make a box: a prism of division 3 also has eight, but twelve
  // loops. The count also keeps corner within the eight rows of boxSigns.
  if (!hasDataBase() || vertexCount() != 8 || loopCount() != 6) return;
  int corner = 0;
  for (zm_Vertex* v = nextVertex(nullptr); v; v = nextVertex(v), ++corner) {
    const zm_Vector p = v->getPos();
    double moved[3];
    for (int axis = 0; axis < 3; ++axis) {
      moved[axis] = coordinate(p, axis) * factors[axis];
      // Take a box flat in z that is to become 4 deep: the factor is 4 / 0, infinite, and 0 times
      // it is NaN. The corners are then placed at 2 and -2 by their signs. In a pure scaling the
      // size is NaN, so a coordinate that overflows keeps its old value.
      if (!std::isfinite(moved[axis])) {
        moved[axis] = std::isnan(sizes[axis]) ? coordinate(p, axis)
                                              : 0.5 * boxSigns[corner][axis] * sizes[axis];
      }
    }
    MoveVertex(v, zm_Vector(moved[0], moved[1], moved[2]));
  }
}

void zm_Modify::setBoxSize(double x, double y, double z) {
  if (!hasDataBase() || !allFinite({x, y, z})) return;
  const zm_Vertex* first = nextVertex(nullptr);
  if (!first) return;
  // The first corner has positive signs, so twice its coordinate is the present size: x = 1 means
  // a width of 2, and a wanted width of 6 gives factor 3. The factors are fixed before any vertex
  // moves.
  const zm_Vector c = first->getPos();
  const double factors[3] = {x / (2 * c.x), y / (2 * c.y), z / (2 * c.z)};
  const double sizes[3] = {x, y, z};
  scaleBox(factors, sizes);
}

void zm_Modify::setBoxSize(double length, int axis) {
  if (!hasDataBase() || !std::isfinite(length)) return;
  const zm_Vertex* first = nextVertex(nullptr);
  if (!first) return;
  double factors[3] = {1, 1, 1};
  double sizes[3] = {NAN, NAN, NAN};
  // An axis outside 0 to 2 leaves all factors at 1, so each vertex is moved onto its own place.
  if (axis >= 0 && axis <= 2) {
    factors[axis] = length / (2 * coordinate(first->getPos(), axis));
    sizes[axis] = length;
  }
  scaleBox(factors, sizes);
}

void zm_Modify::setBoxScale(double factor, int axis) {
  if (!std::isfinite(factor)) return;
  double factors[3] = {1, 1, 1};
  if (axis >= 0 && axis <= 2) factors[axis] = factor;
  const double sizes[3] = {NAN, NAN, NAN};
  scaleBox(factors, sizes);
}

void zm_Modify::setBoxScale(double x, double y, double z) {
  if (!allFinite({x, y, z})) return;
  const double factors[3] = {x, y, z};
  const double sizes[3] = {NAN, NAN, NAN};
  scaleBox(factors, sizes);
}

void zm_Modify::setBoxScale(double factor) { setBoxScale(factor, factor, factor); }

// --- Circle and sphere -------------------------------------------------------

void zm_Modify::setCircleRadius(double radius) {
  if (!hasDataBase() || !std::isfinite(radius)) return;
  const zm_Vertex* first = nextVertex(nullptr);
  zm_Vertex* second = first ? nextVertex(first) : nullptr;
  if (!second) return;
  // The ratio to the present radius: going from 2 to 5 gives 2.5. A rim that has collapsed onto
  // the centre has x = 0, and the division gives infinity or NaN, so the rim can't be scaled back
  // and is placed from its angles.
  const double f = radius / second->getPos().x;
  if (!std::isfinite(f)) {
    // A circle of radius 0: the rim is placed again, as the builder does.
    if (hasVertices(2, vertexCount())) moveRim(2, int64_t{vertexCount()} - 1, radius, 0.0);
    return;
  }
  // Starting at the second vertex leaves the centre where it is.
  for (zm_Vertex* v = second; v; v = nextVertex(v)) {
    const zm_Vector p = v->getPos();
    MoveVertex(v, zm_Vector(p.x * f, p.y * f, 0.0));
  }
}

// A factor of 0 is accepted and puts the whole rim on the origin; the directions are then lost,
// and setCircleRadius has to rebuild them from the ids.
void zm_Modify::setCircleScale(double factor) {
  if (!hasDataBase() || !std::isfinite(factor)) return;
  const zm_Vertex* first = nextVertex(nullptr);
  for (zm_Vertex* v = first ? nextVertex(first) : nullptr; v; v = nextVertex(v)) {
    const zm_Vector p = v->getPos();
    MoveVertex(v, zm_Vector(p.x * factor, p.y * factor, 0.0));
  }
}

void zm_Modify::setSphereRadius(double radius) {
  if (!hasDataBase() || !std::isfinite(radius)) return;
  const zm_Vertex* pole = nextVertex(nullptr);
  if (!pole) return;
  // The first vertex is the top pole, so its y is the present radius. While that is usable,
  // scaling keeps the directions of all vertices.
  const double f = radius / pole->getPos().y;
  if (std::isfinite(f)) {
    setSphereScale(f);
    return;
  }
  // A sphere of radius 0: its vertices are placed again from the numbering
  // of a sphere of division d, whose 8d^2 - 4d + 2 vertices are all there.
  const int64_t n = vertexCount();
  // Solves 8d^2 - 4d + 2 = n for d: n = 26 gives (1 + 7) / 4 = 2. Rounding also turns nearby
  // counts into a whole d, for example 27 into 2, so the next line computes the count again and
  // refuses a mismatch.
  const auto d = static_cast<int64_t>(std::llround((1.0 + std::sqrt(2.0 * n - 3.0)) / 4.0));
  if (d < 1 || 8 * d * d - 4 * d + 2 != n || !hasVertices(1, n)) return;
  MoveVertex(vertexAt(1), zm_Vector(0, radius, 0));
  for (int64_t id = 2; id < n; ++id) {
    // Undoes the builder's numbering. With d = 2, id 12 gives 10 / 8 = ring 1 and 10 % 8 = place
    // 2, so both angles are a quarter turn and the vertex lies on the equator at +z.
    const int64_t ring = (id - 2) / (4 * d);
    const int64_t j = (id - 2) % (4 * d);
    const double a = static_cast<double>(ring + 1) * pi / (2.0 * static_cast<double>(d));
    const double t = static_cast<double>(j) * pi / (2.0 * static_cast<double>(d));
    const double s = radius * std::sin(a);
    MoveVertex(vertexAt(id), zm_Vector(s * std::cos(t), radius * std::cos(a), s * std::sin(t)));
  }
  MoveVertex(vertexAt(n), zm_Vector(0, -radius, 0));
}

// Scales about the origin, which is the sphere's centre as built, so the poles move as well.
void zm_Modify::setSphereScale(double factor) {
  if (!hasDataBase() || !std::isfinite(factor)) return;
  for (zm_Vertex* v = nextVertex(nullptr); v; v = nextVertex(v)) {
    const zm_Vector p = v->getPos();
    MoveVertex(v, zm_Vector(p.x * factor, p.y * factor, p.z * factor));
  }
}

// --- Prism and cone -----------------------------------------------------------
// n is the division: a prism has 2n + 2 vertices, a cone n + 2.

void zm_Modify::setPrismTopRadius(double radius) {
  if (!hasDataBase() || !std::isfinite(radius)) return;
  // For 10 vertices n is 4 and this rim is 7 to 10. The rim is placed from its angles and not
  // scaled, so it can also grow back from radius 0. Its z is read before the first move and keeps
  // the height.
  const int64_t n = vertexCount() / 2 - 1;
  if (n < 1 || !hasVertices(n + 3, 2 * n + 2)) return;
  moveRim(n + 3, n, radius, vertexAt(n + 3)->getPos().z);
}

void zm_Modify::setPrismBottomRadius(double radius) {
  if (!hasDataBase() || !std::isfinite(radius)) return;
  const int64_t n = vertexCount() / 2 - 1;
  if (n < 1 || !hasVertices(2, n + 1)) return;
  moveRim(2, n, radius, 0.0);
}

void zm_Modify::setPrismHeight(double height) {
  if (!hasDataBase() || !std::isfinite(height)) return;
  const int64_t n = vertexCount() / 2 - 1;
  // The range starts at n + 2 to take the centre along with its rim; left behind, it would turn
  // the flat cap into a cone. The other cap stays at z = 0.
  if (n < 1 || !hasVertices(n + 2, 2 * n + 2)) return;
  for (int64_t id = n + 2; id <= 2 * n + 2; ++id) {
    zm_Vertex* v = vertexAt(id);
    const zm_Vector p = v->getPos();
    MoveVertex(v, zm_Vector(p.x, p.y, -height));
  }
}

void zm_Modify::setConeRadius(double radius) {
  if (!hasDataBase() || !std::isfinite(radius)) return;
  const int64_t n = int64_t{vertexCount()} - 2;
  // The test of n is needed because for n = 0 the range 3 to 2 is empty and hasVertices would
  // accept it.
  if (n <= 0 || !hasVertices(3, n + 2)) return;
  moveRim(3, n, radius, 0.0);
}

void zm_Modify::setConeHeight(double height) {
  if (!hasDataBase() || !std::isfinite(height)) return;
  // Only the apex, id 2, carries the height, so the base is not touched.
  if (zm_Vertex* apex = vertexAt(2)) MoveVertex(apex, zm_Vector(0, 0, -height));
}
