/*
 * Puts the element store through its public calls: handing out, freeing and reusing ids, copying,
 * comparing, resizing, printing and checking. The id tests run short scripts of steps on one table
 * at a time and read the live ids back by walking it, so the same cases serve every kind of
 * element. The other tests mostly build small bodies with the fixture helpers, change them through
 * pointers or ids, and then look at links, settings and the next ids given out. Where reports
 * matter, a capture is in scope before the calls and its texts are compared in order. Each test
 * makes its own stores, so none depends on another having run.
 */
#include "kernel/solid/zm_DataBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

using Ids = std::vector<int32_t>;

// Passing null to next starts the walk at the first live element, and a null answer ends it. Dead
// slots are stepped over, so the result holds live ids only, in ascending order.
template <class Element>
Ids liveIds(const zm_DataBase& store) {
  Ids ids;
  const zm_ElementTable<Element>& table = store.tableOf<Element>();
  for (const Element* e = table.next(nullptr); e != nullptr; e = table.next(e)) {
    ids.push_back(e->getID());
  }
  return ids;
}

// Runs steps on one kind: a positive number creates with the next id and
// records it, "-n" erases id n, "=n" creates under id n (0 recorded when
// refused).
template <class Element>
Ids run(zm_DataBase& store, const std::vector<std::string>& steps) {
  zm_ElementTable<Element>& table = store.tableOf<Element>();
  Ids created;
  for (const std::string& step : steps) {
    if (step == "+") {
      created.push_back(table.create()->getID());
    } else if (step[0] == '-') {
      // Dropping the first character turns "-5" into id 5. A refused erase is reported with the
      // step's text, but the remaining steps still run.
      EXPECT_TRUE(table.erase(std::stoi(step.substr(1)))) << step;
    } else {
      // Only the "=" is dropped, so "=-1" asks for id -1 and negative ids can be tried as well.
      Element* e = table.createWithId(std::stoi(step.substr(1)));
      created.push_back(e != nullptr ? e->getID() : 0);
    }
  }
  return created;
}

// There is one entry in created for each "+" or "=n" step, refused ones included; erasing adds
// none.
struct IdCase {
  const char* what;
  std::vector<std::string> steps;
  Ids created;  // ids of the creations, in order
  Ids live;     // the live ids afterwards
};

// In the second case 2 and then 5 are freed, so the next creations give 5, 2 and, with nothing
// freed left, 6. In the third, "=2" takes 2 from among the freed ids and leaves 4 for the "+". In
// the fourth, the refusals use nothing up, so the freed 1 still comes next. In the last, all three
// freed ids are claimed by number and the "+" goes on to 4.
const IdCase idCases[] = {
    {"fresh ids", {"+", "+", "+"}, {1, 2, 3}, {1, 2, 3}},
    {"the most recently freed first",
     {"+", "+", "+", "+", "+", "-2", "-5", "+", "+", "+"},
     {1, 2, 3, 4, 5, 5, 2, 6},
     {1, 2, 3, 4, 5, 6}},
    {"given freed ids", {"+", "+", "+", "+", "-2", "-4", "=2", "+"}, {1, 2, 3, 4, 2, 4}, {1, 2, 3, 4}},
    {"given ids in use or never handed out are refused",
     {"+", "+", "-1", "=2", "=3", "=0", "=-1", "+"},
     {1, 2, 0, 0, 0, 0, 1},
     {1, 2}},
    {"undo order", {"+", "+", "+", "-1", "-2", "-3", "=3", "=2", "=1", "+"}, {1, 2, 3, 3, 2, 1, 4}, {1, 2, 3, 4}},
};

// A new store for each case makes its ids start at 1. The table's own count is compared as well as
// the walk, since the two could drift apart.
template <class Element>
void checkIdOrder() {
  for (const IdCase& c : idCases) {
    SCOPED_TRACE(c.what);
    zm_DataBase store;
    EXPECT_EQ(run<Element>(store, c.steps), c.created);
    EXPECT_EQ(liveIds<Element>(store), c.live);
    EXPECT_EQ(store.tableOf<Element>().count(), static_cast<int32_t>(c.live.size()));
  }
}

TEST(DataBase, IdOrderOfEveryKind) {
  checkIdOrder<zm_Vertex>();
  checkIdOrder<zm_Half>();
  checkIdOrder<zm_Edge>();
  checkIdOrder<zm_Loop>();
  checkIdOrder<zm_Shell>();
}

