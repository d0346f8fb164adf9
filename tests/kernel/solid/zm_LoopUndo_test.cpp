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
#include "kernel/solid/zm_IFSetHandle.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_SolidChecker_support.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

struct Solid : zm_Operation {
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
};

void octahedron(Solid& solid) {
  zm_IFSetHandle builder(&solid.store);
  ASSERT_TRUE(builder.MakeSolid(
      {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
      {{1, 3, 5}, {3, 2, 5}, {2, 4, 5}, {4, 1, 5}, {3, 1, 6}, {2, 3, 6}, {4, 2, 6}, {1, 4, 6}},
      true));
}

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
      const int a = j * (n + 1) + i + 1;
      faces.push_back({a, a + 1, a + n + 2, a + n + 1});
    }
  }
  zm_IFSetHandle builder(&solid.store);
  ASSERT_TRUE(builder.MakeSolid(positions, faces, true));
}

void lineSet(Solid& solid) {
  for (int i = 0; i < 6; ++i) {
    zm_AddWirePath(solid.store, {{double(i), 0, 0}, {double(i), 1, i * 0.5}});
  }
}

class RandomOperators {
 public:
  RandomOperators(Solid& solid, unsigned seed) : solid_(solid), random_(seed) {}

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
        if (std::uniform_int_distribution<int>(0, 3)(random_) == 0) {
          solid_.ReverseOrientation();
        } else {
          solid_.DeleteVertex(v);
        }
    }
    if (std::uniform_int_distribution<int>(0, 2)(random_) == 0) {
      solid_.SetHistoryMark();
    }
  }

 private:
  bool coin() { return std::uniform_int_distribution<int>(0, 1)(random_) == 1; }
  zm_Vector position() {
    return zm_Vector(std::uniform_int_distribution<int>(-20, 20)(random_) / 4.0,
                     std::uniform_int_distribution<int>(-20, 20)(random_) / 4.0,
                     std::uniform_int_distribution<int>(-20, 20)(random_) / 4.0);
  }
  zm_Half* any(const std::vector<zm_Half*>& halves) {
    return halves.empty()
               ? nullptr
               : halves[std::uniform_int_distribution<std::size_t>(0, halves.size() - 1)(random_)];
  }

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
    ASSERT_EQ(zm_CheckSolid(solid), "")
        << "after operator " << i << " code " << solid.getHistory().GetCom().getCode();
  }
  zm_DataBase after;
  after.copyFrom(solid.store);
  const int32_t commands = solid.getHistory().commandCount();
  EXPECT_GT(commands, 60);
  for (int32_t i = 0; i < commands; ++i) {
    gCodeCounts[solid.getHistory().GetCom(i).getCode()] += 1;
  }

  const std::size_t reportsBefore = reports.count();
  while (solid.Undo()) {
    ASSERT_EQ(zm_CheckSolid(solid), "");
  }
  for (std::size_t k = reportsBefore; k < reports.count(); ++k) {
    ADD_FAILURE() << reports.texts()[k];
  }
  EXPECT_EQ(solid.getHistory().GetComIndex(), -1);
  zm_ExpectSameStore(solid.store, before);
  while (solid.Redo()) {
    ASSERT_EQ(zm_CheckSolid(solid), "");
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
