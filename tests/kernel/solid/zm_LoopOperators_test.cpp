// The loop operators, edge splitting and joining and orientation reversal,
// as one table: each case builds a solid, runs the operators with the history
// on and then either checks the result, undoes it back to the store it
// started from and redoes it, or checks the refusal's report and that the
// store is unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_IFSetHandle.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_SolidChecker_support.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

using Texts = std::vector<std::string>;

// An operation object that owns the store it works on. The base receives the store's address
// before that member is constructed, so the base constructor may keep the pointer but must not
// read through it.
struct Solid : zm_Operation {
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
  zm_Half* half(int id) { return halfById(id); }
  zm_Edge* edge(int id) { return edgeById(id); }
  zm_Loop* loop(int id) { return loopById(id); }
  zm_Vertex* vertex(int id) { return vertexById(id); }
};

// Vertex ids around a loop, starting at the vertex its one half leaves. Comparing the list thus
// checks the starting half as well as the order of the ring.
std::vector<int> corners(Solid& solid, zm_Loop* loop) {
  std::vector<int> ids;
  for (const zm_Vertex* v : solid.getLoopVertices(loop)) {
    ids.push_back(v->getID());
  }
  return ids;
}

// Two triangles (1, 2, 3) and (3, 2, 4) with one border ring.
void twoTriangles(Solid& solid) {
  // ASSERT_TRUE leaves the function with a plain return, so these builders must return void and
  // fill a solid passed by reference.
  zm_IFSetHandle builder(&solid.store);
  ASSERT_TRUE(builder.MakeSolid({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                                {{1, 2, 3}, {3, 2, 4}}, true));
}

// The test bodies' tetrahedron and square, without a shell (the operators
// keep no shells).
void tetrahedron(Solid& solid) {
  // The cases name elements by id, so the face order matters. Edges are numbered as the faces
  // first run along them: 1 is 1-3, 2 is 3-2, 3 is 2-1, 4 is 2-4, 5 is 4-1 and 6 is 4-3. Edge e
  // has right half 2e-1, running in that first direction, and left half 2e, so half 5 runs 2 -> 1.
  zm_IFSetHandle builder(&solid.store);
  ASSERT_TRUE(builder.MakeSolid({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}}, true));
}
void square(Solid& solid) {
  zm_IFSetHandle builder(&solid.store);
  // Two faces back to back that share all four edges, so each edge has loop 1 on its right and
  // loop 2 on its left.
  ASSERT_TRUE(builder.MakeSolid({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                {{1, 2, 3, 4}, {1, 4, 3, 2}}, true));
}
void segment(Solid& solid) { zm_AddWirePath(solid.store, {{0, 0, 0}, {2, 0, 0}}); }
void path(Solid& solid) { zm_AddWirePath(solid.store, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); }

// The square's front loop (1 -> 2 -> 3 -> 4): half 1 runs 1 -> 2, half 7
// 4 -> 1 (right halves of edges 1 to 4 are halves 1, 3, 5, 7).
zm_Edge* splitSquare(Solid& solid) { return solid.separateLoop(solid.half(1), solid.half(7)); }

// One row of the table. A refusal may have empty reports, as some operators refuse silently.
// verify may be null where comparing the stores before and after is enough.
struct OperatorCase {
  const char* name;
  std::function<void(Solid&)> setup;
  std::function<bool(Solid&)> act;
  bool succeeds;
  Texts reports;  // of a refusal
  std::function<void(Solid&)> verify;
};

const OperatorCase kCases[] = {
    {"SetLoop on a free triangle ring",
     [](Solid& s) {
       tetrahedron(s);
       // Frees the ring and loop id 1, which SetLoop then takes again.
       s.deleteLoop(s.loop(1));
       // Vertex 2 is a corner of the ring, so its normal has to be invalid once the new face
       // exists.
       s.vertex(2)->setNorm({0, 0, 1});
     },
     [](Solid& s) { return s.SetLoop(s.half(3)) != nullptr; },
     true,
     {},
     [](Solid& s) {
       EXPECT_EQ(s.loop(1)->getOneH(), s.half(3));
       EXPECT_EQ(corners(s, s.loop(1)), (std::vector<int>{3, 2, 1}));
       EXPECT_FALSE(s.vertex(2)->isNormValid());
     }},
    {"SetLoop on a half with a loop",
     tetrahedron,
     [](Solid& s) { return s.SetLoop(s.half(1)) != nullptr; },
     false,
     {"zm_Operation::SetLoop -- ErrorCode 1\nLoop Definition Error."},
     nullptr},
    {"SetLoop where a later half has a loop",
     [](Solid& s) {
       tetrahedron(s);
       // The start half is free and passes the first check. Half 5, next in the ring, still names
       // loop 1, so the walk around the ring is what refuses, with code 2 in place of 1.
       s.half(3)->setPL(nullptr);
     },
     [](Solid& s) { return s.SetLoop(s.half(3)) != nullptr; },
     false,
     {"zm_Operation::SetLoop -- ErrorCode 2\nLoop Definition Error."},
     nullptr},
    {"SetLoop on a wire ring would face itself",
     path,
     [](Solid& s) { return s.SetLoop(s.half(1)) != nullptr; },
     false,
     {},
     nullptr},
    {"SetLoop under an id in use",
     [](Solid& s) {
       // The ring is free, so nothing but the requested id, which loop 2 still holds, can cause
       // the refusal.
       tetrahedron(s);
       s.deleteLoop(s.loop(1));
     },
     [](Solid& s) { return s.SetLoop(s.half(3), 2) != nullptr; },
     false,
     {"zm_Operation::SetLoop -- ErrorCode 5\nId Error."},
     nullptr},
    {"deleteLoop of a face",
     tetrahedron,
     [](Solid& s) { return s.deleteLoop(s.loop(2)); },
     true,
     {},
     [](Solid& s) {
       EXPECT_EQ(s.store.loopCount(), 3);
       // Edge 4 ran between faces 2 and 4. Its right half lost its loop and its left half kept
       // one, for which the status is 2.
       EXPECT_EQ(s.getEdgeStatus(s.edge(4)), 2);
     }},
    {"deleteLoop of a loop of another solid",
     tetrahedron,
     [](Solid& s) {
       // Both solids number their loops from 1, so the id alone would match a loop here. The
       // refusal shows that the loop object itself is looked at.
       Solid other;
       zm_AddTetrahedron(other.store);
       return s.deleteLoop(other.loop(1));
     },
     false,
     {"zm_Operation::deleteLoop -- ErrorCode 4\nElement Not In DataBase Error."},
     nullptr},
    {"deleteLoop whose ring names another loop",
     [](Solid& s) {
       tetrahedron(s);
       // Half 5 belongs to the ring of loop 1, so the ring and the loop it names now disagree and
       // nothing may be erased.
       s.half(5)->setPL(s.loop(2));
     },
     [](Solid& s) { return s.deleteLoop(s.loop(1)); },
     false,
     {"zm_Operation::deleteLoop -- ErrorCode 1\nParent Loop Error."},
     nullptr},
    {"separateLoop of a quadrilateral",
     square,
     [](Solid& s) { return splitSquare(s) != nullptr; },
     true,
     {},
     [](Solid& s) {
       ASSERT_EQ(s.store.loopCount(), 3);
       // The new edge 5 joins vertices 4 and 2. Halves 7 and 1 go with its left half (2 -> 4) to
       // the new loop 3, and halves 3 and 5 stay with its right half (4 -> 2) in loop 1.
       EXPECT_EQ(corners(s, s.half(1)->getPL()), (std::vector<int>{2, 4, 1}));
       EXPECT_EQ(corners(s, s.loop(1)), (std::vector<int>{4, 2, 3}));
       EXPECT_EQ(s.loop(1)->getOneH(), s.edge(5)->getRH());
       EXPECT_EQ(s.loop(3)->getOneH(), s.edge(5)->getLH());
     }},
    {"separateLoop with B right after A",
     square,
     [](Solid& s) { return s.separateLoop(s.half(1), s.half(3)) != nullptr; },
     false,
     {"zm_Operation::separateLoop -- ErrorCode 2\nIllegal Connection Error."},
     nullptr},
    {"separateLoop of halves of two loops",
     square,
     [](Solid& s) { return s.separateLoop(s.half(1), s.half(2)) != nullptr; },
     false,
     {"zm_Operation::separateLoop -- ErrorCode 1\nIllegal Loop Error."},
     nullptr},
    {"separateLoop with a one half from the wrong part",
     square,
     [](Solid& s) { return s.separateLoop(s.half(1), s.half(7), s.half(3)) != nullptr; },
     false,
     {"zm_Operation::separateLoop -- ErrorCode 5\nOne Half Error."},
     nullptr},
    {"uniteLoop of a split quadrilateral",
     [](Solid& s) {
       square(s);
       // The split belongs to the setup and is not recorded, so the undo brings back edge 5 and
       // not the whole square.
       splitSquare(s);
     },
     [](Solid& s) { return s.uniteLoop(s.edge(5)); },
     true,
     {},
     [](Solid& s) {
       EXPECT_EQ(s.store.loopCount(), 2);
       // The one half of loop 1 lay on the erased edge 5, so the loop now starts at half 3, which
       // leaves vertex 2.
       EXPECT_EQ(corners(s, s.loop(1)), (std::vector<int>{2, 3, 4, 1}));
     }},
    {"uniteLoop of two faces of a tetrahedron",
     tetrahedron,
     [](Solid& s) { return s.uniteLoop(s.edge(1), s.half(5)); },
     true,
     {},
     [](Solid& s) {
       EXPECT_EQ(s.store.loopCount(), 3);
       // The two triangles lose their common edge and share two corners: 3 + 3 - 2 = 4.
       EXPECT_EQ(s.getVertexCountOnL(s.half(5)->getPL()), 4);
       EXPECT_EQ(s.half(5)->getPL()->getOneH(), s.half(5));
       // 4 vertices - 5 edges + 3 loops = 2, which is genus 0.
       EXPECT_EQ(zm_SolidGenus(s), 0);
     }},
    {"uniteLoop on a border edge",
     twoTriangles,
     [](Solid& s) { return s.uniteLoop(s.edge(1)); },
     false,
     {"zm_Operation::uniteLoop -- ErrorCode 1\nNo BothDefEdge Error."},
     nullptr},
    {"uniteLoop of loops that share a second edge",
     square,
     [](Solid& s) { return s.uniteLoop(s.edge(1)); },
     false,
     {"zm_Operation::uniteLoop -- ErrorCode 6\nShared Edge Error."},
     nullptr},
    {"separateEdge between two triangles",
     [](Solid& s) {
       tetrahedron(s);
       // Fills the cached values first, so that the checks for invalid caches after the split mean
       // something.
       s.loop(1)->getNormal();
       ASSERT_TRUE(s.loop(1)->isTesselated());
     },
     [](Solid& s) { return s.separateEdge(s.edge(1)) != nullptr; },
     true,
     {},
     [](Solid& s) {
       // Without a given position the new vertex sits at the middle of the edge, here between (0,
       // 0, 0) and (0, 1, 0). Loops 1 and 3 lie on its two sides and gain a corner each.
       EXPECT_EQ(s.vertex(5)->getPos(), zm_Vector(0, 0.5, 0));
       EXPECT_EQ(s.getVertexCountOnL(s.loop(1)), 4);
       EXPECT_EQ(s.getVertexCountOnL(s.loop(3)), 4);
       EXPECT_FALSE(s.loop(1)->isNormValid());
       EXPECT_FALSE(s.loop(1)->isTessValid());
     }},
    {"an edge split and joined back under the old ids",
     tetrahedron,
     [](Solid& s) {
       // This point is off the edge, which runs from (0, 1, 0) to (1, 0, 0). The split accepts it,
       // and the vertex goes again in the uniteEdge below.
       zm_Vector at(0.25, 0, 0);
       zm_Vertex* v = s.separateEdge(s.edge(2), true, false, true, true, &at);
       return v != nullptr && s.uniteEdge(v);
     },
     true,
     {},
     nullptr},
    {"separateEdge of a line segment with two free ends",
     segment,
     [](Solid& s) { return s.separateEdge(s.edge(1), true) != nullptr; },
     true,
     {},
     [](Solid& s) {
       // The new vertex joins both parts, while the old ends keep one edge each and so stay free
       // ends.
       EXPECT_EQ(s.getEdgeCountOnV(s.vertex(3)), 2);
       EXPECT_EQ(s.getEdgeCountOnV(s.vertex(1)), 1);
       EXPECT_EQ(s.getEdgeCountOnV(s.vertex(2)), 1);
     }},
    {"separateEdge of a wire's last segment, both sides",
     path,
     [](Solid& s) {
       // Edge 2 keeps its id on one of the parts, so the second call can split it again with the
       // flag the other way. Each split adds an edge: 2, 3, 4.
       return s.separateEdge(s.edge(2), true) != nullptr &&
              s.separateEdge(s.edge(2), false) != nullptr;
     },
     true,
     {},
     [](Solid& s) { EXPECT_EQ(s.store.edgeCount(), 4); }},
    {"separateEdge of a border edge",
     twoTriangles,
     [](Solid& s) { return s.separateEdge(s.edge(1), false, true, true, true) != nullptr; },
     true,
     {},
     [](Solid& s) { EXPECT_EQ(s.getVertexCountOnL(s.loop(1)), 4); }},
    {"uniteEdge of a vertex of two quadrilaterals",
     square,
     [](Solid& s) { return s.uniteEdge(s.vertex(2)); },
     true,
     {},
     [](Solid& s) {
       EXPECT_EQ(s.store.vertexCount(), 3);
       // Each quadrilateral becomes a triangle, the smallest polygon the join may leave; the next
       // case starts from triangles and is refused.
       EXPECT_EQ(corners(s, s.loop(1)), (std::vector<int>{1, 3, 4}));
     }},
    {"uniteEdge of a vertex of a triangle",
     twoTriangles,
     [](Solid& s) { return s.uniteEdge(s.vertex(1)); },
     false,
     {"zm_Operation::uniteEdge -- ErrorCode 2\nPolygon Size Error."},
     nullptr},
    {"uniteEdge of a vertex with three edges",
     tetrahedron,
     [](Solid& s) { return s.uniteEdge(s.vertex(1)); },
     false,
     {"zm_Operation::uniteEdge -- ErrorCode 1\nConnect Edge Number Error."},
     nullptr},
    {"uniteEdge in a wire",
     path,
     [](Solid& s) { return s.uniteEdge(s.vertex(2)); },
     true,
     {},
     [](Solid& s) { EXPECT_EQ(s.getEdgeCountOnV(s.vertex(1)), 1); }},
    {"ReverseOrientation of a tetrahedron",
     [](Solid& s) {
       tetrahedron(s);
       // Both normals are computed beforehand, so that the reversal has cached values to drop.
       s.loop(1)->getNormal();
       s.vertex(1)->getNorm();
     },
     [](Solid& s) {
       s.ReverseOrientation();
       return true;
     },
     true,
     {},
     [](Solid& s) {
       // Half 1 is still the one half but now runs 3 -> 1 where it ran 1 -> 3, so the list starts
       // at 3 and goes the other way round.
       EXPECT_EQ(corners(s, s.loop(1)), (std::vector<int>{3, 1, 2}));
       EXPECT_FALSE(s.loop(1)->isNormValid());
       EXPECT_FALSE(s.vertex(1)->isNormValid());
       // The face lies in the plane z = 0 and pointed to -z before, so the recomputed normal has
       // the opposite sign.
       EXPECT_EQ(*s.loop(1)->getNormal(), zm_Vector(0, 0, 1));
     }},
    {"ReverseOrientation twice",
     twoTriangles,
     [](Solid& s) {
       // A copy of its own, because the runner's is out of reach here. The check between the two
       // reversals proves that the first one did change the rings.
       zm_DataBase before;
       before.copyFrom(s.store);
       s.ReverseOrientation();
       EXPECT_EQ(corners(s, s.loop(2)), (std::vector<int>{2, 3, 4}));
       s.ReverseOrientation();
       return s.store.compare(before);
     },
     true,
     {},
     nullptr},
};

// Runs each row on a fresh solid. Copies of the store taken before and after act are what the undo
// and the redo are measured against.
TEST(LoopOperators, Cases) {
  for (const OperatorCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Solid solid;
    c.setup(solid);
    solid.makeAllCaches();
    zm_DataBase before;
    before.copyFrom(solid.store);
    // Turned on after the setup and the copy, so the history holds nothing but what act does and
    // an undo cannot reach into the setup.
    solid.SetHistoryMode(true);
    zm_ReportCapture reports;
    const bool done = c.act(solid);
    if (!c.succeeds) {
      EXPECT_FALSE(done);
      EXPECT_EQ(reports.texts(), c.reports);
      // A refused operator must not leave a command behind, even an empty one, or a later undo
      // would count it as a step.
      EXPECT_EQ(solid.getHistory().commandCount(), 0);
      zm_ExpectSameStore(solid.store, before);
      continue;
    }
    ASSERT_TRUE(done);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_EQ(reports.count(), 0u) << reports.texts().front();
    // An ASSERT here ends the whole test, so verify and the undo do not walk the rings of a broken
    // solid.
    ASSERT_EQ(zm_CheckSolid(solid), "");
    if (c.verify) {
      c.verify(solid);
    }
    zm_DataBase after;
    after.copyFrom(solid.store);
    // One Undo takes back everything act did, including the rows that call two operators.
    ASSERT_TRUE(solid.Undo());
    ASSERT_EQ(zm_CheckSolid(solid), "");
    zm_ExpectSameStore(solid.store, before);
    ASSERT_TRUE(solid.Redo());
    ASSERT_EQ(zm_CheckSolid(solid), "");
    zm_ExpectSameStore(solid.store, after);
    // Undo and Redo have to be as silent as the operators were.
    EXPECT_EQ(reports.count(), 0u);
  }
}

// A shell names a live loop of its own or none, whichever loops go: the
// loop across an edge of the erased one inherits, and an undo gives the
// shell back the loop it named. A loop made under a freed id then leaves
// every check passing.
TEST(LoopOperators, ShellsKeepNamingALiveLoopOfTheirOwn) {
  // erase must remove exactly the loop it is given, by one operator or the other, and return
  // whether it succeeded.
  struct Case {
    const char* what;
    bool (*erase)(Solid&, zm_Loop* first);
  };
  const Case cases[] = {
      {"deleteLoop", [](Solid& s, zm_Loop* first) { return s.deleteLoop(first); }},
      {"uniteLoop",
       [](Solid& s, zm_Loop* first) {
         for (zm_Half* h : s.getAllHOnL(first)) {
           // uniteLoop erases the loop on the left of the edge and keeps the one on the right, so
           // an edge is needed on which first holds the left half.
           if (h->isLeft()) return s.uniteLoop(h->getPE());  // erases first
         }
         return false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Solid solid;
    zm_TestBody body = zm_AddTetrahedron(solid.store);
    solid.makeAllCaches();
    // The second face, which holds left halves (the first holds none).
    zm_Loop* first = body.loops[1];
    // Set before the copy is taken, so the undo at the end has to restore this very name.
    body.shell->setFirstLoop(first);
    zm_DataBase before;
    before.copyFrom(solid.store);
    solid.SetHistoryMode(true);
    ASSERT_TRUE(c.erase(solid, first));
    // Read again after the erase, since the shell must have moved on to another loop; first itself
    // is no longer in the store.
    zm_Loop* heir = body.shell->getFirstLoop();
    ASSERT_TRUE(solid.hasLoop(heir));
    EXPECT_EQ(heir->getShell(), body.shell);
    EXPECT_EQ(zm_CheckSolid(solid), "");
    // Every loop goes, the last one leaving the shell with none.
    while (solid.loopCount() > 0) {
      // The first loop is asked for anew each time, because the one just deleted cannot lead to
      // the next. The solid is checked after each step, as each may pass the shell's loop on.
      ASSERT_TRUE(solid.deleteLoop(solid.nextLoop(nullptr)));
      EXPECT_EQ(zm_CheckSolid(solid), "");
    }
    EXPECT_EQ(body.shell->getFirstLoop(), nullptr);
    // A new face takes the first loop's freed object.
    ASSERT_NE(solid.SetLoop(solid.nextHalf(nullptr)), nullptr);
    EXPECT_EQ(zm_CheckSolid(solid), "");
    // Steps back until nothing is left to undo, through the new face, the deletions and the first
    // erase, with the shell's loop checked at each stage.
    while (solid.Undo()) {
      ASSERT_EQ(zm_CheckSolid(solid), "");
    }
    zm_ExpectSameStore(solid.store, before);
  }
}

}  // namespace
