/*
 * Tests the operators that make, delete, move, split and join vertices and edges, the queries that
 * walk the links around them, the command history and the tessellation switch. A test builds a
 * small body through the fixtures or the operators, changes it and compares the links, ids or
 * counts, often asking zm_CheckSolid for an empty text as well. Refusals are caught by a
 * zm_ReportCapture opened before the call, so its texts can be compared as a whole. A place at a
 * connected vertex is passed as two consecutive halves, the one arriving and the one leaving.
 */
#include "kernel/solid/zm_Operation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_SolidChecker_support.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

using Texts = std::vector<std::string>;

// The base gets the address of store before that member is constructed, so the base constructor
// must not read through it.
struct Solid : zm_Operation {
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
};

// Turns pointers into ids, so that an expected list can be written as numbers and a failure prints
// them; order and duplicates are kept.
template <class Element>
std::vector<int32_t> ids(const std::vector<Element*>& elements) {
  std::vector<int32_t> result;
  for (const Element* e : elements) {
    result.push_back(zm_IdOf(e));
  }
  return result;
}

TEST(OperationQueries, Tetrahedron) {
  Solid solid;
  zm_TestBody body = zm_AddTetrahedron(solid.store);
  for (zm_Vertex* v : body.vertices) {
    EXPECT_EQ(solid.getEdgeCountOnV(v), 3);
    EXPECT_EQ(solid.getAllLOnV(v).size(), 3u);
    EXPECT_EQ(solid.getAllNeighborVOnV(v).size(), 3u);
  }
  for (zm_Loop* l : body.loops) {
    EXPECT_EQ(solid.getVertexCountOnL(l), 3);
    EXPECT_EQ(solid.getAllNeighborLOnL(l).size(), 3u);
    // The neighbour asked for without naming an edge is the face across the loop's one half, found
    // through that half's mate.
    EXPECT_EQ(solid.getNeighborLOnL(l), solid.getLOnH(l->getOneH()->getMate()));
  }
  // The comparison covers the order round the face and the starting vertex, not just the set of
  // vertices.
  EXPECT_EQ(ids(solid.getLoopVertices(body.loops[0])), (std::vector<int32_t>{1, 3, 2}));
  // The status tells how many sides of an edge have a face: 3 for both, 2 for one, 1 for neither,
  // and 0 for a null edge. The wire and the square in the next test give 1 and 2.
  EXPECT_EQ(solid.getEdgeStatus(body.edges[0]), 3);
  EXPECT_EQ(solid.getEdgeStatus(nullptr), 0);
  EXPECT_EQ(solid.getOneLOnV(body.vertices[0]), body.vertices[0]->getOneH()->getPL());
  zm_Edge* e = body.edges[0];
  EXPECT_EQ(solid.getNeighborLOnE(solid.getRightLOnE(e), e), solid.getLeftLOnE(e));
  // loops[3] does not lie beside this edge, so there is no face across it and the answer is null.
  EXPECT_EQ(solid.getNeighborLOnE(body.loops[3], e), nullptr);
  EXPECT_EQ(solid.getEdgesBetween(solid.getRightVOnE(e), solid.getLeftVOnE(e)),
            std::vector<zm_Edge*>{e});
  EXPECT_EQ(solid.getOneNeighborVOnV(nullptr), nullptr);
  EXPECT_TRUE(solid.getAllHOnL(nullptr).empty());
}

