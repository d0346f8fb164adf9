/*
 * Builds small solids by setting the links between vertices, halves, edges and loops directly,
 * without the operators under test. Vertices come first, then edges with their two halves, and
 * linkRing closes the halves into rings last, since it needs the complete order. The tetrahedron
 * and the square are face lists handed to zm_AddPolyhedron, while a wire makes its own single
 * ring. The elements belong to the store; the returned body only points to them.
 */
#include "kernel/solid/zm_SolidFixtures_support.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>

namespace {

// A new edge from a to b: its right half starts at a, its left half at b,
// and both vertices take the edge's half that starts there as their one half.
zm_Edge* makeEdge(zm_DataBase& store, zm_TestBody& body, zm_Vertex* a, zm_Vertex* b) {
  zm_Edge* edge = store.newEdge();
  zm_Half* right = store.newHalf();
  zm_Half* left = store.newHalf();
  right->setV(a);
  left->setV(b);
  right->setPE(edge);
  left->setPE(edge);
  edge->setRH(right);
  edge->setLH(left);
  a->setOneH(right);
  b->setOneH(left);
  body.edges.push_back(edge);
  body.halves.push_back(right);
  body.halves.push_back(left);
  return edge;
}

// Links the halves into one ring in the given order.
void linkRing(const std::vector<zm_Half*>& ring, zm_Loop* loop) {
  for (std::size_t i = 0; i < ring.size(); ++i) {
    // The remainder closes the ring: with three halves, the one at index 2 is followed by index 0.
    // A single half becomes its own next and previous.
    zm_Half* next = ring[(i + 1) % ring.size()];
    ring[i]->setNH(next);
    next->setPH(ring[i]);
    ring[i]->setPL(loop);
  }
  // A ring with a loop must not be empty, as the loop takes its first half.
  if (loop != nullptr) {
    loop->setOneH(ring.front());
  }
}

// Keeps the order of the positions, so an index in a face is also an index into the result.
std::vector<zm_Vertex*> addVertices(zm_DataBase& store, const std::vector<zm_Vector>& positions) {
  std::vector<zm_Vertex*> vertices;
  for (const zm_Vector& position : positions) {
    vertices.push_back(store.newVertex());
    vertices.back()->setPos(position);
  }
  return vertices;
}

}  // namespace

zm_TestBody zm_AddPolyhedron(zm_DataBase& store, const std::vector<zm_Vector>& positions,
                             const std::vector<std::vector<int>>& faces) {
  zm_TestBody body;
  body.vertices = addVertices(store, positions);
  body.shell = store.newShell();
  std::map<std::pair<int, int>, zm_Edge*> edgesByEnds;  // (start, end) of the right half
  for (const std::vector<int>& face : faces) {
    zm_Loop* loop = store.newLoop();
    loop->setShell(body.shell);
    body.loops.push_back(loop);
    std::vector<zm_Half*> ring;
    for (std::size_t i = 0; i < face.size(); ++i) {
      const int a = face[i];
      const int b = face[(i + 1) % face.size()];
      // A neighbour runs along the same side the other way, so its edge is found under the swapped
      // ends. In the tetrahedron, face {0, 2, 1} makes edge (1, 0) for its last side; face {0, 1,
      // 3} then looks up (1, 0) for its side 0 -> 1 and takes the left half, which starts at 0.
      const auto shared = edgesByEnds.find({b, a});
      if (shared != edgesByEnds.end()) {
        ring.push_back(shared->second->getLH());
      } else if (edgesByEnds.count({a, b}) == 0) {
        zm_Edge* edge = makeEdge(store, body, body.vertices[a], body.vertices[b]);
        edgesByEnds[{a, b}] = edge;
        ring.push_back(edge->getRH());
      } else {
        // Elements made for this and earlier faces stay in the store when this is thrown.
        throw std::invalid_argument("two faces run along a side in the same direction");
      }
    }
    linkRing(ring, loop);
  }
  // Needs at least one face.
  body.shell->setFirstLoop(body.loops.front());
  return body;
}

zm_TestBody zm_AddTetrahedron(zm_DataBase& store) {
  return zm_AddPolyhedron(store, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                          {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
}

zm_TestBody zm_AddSquare(zm_DataBase& store) {
  // The second face is the first reversed, so it makes no edge and takes the four left halves.
  return zm_AddPolyhedron(store, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                          {{0, 1, 2, 3}, {0, 3, 2, 1}});
}

zm_TestBody zm_AddWirePath(zm_DataBase& store, const std::vector<zm_Vector>& points) {
  if (points.size() < 2) {
    throw std::invalid_argument("a wire needs two points");
  }
  zm_TestBody body;
  body.vertices = addVertices(store, points);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    makeEdge(store, body, body.vertices[i], body.vertices[i + 1]);
  }
  std::vector<zm_Half*> ring;
  for (zm_Edge* edge : body.edges) {
    ring.push_back(edge->getRH());
  }
  // Going back needs the edges in reverse, so that each left half starts where the one before it
  // ended. Three points give right 0, right 1, left 1, left 0, turning round at both ends of the
  // wire.
  for (auto edge = body.edges.rbegin(); edge != body.edges.rend(); ++edge) {
    ring.push_back((*edge)->getLH());
  }
  linkRing(ring, nullptr);
  return body;
}

void zm_ExpectSameNextIds(const zm_DataBase& a, const zm_DataBase& b) {
  // These expectations do not stop the test, so one run reports every kind that differs.
  EXPECT_EQ(zm_NextId<zm_Vertex>(a), zm_NextId<zm_Vertex>(b));
  EXPECT_EQ(zm_NextId<zm_Half>(a), zm_NextId<zm_Half>(b));
  EXPECT_EQ(zm_NextId<zm_Edge>(a), zm_NextId<zm_Edge>(b));
  EXPECT_EQ(zm_NextId<zm_Loop>(a), zm_NextId<zm_Loop>(b));
}

void zm_ExpectSameStore(const zm_DataBase& a, const zm_DataBase& b) {
  EXPECT_TRUE(a.compare(b));
  zm_ExpectSameNextIds(a, b);
}
