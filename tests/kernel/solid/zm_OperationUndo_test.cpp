// A fixed-seed random sequence of operators, bad handles mixed in, with
// random step marks: undoing it all gives back the store it started from
// (the same elements, links and next ids), and redoing it all the store it
// ended with. The checker runs after every operator.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_HistoryRecords_support.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_SolidChecker_support.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

// Owns the store it works on, so a test needs one object for both. The base is constructed before
// the member store, so zm_Operation receives the address of a store that does not exist yet: its
// constructor may keep the pointer but must not read through it.
struct Solid : zm_Operation {
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
};

// A random place at a connected vertex: the halves before and after one of
// the halves leaving it; both null for an isolated vertex.
void pickPlace(const zm_Operation& solid, zm_Vertex* v, std::mt19937& random, zm_Half*& prev,
               zm_Half*& next) {
  prev = next = nullptr;
  const std::vector<zm_Half*> fan = solid.getAllHOnV(v);
  if (!fan.empty()) {
    next = fan[std::uniform_int_distribution<std::size_t>(0, fan.size() - 1)(random)];
    prev = next->getPH();
  }
}

// Draws operators and their arguments from one generator, so the seed decides the whole run.
// Adding, removing or reordering a draw changes each sequence that follows it.
class RandomOperators {
 public:
  RandomOperators(Solid& solid, Solid& foreign, unsigned seed)
      : solid_(solid), foreign_(foreign), random_(seed) {}

  // One operator with random arguments; sometimes a bad handle.
  void step() {
    // Out of ten kinds, 0 to 2 make a vertex, 3 deletes one, 4 moves one, 5 to 7 make an edge and
    // 8 and 9 delete one. Kinds 5 to 7 also fall through to the edge delete when v or w is null.
    const int kind = std::uniform_int_distribution<int>(0, 9)(random_);
    const bool bad = std::uniform_int_distribution<int>(0, 7)(random_) == 0;
    zm_DataBase& store = solid_.store;
    zm_Vertex* v = bad ? badVertex() : zm_PickElement<zm_Vertex>(store, random_);
    zm_Vertex* w = zm_PickElement<zm_Vertex>(store, random_);
    const zm_Vector position(coordinate(), coordinate(), coordinate());
    if (kind <= 2) {
      solid_.MakeVertex(position);
    } else if (kind == 3) {
      solid_.DeleteVertex(v);
    } else if (kind == 4) {
      solid_.MoveVertex(v, position);
    } else if (kind <= 7 && v != nullptr && w != nullptr) {
      zm_Half *prevA, *nextA, *prevB, *nextB;
      // A bad v may be foreign or dead, so its fan is not walked: null is passed here instead,
      // while MakeEdge below still gets the bad v itself.
      pickPlace(solid_, bad ? nullptr : v, random_, prevA, nextA);
      pickPlace(solid_, w, random_, prevB, nextB);
      solid_.MakeEdge(v, w, prevA, nextA, prevB, nextB);
    } else {
      zm_Edge* e = bad ? foreign_.edgeById(1) : zm_PickElement<zm_Edge>(store, random_);
      solid_.deleteEdge(e);
    }
    // One operator in three is followed by a mark on average, so a single Undo usually has to take
    // back several commands, and some marks follow a refused operator.
    if (std::uniform_int_distribution<int>(0, 2)(random_) == 0) {
      solid_.SetHistoryMark();
    }
  }

 private:
  // Eighths from -6.25 to 6.25, which a double holds exactly.
  double coordinate() { return std::uniform_int_distribution<int>(-50, 50)(random_) / 8.0; }

  zm_Vertex* badVertex() {
    switch (std::uniform_int_distribution<int>(0, 2)(random_)) {
      case 0:
        return nullptr;
      case 1:
        return foreign_.vertexById(1);
      default:
        return solid_.store.tableOf<zm_Vertex>().length() > 0
                   ? solid_.store.tableOf<zm_Vertex>().slot(0)  // maybe dead
                   : nullptr;
    }
  }

  Solid& solid_;
  Solid& foreign_;
  std::mt19937 random_;
};