TEST(OperationQueries, WiresAndStatus) {
  Solid solid;
  zm_TestBody wire = zm_AddWirePath(solid.store, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  zm_TestBody square = zm_AddSquare(solid.store);
  zm_Vertex* lone = solid.MakeVertex({5, 5, 5});
  EXPECT_EQ(solid.getEdgeCountOnV(wire.vertices[0]), 1);
  EXPECT_EQ(solid.getAllNeighborVOnV(wire.vertices[0]), std::vector<zm_Vertex*>{wire.vertices[1]});
  EXPECT_EQ(solid.getEdgeCountOnV(wire.vertices[1]), 2);
  // A vertex without edges has a null one half, so the walks have nothing to start from: they give
  // zero, an empty list or null, not an error.
  EXPECT_EQ(solid.getEdgeCountOnV(lone), 0);
  EXPECT_TRUE(solid.getAllNeighborVOnV(lone).empty());
  EXPECT_EQ(solid.getOneNeighborVOnV(lone), nullptr);
  EXPECT_EQ(solid.getEdgeStatus(wire.edges[0]), 1);
  square.halves[1]->setPL(nullptr);  // the back face loses one side
  EXPECT_EQ(solid.getEdgeStatus(square.edges[0]), 2);
}

TEST(OperationQueries, DoubledEdgeAndBrokenLinksEnd) {
  Solid solid;
  zm_Vertex* a = solid.MakeVertex({0, 0, 0});
  zm_Vertex* b = solid.MakeVertex({1, 0, 0});
  zm_Edge* first = solid.MakeEdge1(a, b);
  zm_Half* atA = a->getOneH();
  // Both vertices already have an edge, so each end needs its place: the half before the one half,
  // and the one half itself.
  zm_Edge* second = solid.MakeEdge3(a, b, atA->getPH(), atA, b->getOneH()->getPH(), b->getOneH(),
                                    false, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(solid.getEdgesBetween(a, b), (std::vector<zm_Edge*>{first, second}));
  EXPECT_EQ(zm_CheckSolid(solid), "");
  // A corrupted ring: a next that leads into a cycle missing the start.
  zm_ReportCapture reports;
  // The right half's next leaves a, and the next of that is the right half again. The left half
  // now leads into this ring of two, which does not contain it, so a walk that waits for its start
  // would not end.
  first->getLH()->setNH(first->getRH()->getNH()->getNH());
  // Two edges have four halves, so a walk that gathers more than four has taken some half twice.
  EXPECT_LE(solid.getAllHOnV(a).size(), 4u);
  first->getRH()->setPE(nullptr);  // a missing mate
  EXPECT_LE(solid.getAllEOnV(b).size(), 4u);
  EXPECT_GE(reports.count(), 1u);
}

TEST(VertexOperators, MakeDeleteMove) {
  Solid solid;
  zm_Vertex* v = solid.MakeVertex({1, 2, 3});
  EXPECT_EQ(v->getID(), 1);
  EXPECT_EQ(v->getOneH(), nullptr);
  // A caller may ask for an id only if it was handed out before and its vertex is gone. Id 1 is
  // alive and 5 lies beyond the last one given, so both are refused with null.
  EXPECT_EQ(solid.MakeVertex({0, 0, 0}, 1), nullptr);  // in use
  EXPECT_EQ(solid.MakeVertex({0, 0, 0}, 5), nullptr);  // never handed out
  solid.DeleteVertex(v);
  // Once vertex 1 is deleted its id is free to ask for. The new vertex comes back at the same
  // address, so v is usable again, now with the new position.
  EXPECT_EQ(solid.MakeVertex({7, 7, 7}, 1), v);
  EXPECT_EQ(v->getPos(), zm_Vector(7, 7, 7));
  zm_Vertex* w = solid.MakeVertex({1, 0, 0});
  solid.MakeEdge1(v, w);
  zm_ReportCapture reports;
  EXPECT_FALSE(solid.DeleteVertex(v));
  // Read after the first refusal and before the null calls, so the list holds a single report.
  EXPECT_EQ(reports.texts(), Texts{"zm_Operation::DeleteVertex -- ErrorCode 1\nVertex Connection Error."});
  EXPECT_FALSE(solid.DeleteVertex(nullptr));
  EXPECT_FALSE(solid.MoveVertex(nullptr, {}));
  EXPECT_EQ(zm_CheckSolid(solid), "");
}

TEST(VertexOperators, MovingAFaceVertexInvalidatesAround) {
  Solid solid;
  zm_TestBody body = zm_AddTetrahedron(solid.store);
  for (zm_Vertex* v : body.vertices) {
    // Normals and triangles are worked out before the move. Without valid caches to begin with,
    // the checks for invalid ones below would pass even if MoveVertex invalidated nothing.
    v->getNorm();
  }
  for (zm_Loop* l : body.loops) {
    ASSERT_TRUE(l->isTesselated());
  }
  EXPECT_TRUE(solid.MoveVertex(body.vertices[0], {-1, -1, -1}));
  for (zm_Vertex* v : body.vertices) {
    EXPECT_FALSE(v->isNormValid());  // every vertex shares a face with vertex 1
  }
  EXPECT_FALSE(body.loops[0]->isNormValid());
  EXPECT_FALSE(body.loops[0]->isTessValid());
  EXPECT_TRUE(body.loops[3]->isNormValid());  // the face without vertex 1
}

TEST(VertexOperators, UndoStepByStep) {
  Solid solid;
  solid.SetHistoryMode(true);
  zm_Vertex* v = solid.MakeVertex({1, 0, 0});
  // A mark after each operator makes every Undo below take back one: first the delete, then the
  // move, then the make.
  solid.SetHistoryMark();
  solid.MoveVertex(v, {2, 0, 0});
  solid.SetHistoryMark();
  solid.DeleteVertex(v);
  solid.SetHistoryMark();
  EXPECT_TRUE(solid.Undo());
  ASSERT_TRUE(solid.hasVertexId(1));
  // Looked up by id and not through v, since the delete ended that vertex and undoing it made one
  // anew with the id it had.
  EXPECT_EQ(solid.vertexById(1)->getPos(), zm_Vector(2, 0, 0));
  EXPECT_TRUE(solid.Undo());
  EXPECT_EQ(solid.vertexById(1)->getPos(), zm_Vector(1, 0, 0));
  EXPECT_TRUE(solid.Undo());
  EXPECT_EQ(solid.vertexCount(), 0);
  EXPECT_FALSE(solid.Undo());
  EXPECT_TRUE(solid.Redo());
  EXPECT_EQ(solid.vertexById(1)->getPos(), zm_Vector(1, 0, 0));
  EXPECT_TRUE(solid.GetHistoryMode());
  EXPECT_EQ(solid.getHistory().commandCount(), 3);  // replays record nothing
  // Switching the history off drops its commands. Two undone ones were still waiting to be redone,
  // and Redo now finds nothing.
  solid.SetHistoryMode(false);
  EXPECT_EQ(solid.getHistory().commandCount(), 0);
  EXPECT_FALSE(solid.Redo());
}

TEST(Operation, UndoAndRedoWalkByMarks) {
  Solid solid;
  solid.SetHistoryMode(true);
  for (int i = 0; i < 3; ++i) {
    solid.MakeVertex({double(i), 0, 0});
  }
  solid.SetHistoryMark();
  EXPECT_TRUE(solid.Undo());  // all three: no earlier mark
  EXPECT_EQ(solid.vertexCount(), 0);
  EXPECT_TRUE(solid.Redo());
  EXPECT_EQ(solid.vertexCount(), 3);

  Solid steps;
  steps.SetHistoryMode(true);
  for (int i = 0; i < 4; ++i) {
    steps.MakeVertex({double(i), 0, 0});
    // Marks follow commands 1 and 3 of 0 to 3. The first Undo takes back 3 and 2 and stops at
    // index 1 with two vertices, the second takes back 1 and 0, and Redo goes forward to the mark
    // at 1 again.
    if (i % 2 == 1) {
      steps.SetHistoryMark();
    }
  }
  steps.Undo();
  EXPECT_EQ(steps.getHistory().GetComIndex(), 1);
  EXPECT_EQ(steps.vertexCount(), 2);
  steps.Undo();
  EXPECT_EQ(steps.vertexCount(), 0);
  steps.Redo();
  EXPECT_EQ(steps.getHistory().GetComIndex(), 1);
  EXPECT_EQ(steps.vertexCount(), 2);
}

TEST(Operation, AReplayThatIsRefusedStopsTheWalk) {
  Solid solid;
  solid.SetHistoryMode(true);
  solid.MakeVertex({0, 0, 0});
  zm_Vertex* v = solid.MakeVertex({1, 0, 0});
  // Erasing in the store records no command, so the history still believes vertex 2 is there and
  // undoing its make must fail.
  solid.store.eraseVertex(v->getID());  // behind the history's back
  zm_ReportCapture reports;
  EXPECT_FALSE(solid.Undo());
  // The failing command is the last one, so the walk stops before it reaches command 0: the index
  // stays at 1 and the first vertex survives.
  EXPECT_EQ(solid.getHistory().GetComIndex(), 1);  // still in effect
  EXPECT_EQ(solid.vertexCount(), 1);
  EXPECT_EQ(reports.texts(), Texts{"zm_Operation::Undo -- ErrorCode 1\nReplay Error."});
}

TEST(EdgeOperators, APathOfThreeVertices) {
  Solid solid;
  zm_Vertex* p = solid.MakeVertex({0, 0, 0});
  zm_Vertex* q = solid.MakeVertex({1, 0, 0});
  zm_Vertex* r = solid.MakeVertex({2, 0, 0});
  zm_Edge* pq = solid.MakeEdge1(p, q);
  zm_Half* intoQ = pq->getLH();  // from p, ends at q
  zm_Half* fromQ = pq->getRH();
  // q is connected by now and r is not, so r hangs from q at the corner between intoQ and fromQ.
  // MakeEdge1 would refuse here because it wants two unconnected vertices.
  zm_Edge* qr = solid.MakeEdge2(q, r, intoQ, fromQ, true, false);
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(solid.getAllHOnV(q).size(), 2u);
  int ring = 1;
  for (zm_Half* h = intoQ->getNH(); h != intoQ; h = h->getNH()) {
    ++ring;
  }
  // Two edges give four halves, all in one ring: p to q, q to r, r to q and q to p.
  EXPECT_EQ(ring, 4);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  // With qr gone, pq is again an edge with two free ends. Deleting that one too must set the one
  // half of each vertex back to null.
  EXPECT_TRUE(solid.deleteEdge(qr));
  EXPECT_TRUE(solid.deleteEdge(pq));
  for (zm_Vertex* v : {p, q, r}) {
    EXPECT_EQ(v->getOneH(), nullptr);
  }
  EXPECT_EQ(solid.halfCount(), 0);
  EXPECT_EQ(zm_CheckSolid(solid), "");
}

TEST(EdgeOperators, ClosedEdgeAndLeftFlag) {
  Solid solid;
  zm_Vertex* v = solid.MakeVertex({0, 0, 0});
  zm_Edge* loopEdge = solid.MakeEdge1(v, v);
  EXPECT_EQ(v->getOneH(), loopEdge->getRH());
  EXPECT_EQ(zm_CheckSolid(solid), "");
  zm_Vertex* w = solid.MakeVertex({1, 0, 0});
  zm_Half* next = v->getOneH();
  // The closed edge is made before recording starts, so the history holds just the make and the
  // delete of the hanging edge.
  solid.SetHistoryMode(true);
  // The last flag swaps the sides: the left half of the new edge leaves w and the right one leaves
  // v. Compare the path test, where it is false and the left half leaves the first vertex.
  zm_Edge* hanging = solid.MakeEdge2(v, w, next->getPH(), next, false, true);
  solid.SetHistoryMark();
  ASSERT_NE(hanging, nullptr);
  EXPECT_EQ(hanging->getLH()->getV(), w);
  EXPECT_EQ(v->getOneH(), hanging->getRH());
  EXPECT_TRUE(solid.deleteEdge(hanging));
  solid.SetHistoryMark();
  // A command stores where its bools start, and the values are read from the history. The latest
  // command is the delete, and its first bool must be false.
  EXPECT_FALSE(solid.getHistory().GetBool(solid.getHistory().GetCom().getBoolStart()));
  EXPECT_TRUE(solid.Undo());  // the delete
  EXPECT_TRUE(solid.Undo());  // the make: v gets its former one half back
  // Making the edge had put its own right half in as v's one half. Undoing must restore the former
  // half, not just some half that leaves v.
  EXPECT_EQ(v->getOneH(), next);
  EXPECT_EQ(zm_CheckSolid(solid), "");
}

// Every live half a vertex has, found by scanning the whole store.
int halvesLeaving(const Solid& solid, const zm_Vertex* v) {
  int count = 0;
  // Scans the table without following next or mate links, so it gives a count to hold against the
  // fan walks that does not depend on the links they use.
  for (const zm_Half* h = solid.store.nextHalf(nullptr); h; h = solid.store.nextHalf(h)) {
    count += h->getV() == v ? 1 : 0;
  }
  return count;
}

// Both halves of a closed edge (from a vertex to itself) leave the vertex,
// and its two ends may lie in two fans of the vertex: the walks around the
// vertex reach them all, and no operator leaves a half on a vertex that no
// walk reaches or that is gone.
TEST(EdgeOperators, ClosedEdgesKeepEveryHalfOnALiveVertex) {
  Solid solid;
  zm_Vertex* a = solid.MakeVertex({0, 0, 0});
  zm_Vertex* b = solid.MakeVertex({1, 0, 0});
  zm_Vertex* c = solid.MakeVertex({0, 1, 0});
  zm_Edge* closed = solid.MakeEdge1(a, a);
  ASSERT_NE(closed, nullptr);
  // One edge counts as two here, since both of its halves leave a.
  EXPECT_EQ(solid.getEdgeCountOnV(a), 2);
  zm_Half* l = closed->getLH();
  zm_Half* r = closed->getRH();
  // b hangs in the corner between l and r, c in the one between r and l.
  ASSERT_NE(solid.MakeEdge2(a, b, l, r, true, false), nullptr);
  EXPECT_EQ(solid.getEdgeCountOnV(a), 3);
  // There is one entry for each half leaving the vertex, so a appears twice as its own neighbour,
  // once for each half of the closed edge, and b once.
  EXPECT_EQ(solid.getAllNeighborVOnV(a).size(), 3u);
  ASSERT_NE(solid.MakeEdge2(a, c, r, l, true, false), nullptr);
  EXPECT_EQ(solid.getEdgeCountOnV(a), 4);
  {
    zm_ReportCapture reports;
    EXPECT_FALSE(solid.uniteEdge(a));
    // Without the closed edge, b's and c's edges would be two rings that
    // share only a, in two fans nothing joins.
    EXPECT_FALSE(solid.deleteEdge(closed));
    EXPECT_EQ(solid.separateEdge(closed), nullptr);
    // The texts follow the order of the calls. deleteEdge passes an edge whose two ends are both
    // joined to others on to DeleteEdge3, which is why that name stands in the second report.
    EXPECT_EQ(reports.texts(),
              (Texts{"zm_Operation::uniteEdge -- ErrorCode 1\nConnect Edge Number Error.",
                     "zm_Operation::DeleteEdge3 -- ErrorCode 2\nEdge Topology Error.",
                     "zm_Operation::separateEdge -- ErrorCode 1\nEdge Topology Error."}));
  }
  EXPECT_EQ(solid.vertexCount(), 3);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  // If a refused call had left a half behind, or cut one off from its vertex's fan, the walk and
  // the scan would give different numbers.
  for (const zm_Vertex* v : {a, b, c}) {
    EXPECT_EQ(solid.getEdgeCountOnV(v), halvesLeaving(solid, v));
  }

  // A closed edge on its own: splitting it would leave its vertex with two
  // fans of one half each and nothing joining them.
  Solid lone;
  zm_Vertex* d = lone.MakeVertex({0, 0, 0});
  zm_Edge* ring = lone.MakeEdge1(d, d);
  {
    zm_ReportCapture reports;
    EXPECT_EQ(lone.separateEdge(ring), nullptr);
    EXPECT_FALSE(lone.uniteEdge(d));
    EXPECT_FALSE(lone.DeleteVertex(d));
    EXPECT_EQ(reports.count(), 3u);
  }
  // The edge has to go first: DeleteVertex refused d above while the closed edge was still
  // attached to it.
  EXPECT_TRUE(lone.deleteEdge(ring));
  EXPECT_TRUE(lone.DeleteVertex(d));
  EXPECT_EQ(lone.halfCount(), 0);
  EXPECT_EQ(zm_CheckSolid(lone), "");
}

TEST(EdgeOperators, SplitAndMergeRings) {
  Solid solid;
  zm_TestBody wire = zm_AddWirePath(solid.store, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  solid.makeAllCaches();
  zm_Vertex* a = wire.vertices[0];
  zm_Vertex* d = wire.vertices[3];
  // Closing the path into a square splits its one ring into two.
  zm_Half* atA = a->getOneH();
  zm_Half* atD = d->getOneH();
  zm_Edge* closing = solid.MakeEdge3(a, d, atA->getPH(), atA, atD->getPH(), atD, true, false);
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  // The path's three edges make one ring of six halves. The closing edge adds two and splits the
  // ring, leaving four halves on each side of the square.
  int ringLength = 1;
  for (zm_Half* h = closing->getLH()->getNH(); h != closing->getLH(); h = h->getNH()) {
    ++ringLength;
  }
  EXPECT_EQ(ringLength, 4);
  EXPECT_TRUE(solid.DeleteEdge3(closing));
  EXPECT_EQ(zm_CheckSolid(solid), "");
  // Joining two separate edges merges their rings.
  zm_Vertex* p = solid.MakeVertex({5, 0, 0});
  zm_Vertex* q = solid.MakeVertex({6, 0, 0});
  solid.MakeEdge1(p, q);
  zm_Half* atP = p->getOneH();
  // The path's ring of six halves and the ring of two round p and q become one ring of ten,
  // counting the bridge's own two. Deleting the bridge has to part them again.
  zm_Edge* bridge = solid.MakeEdge3(a, p, a->getOneH()->getPH(), a->getOneH(), atP->getPH(), atP,
                                    false, false);
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  EXPECT_TRUE(solid.deleteEdge(bridge));
  EXPECT_EQ(zm_CheckSolid(solid), "");
}

// Each row: a refused call, and the report it files. Nothing changes.
TEST(EdgeOperators, RefusalsChangeNothing) {
  // The calls are lambdas that capture nothing, so they convert to plain function pointers and one
  // table can hold them all. A call returns true when the operator went through, which no row
  // expects.
  struct Case {
    const char* what;
    bool (*call)(zm_Operation&, zm_TestBody&, zm_TestBody&, zm_Operation& other);
    Texts reports;
  };
  // The rows rely on the set-up in the loop below: vertices 1 to 3 are the wire, 4 and 5 are
  // unconnected, the tetrahedron comes after them, and the other solid is a wire of the same shape
  // whose half 1 has been erased. Changing that order changes what the ids mean here.
  const Case cases[] = {
      {"MakeEdge1 from a connected vertex",
       [](zm_Operation& s, zm_TestBody& w, zm_TestBody&, zm_Operation&) {
         return s.MakeEdge1(w.vertices[0], s.vertexById(4)) != nullptr;
       },
       {"zm_Operation::MakeEdge1 -- ErrorCode 1\nVertex Topology Error."}},
      {"MakeEdge1 with another solid's vertex",
       [](zm_Operation& s, zm_TestBody&, zm_TestBody&, zm_Operation& o) {
         return s.MakeEdge1(s.vertexById(4), o.vertexById(1)) != nullptr;
       },
       {"zm_Operation::MakeEdge1 -- ErrorCode 2\nVertex Null Pointer Error."}},
      {"MakeEdge1 with a half id in use",
       [](zm_Operation& s, zm_TestBody&, zm_TestBody&, zm_Operation&) {
         // The trailing arguments are the edge id and then the two half ids, with -1 asking for no
         // particular one. Half 1 belongs to the wire, so the request is refused.
         return s.MakeEdge1(s.vertexById(4), s.vertexById(5), -1, 1, -1) != nullptr;
       },
       {"zm_Operation::MakeEdge1 -- ErrorCode 3\nId Error."}},
      {"MakeEdge2 with null halves",
       [](zm_Operation& s, zm_TestBody& w, zm_TestBody&, zm_Operation&) {
         return s.MakeEdge2(w.vertices[0], s.vertexById(4), nullptr, nullptr, true, false) !=
                nullptr;
       },
       {"zm_Operation::MakeEdge2 -- ErrorCode 2\nHalf Edge Null Pointer Error."}},
      {"MakeEdge2 at halves not consecutive there",
       [](zm_Operation& s, zm_TestBody& w, zm_TestBody&, zm_Operation&) {
         return s.MakeEdge2(w.vertices[0], s.vertexById(4), w.halves[0], w.halves[1], true,
                            false) != nullptr;
       },
       {"zm_Operation::MakeEdge2 -- ErrorCode 3\nHalf Edge Topology Error."}},
      {"MakeEdge2 at halves of a face",
       [](zm_Operation& s, zm_TestBody&, zm_TestBody& t, zm_Operation&) {
         // The two halves do follow each other at this vertex, so the place is well formed and the
         // refusal is due to the face they belong to.
         zm_Half* h = t.vertices[0]->getOneH();
         return s.MakeEdge2(t.vertices[0], s.vertexById(4), h->getPH(), h, true, false) !=
                nullptr;
       },
       {"zm_Operation::MakeEdge2 -- ErrorCode 4\nHalf Edge Has Loop Error."}},
      {"MakeEdge2 with a dead half",
       [](zm_Operation& s, zm_TestBody& w, zm_TestBody&, zm_Operation& o) {
         zm_Half* h = o.getDataBase()->tableOf<zm_Half>().slot(0);  // dead
         return s.MakeEdge2(w.vertices[0], s.vertexById(4), h, h->getNH(), true, false) !=
                nullptr;
       },
       {"zm_Operation::MakeEdge2 -- ErrorCode 5\nElement Not In DataBase Error."}},
      {"MakeEdge3 at one place twice",
       [](zm_Operation& s, zm_TestBody& w, zm_TestBody&, zm_Operation&) {
         // The place is valid for one end. It is refused because both ends of the new edge would
         // use the same corner.
         zm_Half* h = w.vertices[1]->getOneH();
         return s.MakeEdge3(w.vertices[1], w.vertices[1], h->getPH(), h, h->getPH(), h, false,
                            false) != nullptr;
       },
       {"zm_Operation::MakeEdge3 -- ErrorCode 3\nHalf Edge Topology Error."}},
      {"MakeEdge3 with an edge id in use",
       [](zm_Operation& s, zm_TestBody& w, zm_TestBody&, zm_Operation&) {
         // Both places are valid, at the two ends of the wire, so the edge id 1 is the one thing
         // wrong with the call.
         zm_Half* h0 = w.vertices[0]->getOneH();
         zm_Half* h2 = w.vertices[2]->getOneH();
         return s.MakeEdge3(w.vertices[0], w.vertices[2], h0->getPH(), h0, h2->getPH(), h2, false,
                            false, 1) != nullptr;
       },
       {"zm_Operation::MakeEdge3 -- ErrorCode 6\nId Error."}},
      {"deleteEdge of a face's edge",
       [](zm_Operation& s, zm_TestBody&, zm_TestBody& t, zm_Operation&) {
         return s.deleteEdge(t.edges[0]);
       },
       {"zm_Operation::deleteEdge -- ErrorCode 1\nNo UndefEdge Error."}},
      {"deleteEdge of another solid's edge",
       [](zm_Operation& s, zm_TestBody&, zm_TestBody&, zm_Operation& o) {
         return s.deleteEdge(o.edgeById(2));
       },
       {"zm_Operation::deleteEdge -- ErrorCode 2\nEdge Topology Error."}},
      {"DeleteEdge1 of an edge that is not a ring of its own",
       [](zm_Operation& s, zm_TestBody& w, zm_TestBody&, zm_Operation&) {
         return s.DeleteEdge1(w.edges[0]);
       },
       {"zm_Operation::DeleteEdge1 -- ErrorCode 2\nEdge Topology Error."}},
      {"DeleteEdge2 of a half without a free end",
       [](zm_Operation& s, zm_TestBody& w, zm_TestBody&, zm_Operation&) {
         // This edge does hang, as it ends at the wire's last vertex. The half passed in says
         // which end is meant to be free, and the left one names the end that is joined to the
         // first edge.
         return s.DeleteEdge2(w.edges[1]->getLH());
       },
       {"zm_Operation::DeleteEdge2 -- ErrorCode 2\nEdge Topology Error."}},
      {"DeleteEdge3 of an edge with a free end",
       [](zm_Operation& s, zm_TestBody& w, zm_TestBody&, zm_Operation&) {
         return s.DeleteEdge3(w.edges[0]);
       },
       {"zm_Operation::DeleteEdge3 -- ErrorCode 2\nEdge Topology Error."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both solids are built anew for each row, so no row depends on what an earlier one did.
    Solid solid, other;
    zm_TestBody wire = zm_AddWirePath(solid.store, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    solid.MakeVertex({9, 9, 9});
    solid.MakeVertex({8, 8, 8});
    zm_TestBody tetra = zm_AddTetrahedron(solid.store);
    solid.makeAllCaches();
    zm_AddWirePath(other.store, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    other.store.eraseHalf(1);
    // Recording starts after the set-up, so the command count of 0 below shows that the refused
    // call recorded nothing.
    solid.SetHistoryMode(true);
    zm_DataBase before;
    before.copyFrom(solid.store);
    zm_ReportCapture reports;
    EXPECT_FALSE(c.call(solid, wire, tetra, other));
    EXPECT_EQ(reports.texts(), c.reports);
    EXPECT_TRUE(solid.store.compare(before));
    EXPECT_EQ(solid.getHistory().commandCount(), 0);
    EXPECT_EQ(zm_CheckSolid(solid), "");
  }
}

}  // namespace

namespace {

// A wire, a square, a closed body and a lone vertex in one store must together give 0, the value
// from which the genus checks elsewhere start.
TEST(Operation, FixturesHaveGenusZero) {
  Solid solid;
  zm_AddTetrahedron(solid.store);
  zm_AddSquare(solid.store);
  zm_AddWirePath(solid.store, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  solid.MakeVertex({4, 4, 4});
  EXPECT_EQ(zm_SolidGenus(solid), 0);
}

TEST(Operation, JoiningTwoRingsAddsAHandle) {
  Solid solid;
  zm_TestBody wire = zm_AddWirePath(solid.store, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  solid.makeAllCaches();
  zm_Vertex* a = wire.vertices[0];
  zm_Vertex* c = wire.vertices[2];
  // Closing the path splits its ring: the genus stays.
  zm_Edge* closing = solid.MakeEdge3(a, c, a->getOneH()->getPH(), a->getOneH(),
                                     c->getOneH()->getPH(), c->getOneH(), false, false);
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(zm_SolidGenus(solid), 0);
  // An edge between the two rings now merges them.
  zm_Half* inner = closing->getLH();
  zm_Half* outer = closing->getRH();
  zm_Edge* handle = solid.MakeEdge3(a, c, inner->getPH(), inner, outer->getPH(), outer, false,
                                    false);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  // Taking rings as faces, Euler's V - E + F = 2 - 2g gives 3 - 3 + 2 = 2 and genus 0 before this
  // edge. After it there are four edges and a single ring: 3 - 4 + 1 = 0, so the genus is 1.
  EXPECT_EQ(zm_SolidGenus(solid), 1);
}

TEST(Operation, TessellationMode) {
  Solid solid;
  solid.SetTesselateMode(true);
  EXPECT_TRUE(solid.GetTesselateMode());
  zm_TestBody body = zm_AddTetrahedron(solid.store);
  // Drops the triangles but leaves the mode on, so the mode alone does not tell whether a loop has
  // triangles.
  solid.DisableTesselate();
  EXPECT_FALSE(body.loops[0]->isTesselated());
  EXPECT_TRUE(solid.GetTesselateMode());
  // Setting the mode to true while it is already true is not a no-op: it builds the triangles of
  // all loops again. Switching it off afterwards keeps them.
  solid.SetTesselateMode(true);
  for (zm_Loop* loop : body.loops) {
    EXPECT_TRUE(loop->isTessValid());
  }
  solid.SetTesselateMode(false);
  EXPECT_FALSE(solid.GetTesselateMode());
  EXPECT_TRUE(body.loops[0]->isTesselated());
}

TEST(Operation, UnknownCommandCodesHaveNoReplay) {
  Solid solid;
  zm_ReportCapture reports;
  zm_HistoryCommand command(17);
  // A code without a replay makes both calls return false, and the report carries the code in
  // brackets.
  EXPECT_FALSE(solid.UndoCommand(command));
  EXPECT_FALSE(solid.RedoCommand(zm_HistoryCommand(99)));
  EXPECT_EQ(reports.texts(),
            (Texts{"zm_Operation::UndoCommand -- ErrorCode 1\nCommand Code Error. (17)",
                   "zm_Operation::RedoCommand -- ErrorCode 1\nCommand Code Error. (99)"}));
}

}  // namespace

namespace {

TEST(OperationQueries, WalksEndWithoutAStoreToo) {
  zm_Operation detached(nullptr);
  zm_DataBase store;
  zm_TestBody body = zm_AddTetrahedron(store);
  // Without a store the walk still works, as it needs only the links between the halves.
  EXPECT_EQ(detached.getEdgeCountOnV(body.vertices[0]), 3);
  // Around vertex 1 the walk is sent round vertex 4's fan, which never
  // comes back.
  body.vertices[0]->getOneH()->getMate()->setNH(body.vertices[3]->getOneH());
  zm_ReportCapture reports;
  // With no store there is no table of halves whose length could limit the walk, so it has to
  // notice the broken fan by other means. The tetrahedron has 12 halves, so a result below 20
  // shows that it stopped soon.
  EXPECT_LT(detached.getAllHOnV(body.vertices[0]).size(), 20u);
  EXPECT_EQ(reports.texts(),
            std::vector<std::string>{"zm_Operation::getAllHOnV -- ErrorCode 1\nVertex[1] Fan Link Error."});
}

}  // namespace