// A vertex created in a freed slot keeps the position it had, here (4, 5, 6), so a caller that
// needs another one must set it. The second vertex is there to show that the freed id 1 goes out
// before the unused id 3.
TEST(DataBase, AReusedVertexIsTheSameObjectAtTheSamePosition) {
  zm_DataBase store;
  zm_Vertex* first = store.newVertex();
  EXPECT_EQ(first->getID(), 1);
  EXPECT_EQ(store.newVertex()->getID(), 2);
  first->setPos({4, 5, 6});
  EXPECT_TRUE(store.eraseVertex(1));
  EXPECT_EQ(store.newVertex(), first);
  EXPECT_EQ(first->getID(), 1);
  EXPECT_EQ(first->getPos(), zm_Vector(4, 5, 6));
}

// Erasing id 3 of 4 leaves a hole: the count falls to 3 while the length stays 4, because the
// length includes dead slots. Anything indexed by id has to be sized by the length.
TEST(DataBase, LookupsOfAnErasedId) {
  zm_DataBase store;
  for (int i = 0; i < 4; ++i) {
    store.newVertex();
  }
  zm_Vertex* third = store.vertexById(3);
  EXPECT_TRUE(store.eraseVertex(3));
  EXPECT_FALSE(store.eraseVertex(3));
  EXPECT_EQ(store.vertexById(3), nullptr);
  EXPECT_FALSE(store.hasVertexId(3));
  EXPECT_FALSE(store.hasVertex(third));
  EXPECT_EQ(third->getID(), -1);
  EXPECT_EQ(store.vertexCount(), 3);
  EXPECT_EQ(store.tableOf<zm_Vertex>().length(), 4);
  EXPECT_EQ(store.lastVertex()->getID(), 4);
  EXPECT_EQ(store.nextVertex(store.vertexById(2))->getID(), 4);
  EXPECT_EQ(store.nextVertex(store.vertexById(4)), nullptr);
  // A walk that erases the element it stands on and then steps from it would begin again at id 1,
  // so the next element has to be fetched before erasing.
  EXPECT_EQ(store.nextVertex(third)->getID(), 1);  // a dead element starts over
}

// Both edges have id 1 in their own stores, so the answer must depend on the pointer and not just
// on the id.
TEST(DataBase, AnElementOfAnotherStoreIsNotLiveHere) {
  zm_DataBase mine, theirs;
  mine.newEdge();
  zm_Edge* foreign = theirs.newEdge();
  EXPECT_TRUE(mine.hasEdgeId(1));
  EXPECT_FALSE(mine.hasEdge(foreign));
  EXPECT_FALSE(mine.hasEdge(nullptr));
  EXPECT_TRUE(theirs.hasEdge(foreign));
}

// Erasing and then creating under the same id leaves links and settings as they were, whereas
// creating with the next id clears the links, curve and draw width.
TEST(DataBase, GivenIdBringsAnEdgeBackAsItWas) {
  zm_DataBase store;
  zm_TestBody body = zm_AddTetrahedron(store);
  // The array counts from 0 and ids from 1, so this is edge 3.
  zm_Edge* edge = body.edges[2];
  auto* curve = reinterpret_cast<zm_Curve*>(0x10);  // only compared, never used
  edge->setCurve(curve);
  edge->setDrawWidth(3.0);
  edge->setMaterialID(7);
  zm_Half* left = edge->getLH();
  zm_Half* right = edge->getRH();
  EXPECT_EQ(store.newEdgeWithId(3), nullptr);  // in use
  EXPECT_EQ(store.newEdgeWithId(7), nullptr);  // never handed out
  EXPECT_EQ(store.edgeCount(), 6);
  store.eraseEdge(3);
  EXPECT_EQ(store.newEdgeWithId(3), edge);
  EXPECT_EQ(edge->getLH(), left);
  EXPECT_EQ(edge->getRH(), right);
  EXPECT_EQ(edge->getCurve(), curve);
  EXPECT_EQ(edge->getDrawWidth(), 3.0);
  EXPECT_EQ(edge->getMaterialID(), 7);
}