TEST(OperationUndo, UndoAllAndRedoAllAreExact) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    Solid solid, foreign;
    zm_AddWirePath(solid.store, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    zm_AddTetrahedron(solid.store);
    // Leaves an id that was handed out but is no longer alive, so the starting state has a gap
    // that undoing must preserve.
    solid.store.eraseVertex(solid.MakeVertex({3, 3, 3})->getID());
    solid.makeAllCaches();
    zm_AddWirePath(foreign.store, {{0, 0, 0}, {1, 0, 0}});
    zm_DataBase before;
    before.copyFrom(solid.store);

    zm_ReportCapture reports;  // refusals report; they are expected here
    // Switched on after the set-up, so command 0 is the first random operator and undoing
    // everything ends at the copy in before.
    solid.SetHistoryMode(true);
    RandomOperators operators(solid, foreign, seed);
    int genus = zm_SolidGenus(solid);
    EXPECT_EQ(genus, 0);
    for (int i = 0; i < 400; ++i) {
      // A refused operator adds no command. The count tells this apart from a success, so that the
      // code of an older command is not taken for this step's; a refusal gets code 0 and must
      // leave the genus alone.
      const int32_t commandsBefore = solid.getHistory().commandCount();
      operators.step();
      // Only an edge between two connected places changes the genus.
      const int code = solid.getHistory().commandCount() > commandsBefore
                           ? solid.getHistory().GetCom().getCode()
                           : 0;
      const int now = zm_SolidGenus(solid);
      ASSERT_GE(now, 0) << "after operator " << i;
      if (code != ZM_HISTORY_MAKE_EDGE3 && code != ZM_HISTORY_DELETE_EDGE3) {
        ASSERT_EQ(now, genus) << "after operator " << i << " code " << code;
      }
      genus = now;
      ASSERT_EQ(zm_CheckSolid(solid) + zm_CheckWalks(solid), "")
          << "after operator " << i << " code " << solid.getHistory().GetCom().getCode() << ": "
          << (reports.count() ? reports.texts().back() : "");
    }
    zm_DataBase after;
    after.copyFrom(solid.store);
    const int32_t commands = solid.getHistory().commandCount();
    // Guards against a run in which nearly all operators were refused, which would make the undo
    // and redo below prove little.
    EXPECT_GT(commands, 100);
    for (int32_t i = 0; i < commands; ++i) {
      const int32_t code = solid.getHistory().GetCom(i).getCode();
      ASSERT_EQ(zm_CommandShape(solid.getHistory(), i), zm_RecordShapeOf(code)) << "command " << i;
    }

    // The random operators have filed reports for their refusals by now. What comes after this
    // count was filed while undoing, where no report is expected.
    const std::size_t reportsBefore = reports.count();
    while (solid.Undo()) {
      ASSERT_EQ(zm_CheckSolid(solid) + zm_CheckWalks(solid), "");
    }
    for (std::size_t k = reportsBefore; k < reports.count(); ++k) {
      ADD_FAILURE() << reports.texts()[k] << " at " << solid.getHistory().GetComIndex() << " code "
                    << solid.getHistory().GetCom().getCode();
    }
    // Undo returns false at the beginning of the history but also when a replay is refused, so the
    // end of the loop proves nothing alone. Index -1 shows that no command is left in effect.
    EXPECT_EQ(solid.getHistory().GetComIndex(), -1);
    EXPECT_TRUE(solid.store.compare(before));
    zm_ExpectSameNextIds(solid.store, before);

    while (solid.Redo()) {
      ASSERT_EQ(zm_CheckSolid(solid) + zm_CheckWalks(solid), "");
    }
    // The last command is in effect again, so the loop ended at the end of the history and not at
    // a refused replay.
    EXPECT_EQ(solid.getHistory().GetComIndex(), commands - 1);
    EXPECT_TRUE(solid.store.compare(after));
    zm_ExpectSameNextIds(solid.store, after);
    // Reports of refused operators are allowed to be in the list, so the texts are searched for
    // the one that a stopped Undo or Redo files.
    for (const std::string& text : reports.texts()) {
      EXPECT_EQ(text.find("Replay Error."), std::string::npos);
    }
  }
}

}  // namespace
