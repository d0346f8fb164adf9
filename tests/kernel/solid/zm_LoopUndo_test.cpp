// A fixed-seed random sequence of all the recording operators, faces
// included, over an octahedron, an open grid and a line set, with random step
// marks: undoing it all gives back the store it started from (the same
// elements, links and next ids), and redoing it all the store it ended with.
// The checker runs after every operator, undo step and redo step.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/shapes/zm_Curve.h"
#include "kernel/solid/zm_HistoryRecords_support.h"
#include "kernel/solid/zm_IFSetHandle.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_SolidChecker_support.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

// Store and operators in one object: the base is handed the address of the member store, so
// whatever a fixture builds in store is what the operators, undo and redo then work on, and the
// tests can compare or copy that store directly.
struct Solid : zm_Operation {
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
};

// A closed surface of 8 triangles, so no edge has an open side at the start. Face corners are
// vertex numbers counted from 1 in the order of the positions, and neighbouring faces run through
// their common edge in opposite directions: 3 to 5 in the first, 5 to 3 in the second.
void octahedron(Solid& solid) {
  zm_IFSetHandle builder(&solid.store);
  ASSERT_TRUE(builder.MakeSolid(
      {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
      {{1, 3, 5}, {3, 2, 5}, {2, 4, 5}, {4, 1, 5}, {3, 1, 6}, {2, 3, 6}, {4, 2, 6}, {1, 4, 6}},
      true));
}

// 25 vertices and 16 squares, counter-clockwise seen from +z. Its rim gives the operators edges
// with a loop on one side only.
void openGrid(Solid& solid) {
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> faces;
  const int n = 4;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      positions.emplace_back(i, j, 0);
    }
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // Vertex numbers start at 1 and a row holds n + 1 of them. For i = 1, j = 2 this gives 12,
      // and the square is 12, 13, 18, 17.
      const int a = j * (n + 1) + i + 1;
      faces.push_back({a, a + 1, a + n + 2, a + n + 1});
    }
  }
  zm_IFSetHandle builder(&solid.store);
  ASSERT_TRUE(builder.MakeSolid(positions, faces, true));
}

// Six separate segments without a face between them, so operators that need a loop find none until
// others have made one.
void lineSet(Solid& solid) {
  for (int i = 0; i < 6; ++i) {
    zm_AddWirePath(solid.store, {{double(i), 0, 0}, {double(i), 1, i * 0.5}});
  }
}

class RandomOperators {
 public:
  RandomOperators(Solid& solid, unsigned seed) : solid_(solid), random_(seed) {}

  // Applies one random operator to random elements without first checking that they fit it; a
  // refusal is a valid outcome. Separating and uniting loops and separating edges hold two of the
  // 14 cases each and so come up twice as often as the others.
  void step() {
    zm_DataBase& store = solid_.store;
    zm_Vertex* v = zm_PickElement<zm_Vertex>(store, random_);
    zm_Edge* e = zm_PickElement<zm_Edge>(store, random_);
    zm_Loop* l = zm_PickElement<zm_Loop>(store, random_);
    zm_Half* h = zm_PickElement<zm_Half>(store, random_);
    switch (std::uniform_int_distribution<int>(0, 13)(random_)) {
      case 0:
        solid_.MakeVertex(position());
        break;
      case 1:
        solid_.MoveVertex(v, position());
        break;
      case 2:
        solid_.deleteEdge(e);
        break;
      case 3:
        makeEdge(v, zm_PickElement<zm_Vertex>(store, random_));
        break;
      case 4:
        solid_.SetLoop(h);
        break;
      case 5:
        solid_.deleteLoop(l);
        break;
      case 6:
      case 7:
        separateLoop(l);
        break;
      case 8:
      case 9:
        solid_.uniteLoop(e, coin() ? h : nullptr);
        break;
      case 10:
      case 11:
        separateEdge(e);
        break;
      case 12:
        solid_.uniteEdge(v);
        break;
      default:
        // Case 13 is shared: a reversal comes about once in 56 steps, still some 240 times over
        // the 45 sequences of 300 steps.
        if (std::uniform_int_distribution<int>(0, 3)(random_) == 0) {
          solid_.ReverseOrientation();
        } else {
          solid_.DeleteVertex(v);
        }
    }
    // About one step in three ends with a mark, so the groups of operators between marks vary in
    // length.
    if (std::uniform_int_distribution<int>(0, 2)(random_) == 0) {
      solid_.SetHistoryMark();
    }
  }