// A loop brought back by id keeps its ring, shell, flag and tag, but the normal is no longer valid
// and tessellation is switched on again, although it was off when the loop was erased.
TEST(DataBase, GivenIdBringsALoopBackWithANewNormalAndTessellation) {
  zm_DataBase store;
  zm_TestBody body = zm_AddTetrahedron(store);
  zm_Loop* loop = body.loops[0];
  // Asking for the normal makes it valid first, so that its being invalid later comes from the
  // erase and the new creation.
  ASSERT_NE(loop->getNormal(), nullptr);
  loop->setTessEnabled(0);
  loop->setNoDrawFlag(1);
  loop->setTag(4);
  store.eraseLoop(1);
  EXPECT_EQ(store.newLoopWithId(1), loop);
  EXPECT_FALSE(loop->isNormValid());
  EXPECT_EQ(loop->getTessEnabled(), 1);
  EXPECT_EQ(loop->getOneH(), body.halves[0]);  // the ring and settings stay
  EXPECT_EQ(loop->getShell(), body.shell);
  EXPECT_EQ(loop->getNoDrawFlag(), 1);
  EXPECT_EQ(loop->getTag(), 4);
}

// A slot handed out with the next id holds what a new element would.
TEST(DataBase, ReusedSlotsStartAfresh) {
  zm_DataBase store;
  zm_TestBody body = zm_AddTetrahedron(store);
  zm_Loop* loop = body.loops[1];
  body.vertices[0]->setPos({0, 0, 0});
  loop->setMaterialID(2);
  loop->setNoDrawFlag(1);
  loop->setTessEnabled(0);
  loop->setTag(9);
  loop->setAttrII(1, 1);
  body.edges[0]->setCurve(reinterpret_cast<zm_Curve*>(0x10));
  body.edges[0]->setMaterialID(5);
  body.edges[0]->setDrawWidth(2.0);
  // These are the only freed ids of their kinds, so each creation below has to return the very
  // slot that was filled in above.
  store.eraseLoop(2);
  store.eraseEdge(1);
  store.eraseShell(1);

  ASSERT_EQ(store.newLoop(), loop);
  EXPECT_EQ(loop->getOneH(), nullptr);
  EXPECT_EQ(loop->getShell(), nullptr);
  EXPECT_EQ(loop->getNoDrawFlag(), 0);
  EXPECT_EQ(loop->getTessEnabled(), 1);
  EXPECT_FALSE(loop->isNormFailed());
  EXPECT_EQ(loop->getTag(), -1);
  EXPECT_FALSE(loop->hasAttrII(1));
  EXPECT_EQ(loop->getMaterialID(), 2);  // materials stay

  zm_Edge* edge = store.newEdge();
  ASSERT_EQ(edge, body.edges[0]);
  EXPECT_EQ(edge->getCurve(), nullptr);
  EXPECT_EQ(edge->getLH(), nullptr);
  EXPECT_EQ(edge->getDrawWidth(), -1.0);
  EXPECT_EQ(edge->getMaterialID(), 5);

  // This is shell 1 again, which held the tetrahedron's loops before it was erased.
  EXPECT_EQ(store.newShell()->getFirstLoop(), nullptr);
}

TEST(DataBase, ResizeTablesNumbersEverySlot) {
  zm_DataBase store;
  for (int i = 0; i < 10; ++i) {
    store.newVertex();
    store.newHalf();
    store.newLoop();
  }
  for (int i = 0; i < 4; ++i) {
    store.newEdge();
  }
  store.newShell();
  store.eraseVertex(2);
  store.eraseVertex(9);
  store.eraseHalf(1);
  // The counts are for vertices, halves, edges and loops, in that order. Zero empties a table,
  // which is different from a negative count.
  store.resizeTables(3, 0, -1, 0);
  EXPECT_EQ(store.tableOf<zm_Vertex>().length(), 3);
  EXPECT_EQ(liveIds<zm_Vertex>(store), (Ids{1, 2, 3}));
  EXPECT_EQ(store.vertexById(2)->getID(), 2);  // the dead slot is numbered again
  EXPECT_EQ(store.tableOf<zm_Half>().length(), 0);
  EXPECT_EQ(store.edgeCount(), 4);  // a negative count changes nothing
  EXPECT_EQ(store.tableOf<zm_Loop>().length(), 0);
  EXPECT_EQ(store.shellCount(), 1);  // shells are left alone
  // Getting 4 shows that the freed ids 2 and 9 were forgotten; otherwise one of them would come
  // out first.
  EXPECT_EQ(store.newVertex()->getID(), 4);
}

