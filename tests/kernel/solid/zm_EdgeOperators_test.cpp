// The operators that make an edge and its two halves take each half's id
// from the caller or, for -1, from the store. A given id may be the very id
// the store would hand out next: the operator then still makes both halves.
#include <gtest/gtest.h>

#include <string>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_SolidChecker_support.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

struct Solid : zm_Operation {
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
};

// A wire path a - b - c, two isolated vertices d and e, a two-sided square
// with a freed half id on top: the id the store hands out next is the most
// recently freed one.
struct Scene {
  Solid solid;
  zm_TestBody wire;
  zm_TestBody square;
  zm_Vertex* d = nullptr;
  zm_Vertex* e = nullptr;

  Scene() {
    wire = zm_AddWirePath(solid.store, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    square = zm_AddSquare(solid.store);
    solid.makeAllCaches();
    d = solid.MakeVertex({5, 0, 0});
    e = solid.MakeVertex({6, 0, 0});
    zm_Vertex* f = solid.MakeVertex({7, 0, 0});
    zm_Vertex* g = solid.MakeVertex({8, 0, 0});
    solid.deleteEdge(solid.MakeEdge1(f, g));
  }
};

// The halves the operator made, as (half leaving its first vertex, the other).
using Made = std::pair<zm_Half*, zm_Half*>;

struct Case {
  const char* what;
  Made (*call)(Scene&, int32_t firstId, int32_t secondId);
};

const Case cases[] = {
    {"MakeEdge1",
     [](Scene& s, int32_t first, int32_t second) {
       zm_Edge* made = s.solid.MakeEdge1(s.d, s.e, -1, first, second);
       return made ? Made(made->getLH(), made->getRH()) : Made();
     }},
    {"MakeEdge2",
     [](Scene& s, int32_t first, int32_t second) {
       zm_Vertex* end = s.wire.vertices[2];
       zm_Half* next = end->getOneH();
       zm_Edge* made = s.solid.MakeEdge2(end, s.d, next->getPH(), next, true, false, -1, first,
                                         second);
       return made ? Made(made->getLH(), made->getRH()) : Made();
     }},
    {"MakeEdge3",
     [](Scene& s, int32_t first, int32_t second) {
       zm_Vertex* a = s.wire.vertices[0];
       zm_Vertex* c = s.wire.vertices[2];
       zm_Half* atA = a->getOneH();
       zm_Half* atC = c->getOneH();
       zm_Edge* made = s.solid.MakeEdge3(a, c, atA->getPH(), atA, atC->getPH(), atC, false, false,
                                         -1, first, second);
       return made ? Made(made->getLH(), made->getRH()) : Made();
     }},
    {"separateEdge",
     [](Scene& s, int32_t first, int32_t second) {
       zm_Vertex* made = s.solid.separateEdge(s.square.edges[0], false, true, false, false,
                                              nullptr, -1, -1, first, second);
       if (!made) return Made();
       zm_Edge* edge = s.solid.edgeById(s.solid.edgeCount());
       return Made(edge->getLH(), edge->getRH());
     }},
    {"separateLoop",
     [](Scene& s, int32_t first, int32_t second) {
       zm_Half* a = s.square.loops[0]->getOneH();
       zm_Edge* made = s.solid.separateLoop(a, a->getNH()->getNH(), nullptr, nullptr, false,
                                            false, -1, first, second, -1);
       return made ? Made(made->getLH(), made->getRH()) : Made();
     }},
};

// Each operator, with the next id given to either half and -1 to the other:
// both halves are made, the given id where it was asked for.
TEST(EdgeOperators, AGivenIdMayBeTheNextOne) {
  for (const Case& c : cases) {
    for (int givenFirst = 0; givenFirst < 2; ++givenFirst) {
      SCOPED_TRACE(std::string(c.what) + (givenFirst ? ": first half" : ": second half"));
      Scene scene;
      const int32_t next = zm_NextId<zm_Half>(scene.solid.store);
      const int32_t halves = scene.solid.halfCount();
      zm_ReportCapture reports;
      const Made made = c.call(scene, givenFirst ? next : -1, givenFirst ? -1 : next);
      ASSERT_NE(made.first, nullptr);
      ASSERT_NE(made.second, nullptr);
      EXPECT_EQ((givenFirst ? made.first : made.second)->getID(), next);
      EXPECT_NE(made.first->getID(), made.second->getID());
      EXPECT_EQ(scene.solid.halfCount(), halves + 2);
      EXPECT_EQ(reports.count(), 0u);
      EXPECT_EQ(zm_CheckSolid(scene.solid), "");
      EXPECT_EQ(zm_CheckWalks(scene.solid), "");
    }
  }
}

// Both halves of a closed edge (from a vertex to itself) leave its vertex,
// and either may be the vertex's one half: undoing the edge's delete gives
// the vertex the one it had.
TEST(EdgeOperators, UndoingADeletedClosedEdgeGivesBackTheVertexsOneHalf) {
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "left half" : "right half");
    Solid solid;
    zm_Vertex* v = solid.MakeVertex({0, 0, 0});
    zm_Vertex* w = solid.MakeVertex({1, 0, 0});
    zm_Edge* closed = solid.MakeEdge1(v, v);
    zm_Half* kept = left ? closed->getLH() : closed->getRH();
    // An edge hung in front of the kept half and taken away again hands v
    // the kept half.
    zm_Edge* hanging = solid.MakeEdge2(v, w, kept->getPH(), kept, true, true);
    ASSERT_TRUE(solid.deleteEdge(hanging));
    ASSERT_EQ(v->getOneH(), kept);
    zm_DataBase before;
    before.copyFrom(solid.store);
    solid.SetHistoryMode(true);
    ASSERT_TRUE(solid.deleteEdge(closed));
    ASSERT_TRUE(solid.Undo());
    EXPECT_EQ(zm_IdOf(v->getOneH()), zm_IdOf(kept));
    zm_ExpectSameStore(solid.store, before);
    EXPECT_EQ(zm_CheckSolid(solid), "");
  }
}

}  // namespace