 private:
  bool coin() { return std::uniform_int_distribution<int>(0, 1)(random_) == 1; }
  // Quarters from -5 to 5, which a double holds exactly.
  zm_Vector position() {
    return zm_Vector(std::uniform_int_distribution<int>(-20, 20)(random_) / 4.0,
                     std::uniform_int_distribution<int>(-20, 20)(random_) / 4.0,
                     std::uniform_int_distribution<int>(-20, 20)(random_) / 4.0);
  }
  // The empty case must be caught first: size() - 1 is unsigned and would wrap to a huge upper
  // bound.
  zm_Half* any(const std::vector<zm_Half*>& halves) {
    return halves.empty()
               ? nullptr
               : halves[std::uniform_int_distribution<std::size_t>(0, halves.size() - 1)(random_)];
  }

  // At each end a random half and the one before it in its ring say where the new edge goes in; a
  // vertex without halves passes null for both. The two vertices may be the same one.
  void makeEdge(zm_Vertex* a, zm_Vertex* b) {
    if (a == nullptr || b == nullptr) {
      return;
    }
    zm_Half* nextA = any(solid_.getAllHOnV(a));
    zm_Half* nextB = any(solid_.getAllHOnV(b));
    solid_.MakeEdge(a, b, nextA ? nextA->getPH() : nullptr, nextA, nextB ? nextB->getPH() : nullptr,
                    nextB);
  }

  void separateLoop(zm_Loop* loop) {
    const std::vector<zm_Half*> ring = solid_.getAllHOnL(loop);
    if (ring.size() < 2) {
      return;
    }
    // Drawn independently, so a and b can be the same half.
    zm_Half* a = any(ring);
    zm_Half* b = any(ring);
    solid_.separateLoop(a, b, nullptr, coin() ? any(ring) : nullptr, coin(), coin());
  }

  void separateEdge(zm_Edge* edge) {
    zm_Vector at = position();
    solid_.separateEdge(edge, coin(), coin(), coin(), coin(), coin() ? &at : nullptr);
  }

  Solid& solid_;
  std::mt19937 random_;
};

// How many commands of each code the sequences recorded, over all of them.
int gCodeCounts[17] = {};