// Every slot kept by resizeTables is live under its own id, so a walk visits
// each id once and ends, as the data-file reader needs before it fills them.
TEST(DataBase, ResizeTablesLeavesNoDeadSlotBehind) {
  zm_DataBase store;
  for (int i = 0; i < 8; ++i) {
    store.newVertex();
    store.newHalf();
    store.newEdge();
  }
  for (int32_t id : {2, 5, 8}) {
    store.eraseVertex(id);
    store.eraseHalf(id);
    store.eraseEdge(id);
  }
  // Vertices keep their 8 slots, halves shrink to 6 and edges grow to 10, so dead slots are met in
  // a table of each sort. The freed half 8 lies beyond the new end and must not come back either.
  store.resizeTables(8, 6, 10, 0);
  const Ids walked[] = {liveIds<zm_Vertex>(store), liveIds<zm_Half>(store),
                        liveIds<zm_Edge>(store)};
  EXPECT_EQ(walked[0], (Ids{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(walked[1], (Ids{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(walked[2], (Ids{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(store.newHalf()->getID(), 7);
  zm_ReportCapture reports;
  // None of these elements has a link yet, and that counts as sound.
  EXPECT_TRUE(store.checkAll());
  EXPECT_TRUE(reports.texts().empty());
}

// Tables are matched by length and not by live count: the source has 3 live vertices in 4 slots,
// and the resized store has 4 live ones. Shells are not carried over.
TEST(DataBase, ResizeTablesLikeAnotherStore) {
  zm_DataBase source, store;
  zm_AddTetrahedron(source);
  source.eraseVertex(4);
  store.resizeTablesLike(source);
  EXPECT_EQ(store.vertexCount(), 4);
  EXPECT_EQ(store.halfCount(), 12);
  EXPECT_EQ(store.edgeCount(), 6);
  EXPECT_EQ(store.loopCount(), 4);
  EXPECT_EQ(store.shellCount(), 0);
}

// A sound source with freed ids of every kind below its bodies: a tetrahedron
// (vertices 3-6, loops 3-6, shell 2), a wire (vertices 7-9) and a square.
void fillSource(zm_DataBase& source) {
  // These elements only take up the low ids while the bodies are built. Erasing them earlier would
  // hand their ids to the bodies.
  for (int i = 0; i < 2; ++i) {
    source.newVertex();
    source.newHalf();
    source.newEdge();
    source.newLoop();
  }
  source.newShell();
  zm_AddTetrahedron(source);
  zm_AddWirePath(source, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  zm_AddSquare(source);
  // Given with length 2; the copy test expects to read it back with length 1, as (0, 1, 0).
  source.vertexById(9)->setNorm({0, 2, 0});
  source.loopById(4)->getNormal();
  // Freeing 2 before 1 makes the next ids 1, then 2, then unused ones, an order that a copy has to
  // reproduce.
  for (int32_t id : {2, 1}) {
    source.eraseVertex(id);
    source.eraseHalf(id);
    source.eraseEdge(id);
    source.eraseLoop(id);
  }
  source.eraseShell(1);
}

// Each destination holds something different beforehand, so that anything left over from its old
// contents would show up as a difference, a report or a wrong next id.
TEST(DataBase, ACopyComparesEqualWhateverTheDestinationHeld) {
  struct Case {
    const char* what;
    void (*fill)(zm_DataBase&);
  };
  const Case cases[] = {
      {"empty", [](zm_DataBase&) {}},
      {"smaller with deletions",
       [](zm_DataBase& d) {
         zm_AddSquare(d);
         d.eraseVertex(1);
         d.eraseHalf(2);
         d.eraseLoop(1);
       }},
      {"larger with deletions",
       [](zm_DataBase& d) {
         for (int i = 0; i < 4; ++i) {
           zm_AddTetrahedron(d);
         }
         // Frees the odd ids 1 to 15. Four tetrahedra have 16 vertices and 16 loops, and more
         // halves and edges, so each of these ids is in use.
         for (int32_t id = 1; id < 16; id += 2) {
           d.eraseVertex(id);
           d.eraseHalf(id);
           d.eraseEdge(id);
           d.eraseLoop(id);
         }
         // Loop 4 has an even id and survives the erasing above. Its switched-off tessellation and
         // its stray vertex must both be gone after the copy.
         d.loopById(4)->setTessEnabled(0);
         d.loopById(4)->getTessVertices().push_back(d.vertexById(2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zm_DataBase source, copy;
    fillSource(source);
    c.fill(copy);
    copy.copyFrom(source);
    EXPECT_TRUE(copy.compare(source));
    EXPECT_TRUE(source.compare(copy));
    zm_ReportCapture reports;
    EXPECT_TRUE(copy.checkAll());
    EXPECT_TRUE(reports.texts().empty());
    EXPECT_EQ(liveIds<zm_Half>(copy), liveIds<zm_Half>(source));
    // Equal lengths mean that the dead slots were carried over too, which the live ids alone would
    // not show.
    EXPECT_EQ(copy.tableOf<zm_Edge>().length(), source.tableOf<zm_Edge>().length());
    // Every link leads into the copy.
    for (zm_Half* h = copy.nextHalf(nullptr); h != nullptr; h = copy.nextHalf(h)) {
      // A half of the source with the same id is refused here, so a link copied as a plain pointer
      // would be found out.
      EXPECT_TRUE(copy.hasHalf(h->getNH()));
      EXPECT_TRUE(copy.hasVertex(h->getV()));
    }
    zm_Loop* loop = copy.loopById(4);
    EXPECT_EQ(loop->getShell(), copy.shellById(2));
    EXPECT_EQ(loop->getTessEnabled(), 1);
    EXPECT_TRUE(loop->getTessVertices().empty());
    EXPECT_TRUE(loop->isNormValid());
    EXPECT_EQ(*copy.vertexById(9)->peekNorm(), zm_Vector(0, 1, 0));
    // The same next ids, of every kind.
    EXPECT_EQ(copy.newVertex()->getID(), source.newVertex()->getID());
    EXPECT_EQ(copy.newHalf()->getID(), source.newHalf()->getID());
    EXPECT_EQ(copy.newEdge()->getID(), source.newEdge()->getID());
    EXPECT_EQ(copy.newLoop()->getID(), source.newLoop()->getID());
    EXPECT_EQ(copy.newShell()->getID(), source.newShell()->getID());
    // The second loop taken is 2, after 1 above, so this checks the order of the freed ids and not
    // just the first of them.
    EXPECT_EQ(copy.newLoop()->getID(), source.newLoop()->getID());
  }
}

// The copy is made afresh before each new change, so every answer is down to a single difference:
// an erased vertex, one changed link, or one element too many.
TEST(DataBase, CompareFindsTheFirstDifference) {
  zm_DataBase source, copy;
  fillSource(source);
  copy.copyFrom(source);
  copy.copyFrom(copy);  // copying onto itself changes nothing
  EXPECT_TRUE(copy.compare(source));
  copy.eraseVertex(3);
  EXPECT_FALSE(copy.compare(source));
  EXPECT_FALSE(source.compare(copy));
  copy.copyFrom(source);
  copy.shellById(2)->setFirstLoop(nullptr);
  EXPECT_FALSE(copy.compare(source));
  copy.copyFrom(source);
  // The half takes the freed id 1, so the table is no longer than the source's; only the set of
  // live slots differs.
  copy.newHalf();
  EXPECT_FALSE(source.compare(copy));  // the other store has more
}

// The length falls to 0, so the slots themselves are gone. Erasing the elements one by one would
// have left them dead, with their ids waiting to be reused.
TEST(DataBase, ClearAllStartsEveryKindAtOne) {
  zm_DataBase store;
  zm_AddTetrahedron(store);
  store.clearAll();
  EXPECT_EQ(store.tableOf<zm_Half>().length(), 0);
  EXPECT_EQ(store.nextLoop(nullptr), nullptr);
  EXPECT_EQ(store.lastEdge(), nullptr);
  EXPECT_EQ(store.newShell()->getID(), 1);
  EXPECT_EQ(store.newVertex()->getID(), 1);
}

TEST(DataBase, PrintAndCheckOfIdsNotInUse) {
  zm_DataBase store;
  zm_ReportCapture reports;
  // The argument -1 is not treated as a bad id, unlike the -2 given to EPrint below.
  store.VPrint(-1);
  EXPECT_TRUE(reports.texts().empty());
  store.newVertex();
  store.VPrint(2);
  store.HPrint(1);
  store.EPrint(-2);
  store.LPrint(0);
  store.SPrint(1);
  EXPECT_FALSE(store.VCheck(2));
  EXPECT_FALSE(store.HCheck(1));
  EXPECT_FALSE(store.ECheck(1));
  EXPECT_FALSE(store.LCheck(3));
  EXPECT_FALSE(store.SCheck(1));
  EXPECT_TRUE(store.VCheck(1));
  EXPECT_TRUE(store.LCheck(-1));
  // Each of the ten calls with an id not in use adds one text, while the checks that pass add
  // none. The texts are compared exactly, including whether they end in a full stop.
  EXPECT_EQ(reports.texts(), (std::vector<std::string>{
                                 "zm_DataBase::VPrint -- ErrorCode 1\nVertex Admin Error.",
                                 "zm_DataBase::HPrint -- ErrorCode 1\nHalf Edge Admin Error.",
                                 "zm_DataBase::EPrint -- ErrorCode 1\nEdge Admin Error.",
                                 "zm_DataBase::LPrint -- ErrorCode 1\nLoop Admin Error.",
                                 "zm_DataBase::SPrint -- ErrorCode 1\nShell Admin Error.",
                                 "zm_DataBase::VCheck -- ErrorCode 1\nVertex Admin Error.",
                                 "zm_DataBase::HCheck -- ErrorCode 1\nHalf Edge Admin Error.",
                                 "zm_DataBase::ECheck -- ErrorCode 1\nEdge Admin Error.",
                                 "zm_DataBase::LCheck -- ErrorCode 1\nLoop Admin Error",
                                 "zm_DataBase::SCheck -- ErrorCode 1\nShell Admin Error",
                             }));
}

TEST(DataBase, PrintAllGoesKindByKindInIdOrder) {
  zm_DataBase store;
  // One segment gives two vertices, one edge and two halves that are each other's next and
  // previous. The halves of a wire have no loop, hence the NULL in their printout.
  zm_AddWirePath(store, {{0, 0, 0}, {1, 0, 0}});
  // The shell is made before the loop but printed after it, since the order goes by kind and not
  // by creation.
  store.newShell();
  store.newLoop();
  zm_ReportCapture reports;
  store.printAll();
  EXPECT_EQ(reports.texts(),
            (std::vector<std::string>{
                "Vertex[1] = {", "\tpos = (0, 0, 0)", "\tnorm = (NULL)", "\tpH = 1", "}",
                "Vertex[2] = {", "\tpos = (1, 0, 0)", "\tnorm = (NULL)", "\tpH = 2", "}",
                "Half[1] = {", "\tv = 1", "\tnH = 2", "\tpH = 2", "\tpE = 1", "\tpL = NULL", "}",
                "Half[2] = {", "\tv = 2", "\tnH = 1", "\tpH = 1", "\tpE = 1", "\tpL = NULL", "}",
                "Edge[1] = {", "\tlH = 2", "\trH = 1", "}",
                "Loop[1] = {", "\t1H = NULL", "}",
                "Shell[1] = {", "\t1L = NULL", "}"}));
}

TEST(DataBase, CheckAllRunsEveryKindAfterAFinding) {
  zm_DataBase store;
  zm_TestBody body = zm_AddTetrahedron(store);
  // This is half 2, which does not start at vertex 1. With the loop's missing shell it makes two
  // faults in different kinds, and both must be reported although the first already decides the
  // answer.
  body.vertices[0]->setOneH(body.halves[1]);
  body.loops[0]->setShell(nullptr);
  zm_ReportCapture reports;
  EXPECT_FALSE(store.checkAll());
  EXPECT_EQ(reports.texts(),
            (std::vector<std::string>{"zm_Vertex::Check -- ErrorCode 1\nVertex[1] ... Half[2] ERROR",
                                      "zm_Shell::Check -- ErrorCode 1\nShell[1] ... Loop[1] ERROR"}));
}

}  // namespace

// A run of new elements takes consecutive new ids in one step, unless the
// pool has freed ids to hand out first.
TEST(DataBase, ARunOfNewElements) {
  zm_DataBase store;
  zm_ElementTable<zm_Half>& halves = store.tableOf<zm_Half>();
  EXPECT_EQ(halves.createRun(3), 1);
  // An empty run creates nothing and answers the id that the next new element would get.
  EXPECT_EQ(halves.createRun(0), 4);
  EXPECT_EQ(store.halfCount(), 3);
  for (int32_t id = 1; id <= 3; ++id) {
    ASSERT_NE(store.halfById(id), nullptr);
    EXPECT_EQ(store.halfById(id)->getID(), id);
    EXPECT_EQ(store.halfById(id)->getNH(), nullptr);
  }
  store.eraseHalf(2);
  // With id 2 free the run is refused: the answer is 0 and nothing is created, so a caller has to
  // fall back on creating elements singly.
  EXPECT_EQ(halves.createRun(2), 0);
  EXPECT_EQ(store.halfCount(), 2);
  EXPECT_EQ(store.newHalf()->getID(), 2);
  // Id 2 has just been taken again, so nothing freed is left and the run covers 4 and 5.
  EXPECT_EQ(halves.createRun(2), 4);
  EXPECT_EQ(store.halfCount(), 5);
  EXPECT_EQ(store.lastHalf()->getID(), 5);
}
