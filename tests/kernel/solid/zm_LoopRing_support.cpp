/*
 * Builds a linked ring in a store and measures area two ways, from the outline's corners and from
 * the loop's triangles.
 */
#include "kernel/solid/zm_LoopRing_support.h"

#include <cmath>

zm_Loop* zm_AddRing(zm_DataBase& store, const std::vector<zm_Vector>& points) {
  zm_Loop* loop = store.newLoop();
  std::vector<zm_Half*> ring;
  for (const zm_Vector& point : points) {
    zm_Vertex* vertex = store.newVertex();
    vertex->setPos(point);
    ring.push_back(store.newHalf());
    ring.back()->setV(vertex);
    ring.back()->setPL(loop);
    vertex->setOneH(ring.back());
  }
  // Linked only once every half exists; the modulo closes the ring, last half to first.
  for (std::size_t i = 0; i < ring.size(); ++i) {
    ring[i]->setNH(ring[(i + 1) % ring.size()]);
    ring[(i + 1) % ring.size()]->setPH(ring[i]);
  }
  // Needs at least one point, as front() has no meaning on an empty ring.
  loop->setOneH(ring.front());
  return loop;
}

double zm_RingArea(const std::vector<zm_Vector>& points) {
  double sum = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const zm_Vector& a = points[i];
    const zm_Vector& b = points[(i + 1) % points.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  // The sum's sign only tells the turning direction: a unit square gives 2 or -2, so 1.
  return std::fabs(sum) / 2.0;
}

double zm_TrianglesArea(zm_Loop& loop) {
  double area = 0.0;
  const std::vector<int32_t>& t = loop.getTessIndices();
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const zm_Vector a = loop.getTessVertices()[t[i]]->getPos();
    const zm_Vector b = loop.getTessVertices()[t[i + 1]]->getPos();
    const zm_Vector c = loop.getTessVertices()[t[i + 2]]->getPos();
    // A length has no sign, so overlapping or turned triangles add up instead of cancelling.
    area += ((b - a) ^ (c - a)).length() / 2.0;
  }
  return area;
}