// Runs 300 operators, then undoes and redoes them all. History is switched on only after the
// fixture is built and copied, so the building is not recorded and a full undo must end exactly at
// that copy.
void runSequence(void (*fixture)(Solid&), unsigned seed) {
  Solid solid;
  fixture(solid);
  solid.makeAllCaches();
  zm_DataBase before;
  before.copyFrom(solid.store);
  zm_ReportCapture reports;  // refusals report; they are expected here
  solid.SetHistoryMode(true);
  RandomOperators operators(solid, seed);
  for (int i = 0; i < 300; ++i) {
    operators.step();
    ASSERT_EQ(zm_CheckSolid(solid) + zm_CheckWalks(solid), "")
        << "after operator " << i << " code " << solid.getHistory().GetCom().getCode();
  }
  zm_DataBase after;
  after.copyFrom(solid.store);
  const int32_t commands = solid.getHistory().commandCount();
  // Keeps the test from passing on a sequence in which nearly all operators were refused.
  EXPECT_GT(commands, 60);
  for (int32_t i = 0; i < commands; ++i) {
    const int32_t code = solid.getHistory().GetCom(i).getCode();
    // The code is the index, so a code above 16 needs a larger array.
    gCodeCounts[code] += 1;
    ASSERT_EQ(zm_CommandShape(solid.getHistory(), i), zm_RecordShapeOf(code)) << "command " << i;
  }

  // Refusals up to here are expected; from here on, undo and redo must add no report.
  const std::size_t reportsBefore = reports.count();
  while (solid.Undo()) {
    ASSERT_EQ(zm_CheckSolid(solid) + zm_CheckWalks(solid), "");
  }
  for (std::size_t k = reportsBefore; k < reports.count(); ++k) {
    ADD_FAILURE() << reports.texts()[k];
  }
  // -1 stands for everything undone; after the full redo the index is that of the last command.
  EXPECT_EQ(solid.getHistory().GetComIndex(), -1);
  zm_ExpectSameStore(solid.store, before);
  while (solid.Redo()) {
    ASSERT_EQ(zm_CheckSolid(solid) + zm_CheckWalks(solid), "");
  }
  EXPECT_EQ(solid.getHistory().GetComIndex(), commands - 1);
  zm_ExpectSameStore(solid.store, after);
  EXPECT_EQ(reports.count(), reportsBefore);
}

TEST(LoopOperatorsUndo, UndoAllAndRedoAllAreExact) {
  const struct {
    const char* name;
    void (*fixture)(Solid&);
  } fixtures[] = {{"octahedron", octahedron}, {"open grid", openGrid}, {"line set", lineSet}};
  for (const auto& fixture : fixtures) {
    for (unsigned seed = 1; seed <= 15; ++seed) {
      SCOPED_TRACE(std::string(fixture.name) + " seed " + std::to_string(seed));
      runSequence(fixture.fixture, seed);
      // A fatal assertion only leaves runSequence, so the test has to stop here itself, before the
      // counts of an incomplete run are judged.
      if (HasFatalFailure()) {
        return;
      }
    }
  }
  // Every loop, split and reversal command was made, undone and redone.
  for (int code = ZM_HISTORY_SET_LOOP; code <= ZM_HISTORY_REVERSE_ORIENTATION; ++code) {
    EXPECT_GE(gCodeCounts[code], 10) << "code " << code;
  }
}

}  // namespace

namespace {

struct StraightLine : zm_Curve {
  zm_Vector getPosition(double t) const override { return zm_Vector(t, 0, 0); }
  zm_Vector getDerivative(double) const override { return zm_Vector(1, 0, 0); }
};

// What an edge and a loop hold besides their links.
struct EdgeValues {
  double width;
  zm_Curve* curve;
  int32_t material;
  // The curve is compared by address: the very same object must come back.
  bool operator==(const EdgeValues& o) const {
    return width == o.width && curve == o.curve && material == o.material;
  }
};
struct LoopValues {
  int32_t tag, noDraw, tessEnabled, material;
  bool operator==(const LoopValues& o) const {
    return tag == o.tag && noDraw == o.noDraw && tessEnabled == o.tessEnabled &&
           material == o.material;
  }
};
// Copies the values out, so they can still be compared once the element itself has been removed
// and made again.
EdgeValues valuesOf(const zm_Edge* e) {
  return {e->getDrawWidth(), e->getCurve(), e->getMaterialID()};
}
LoopValues valuesOf(const zm_Loop* l) {
  return {l->getTag(), l->getNoDrawFlag(), l->getTessEnabled(), l->getMaterialID()};
}

}  // namespace

// An undo or a redo makes an element again under its id as it was, with the
// values no operator sets, also when another element has had its id (and so
// its slot) meanwhile.
TEST(LoopOperatorsUndo, ElementsComeBackWithTheirOwnValues) {
  Solid solid;
  openGrid(solid);
  solid.makeAllCaches();
  solid.SetHistoryMode(true);
  StraightLine curve;
  // An edge between the first two squares, and the square on its left.
  zm_Edge* edge = nullptr;
  // Edges on the rim lack a loop on one side and are passed over.
  for (zm_Edge* e = solid.nextEdge(nullptr); e && !edge; e = solid.nextEdge(e)) {
    edge = e->getLH()->getPL() && e->getRH()->getPL() ? e : nullptr;
  }
  ASSERT_NE(edge, nullptr);
  const int32_t edgeId = edge->getID();
  zm_Loop* left = edge->getLH()->getPL();
  const int32_t loopId = left->getID();
  edge->setDrawWidth(5);
  edge->setCurve(&curve);
  edge->setMaterialID(3);
  left->setTag(77);
  left->setNoDrawFlag(1);
  left->setTessEnabled(2);
  left->setMaterialID(4);
  const EdgeValues edgeBefore = valuesOf(edge);
  const LoopValues loopBefore = valuesOf(left);

  ASSERT_TRUE(solid.uniteLoop(edge));
  solid.SetHistoryMark();
  // A square far from the edge, cut along its diagonal: the new edge and
  // loop take the freed ids.
  zm_Loop* square = solid.loopById(solid.lastLoop()->getID());
  zm_Half* a = square->getOneH();
  // Two steps along a ring of four lead to the opposite corner.
  zm_Edge* cut = solid.separateLoop(a, a->getNH()->getNH());
  ASSERT_NE(cut, nullptr);
  // The test rests on the freed ids being given out again; otherwise the undo would not meet an
  // occupied id.
  ASSERT_EQ(cut->getID(), edgeId);
  ASSERT_EQ(cut->getLH()->getPL()->getID(), loopId);
  const EdgeValues cutValues = valuesOf(cut);
  const LoopValues cutLoopValues = valuesOf(cut->getLH()->getPL());
  // The width 5 and the curve of the edge that had this id before must not show up in the new one.
  EXPECT_EQ(cutValues, (EdgeValues{-1, nullptr, 3}));
  // Set after the cut was made, so cutAfter holds width 2 where cutValues holds -1: a redo must
  // bring back the later value.
  cut->setDrawWidth(2);
  solid.SetHistoryMark();
  const EdgeValues cutAfter = valuesOf(cut);

  // The second round undoes elements that a redo has made, not the operators themselves.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(solid.Undo());
    ASSERT_TRUE(solid.Undo());
    // Looked up by id, since the pointers taken earlier need not survive the removal.
    EXPECT_EQ(valuesOf(solid.edgeById(edgeId)), edgeBefore);
    EXPECT_EQ(valuesOf(solid.loopById(loopId)), loopBefore);
    EXPECT_EQ(zm_CheckSolid(solid), "");
    ASSERT_TRUE(solid.Redo());
    ASSERT_TRUE(solid.Redo());
    EXPECT_EQ(valuesOf(solid.edgeById(edgeId)), cutAfter);
    EXPECT_EQ(valuesOf(solid.loopById(loopId)), cutLoopValues);
  }

  // A vertex's draw size and material come back with it too.
  zm_Vertex* v = solid.MakeVertex({9, 9, 9});
  v->setDrawSize(3);
  v->setMaterialID(6);
  const int32_t vertexId = v->getID();
  solid.SetHistoryMark();
  ASSERT_TRUE(solid.DeleteVertex(v));
  solid.SetHistoryMark();
  // The new vertex takes the id of the deleted one. The first undo removes it, the second brings
  // back the vertex with size 3 and material 6.
  ASSERT_EQ(solid.MakeVertex({8, 8, 8})->getID(), vertexId);
  solid.SetHistoryMark();
  ASSERT_TRUE(solid.Undo());
  ASSERT_TRUE(solid.Undo());
  EXPECT_EQ(solid.vertexById(vertexId)->getDrawSize(), 3);
  EXPECT_EQ(solid.vertexById(vertexId)->getMaterialID(), 6);
}
