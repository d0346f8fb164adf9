// Each history command's arguments as a record of named fields: they land on
// the history's stacks where replay and the stored layout expect them, come
// back field by field, and name the elements the operator touched.
#include "kernel/solid/zm_HistoryRecords.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kernel/solid/zm_HistoryRecords_support.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

struct Solid : zm_Operation {
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
};

// A history holding one unrelated command first, so that the next command's
// arguments start past the beginning of every stack.
zm_History historyWithOneCommand() {
  // The next command then starts at int 1, bool 1 and vector 2. A reader that forgot to add these
  // starts would pick up 70, false or (7, 7, 7) and be noticed.
  zm_History history;
  history.Open(ZM_HISTORY_MOVE_VERTEX);
  history.PushInt(70);
  history.PushBool(false);
  history.PushVec({7, 7, 7});
  history.PushVec({8, 8, 8});
  history.Close();
  return history;
}

// The ints, bools and vectors each record lists, in order: the stored layout
// of every command, which replay reads back by the same list.
TEST(HistoryRecords, EachCodeHoldsItsArgumentsOnTheStacks) {
  // For example, the {6, 2, 0} of ZM_HISTORY_MAKE_EDGE2 are five ids, the former one half and two
  // flags. The codes 0 and 17 have no record and give -1 three times.
  const struct {
    int32_t code;
    zm_RecordShape shape;
  } cases[] = {
      {ZM_HISTORY_MAKE_VERTEX, {1, 0, 1}},     {ZM_HISTORY_DELETE_VERTEX, {1, 0, 1}},
      {ZM_HISTORY_MOVE_VERTEX, {1, 0, 2}},     {ZM_HISTORY_MAKE_EDGE1, {5, 0, 0}},
      {ZM_HISTORY_MAKE_EDGE2, {6, 2, 0}},      {ZM_HISTORY_MAKE_EDGE3, {7, 2, 0}},
      {ZM_HISTORY_DELETE_EDGE1, {5, 1, 0}},    {ZM_HISTORY_DELETE_EDGE2, {5, 2, 0}},
      {ZM_HISTORY_DELETE_EDGE3, {5, 2, 0}},    {ZM_HISTORY_SET_LOOP, {2, 0, 0}},
      {ZM_HISTORY_DELETE_LOOP, {2, 0, 0}},     {ZM_HISTORY_SEPARATE_LOOP, {11, 2, 0}},
      {ZM_HISTORY_UNITE_LOOP, {9, 2, 0}},      {ZM_HISTORY_SEPARATE_EDGE, {7, 4, 1}},
      {ZM_HISTORY_UNITE_EDGE, {5, 4, 1}},      {ZM_HISTORY_REVERSE_ORIENTATION, {0, 0, 0}},
      {0, {-1, -1, -1}},                       {17, {-1, -1, -1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zm_RecordShapeOf(c.code), c.shape) << "code " << c.code;
  }
}

// Fills a record's fields with values that differ from each other and from
// the defaults, and lists them back in visit order.
struct Filler {
  // One counter runs through all three types, so no two ints and no two vectors of a record are
  // alike: the field visited after three others gets 103 or (3, 3.5, -3). A bool follows whether
  // its place is even.
  int n = 0;
  void operator()(int32_t& value) { value = 100 + n++; }
  void operator()(bool& value) { value = n++ % 2 == 0; }
  void operator()(zm_Vector& value) {
    value = zm_Vector(n, n + 0.5, -n);
    ++n;
  }
};
// Flattens a record into one list of doubles, which hold every 32-bit int exactly, so records of
// any code can be compared in the same way. A vector takes three entries.
struct Lister {
  std::vector<double> values;
  void operator()(int32_t& value) { values.push_back(value); }
  void operator()(bool& value) { values.push_back(value ? 1 : 0); }
  void operator()(zm_Vector& value) {
    values.insert(values.end(), {value.x, value.y, value.z});
  }
};

// Writes a filled record behind an unrelated command, reads it into a second record and compares
// the two in visit order. The stack counts are compared as well, which shows that nothing beyond
// the listed fields was pushed.
template <zm_HistoryCommandCode Code>
void expectRoundTrip() {
  SCOPED_TRACE(Code);
  zm_HistoryRecord<Code> written;
  Filler filler;
  written.visit(filler);
  zm_History history = historyWithOneCommand();
  ASSERT_TRUE(zm_RecordCommand(history, written));
  EXPECT_EQ(history.GetCom().getCode(), Code);
  EXPECT_EQ(zm_CommandShape(history, 1), zm_RecordShapeOf(Code));
  zm_HistoryRecord<Code> read = zm_ReadCommand<Code>(history, history.GetCom());
  Lister wrote, got;
  written.visit(wrote);
  read.visit(got);
  EXPECT_EQ(got.values, wrote.values);
}

// Calls the round trip once per code. The sequence counts from 0 while the codes start at 1, hence
// the + 1.
template <int... Codes>
void expectRoundTrips(std::integer_sequence<int, Codes...>) {
  (expectRoundTrip<static_cast<zm_HistoryCommandCode>(Codes + 1)>(), ...);
}

TEST(HistoryRecords, EveryCodeRoundTripsThroughTheStacks) {
  // The last code serves as the length, so the sequence ends exactly on it. A code added behind it
  // is not covered until this length changes.
  expectRoundTrips(std::make_integer_sequence<int, ZM_HISTORY_REVERSE_ORIENTATION>());
  // A command cannot start while another is open.
  zm_History history;
  // The refused record must also leave the open command alone: after closing there is one command,
  // the one opened here.
  history.Open(ZM_HISTORY_MAKE_VERTEX);
  EXPECT_FALSE(zm_RecordCommand(history, zm_HistoryRecord<ZM_HISTORY_DELETE_VERTEX>()));
  history.Close();
  EXPECT_EQ(history.commandCount(), 1);
}

// Named fields in, the same named fields out, each at its place on its stack.
TEST(HistoryRecords, FieldsRoundTripByName) {
  zm_History history = historyWithOneCommand();
  zm_HistoryRecord<ZM_HISTORY_MAKE_EDGE2> made;
  made.freeVertex = 11;
  made.precedingHalf = 12;
  made.edge = 13;
  made.connectedHalf = 14;
  made.freeHalf = 15;
  made.leftFlag = true;
  made.oneHFlag = false;
  made.formerOneHalf = 16;
  ASSERT_TRUE(zm_RecordCommand(history, made));
  zm_HistoryRecord<ZM_HISTORY_SEPARATE_EDGE> split;
  split.edge = 21;
  split.vertex = 22;
  split.newEdge = 23;
  split.enteringHalf = 24;
  split.leavingHalf = 25;
  split.sideFlag = false;
  split.leftFlag = true;
  split.loopFlagA = true;
  split.loopFlagB = false;
  split.position = zm_Vector(1, 2, 3);
  split.formerLoopOneHalfA = 26;
  // -1, which elsewhere means no id, is stored like any other number and has to come back
  // unchanged.
  split.formerLoopOneHalfB = -1;
  ASSERT_TRUE(zm_RecordCommand(history, split));

  const zm_HistoryCommand madeCommand = history.GetCom(1);
  const auto madeBack = zm_ReadCommand<ZM_HISTORY_MAKE_EDGE2>(history, madeCommand);
  EXPECT_EQ(madeBack.freeVertex, 11);
  EXPECT_EQ(madeBack.precedingHalf, 12);
  EXPECT_EQ(madeBack.edge, 13);
  EXPECT_EQ(madeBack.connectedHalf, 14);
  EXPECT_EQ(madeBack.freeHalf, 15);
  EXPECT_TRUE(madeBack.leftFlag);
  EXPECT_FALSE(madeBack.oneHFlag);
  EXPECT_EQ(madeBack.formerOneHalf, 16);
  // The unrelated command took int 0, so this one starts at 1. Reading the raw stack pins the
  // order itself, which a round trip cannot do: writing and reading go by the same list and would
  // agree on any order.
  const int32_t ints = madeCommand.getIntStart();
  EXPECT_EQ(ints, 1);
  const std::vector<int32_t> madeInts = {history.GetInt(ints), history.GetInt(ints + 1),
                                         history.GetInt(ints + 2), history.GetInt(ints + 3),
                                         history.GetInt(ints + 4), history.GetInt(ints + 5)};
  EXPECT_EQ(madeInts, (std::vector<int32_t>{11, 12, 13, 14, 15, 16}));
  EXPECT_TRUE(history.GetBool(madeCommand.getBoolStart()));
  EXPECT_FALSE(history.GetBool(madeCommand.getBoolStart() + 1));

  const zm_HistoryCommand splitCommand = history.GetCom(2);
  const auto splitBack = zm_ReadCommand<ZM_HISTORY_SEPARATE_EDGE>(history, splitCommand);
  EXPECT_EQ(splitBack.edge, 21);
  EXPECT_EQ(splitBack.vertex, 22);
  EXPECT_EQ(splitBack.newEdge, 23);
  EXPECT_EQ(splitBack.enteringHalf, 24);
  EXPECT_EQ(splitBack.leavingHalf, 25);
  EXPECT_FALSE(splitBack.sideFlag);
  EXPECT_TRUE(splitBack.leftFlag);
  EXPECT_TRUE(splitBack.loopFlagA);
  EXPECT_FALSE(splitBack.loopFlagB);
  EXPECT_EQ(splitBack.position, zm_Vector(1, 2, 3));
  EXPECT_EQ(splitBack.formerLoopOneHalfA, 26);
  EXPECT_EQ(splitBack.formerLoopOneHalfB, -1);
  EXPECT_EQ(history.GetInt(splitCommand.getIntStart()), 21);
  // Flags and position lie on stacks of their own and take no room among the ints, so the former
  // half follows the five ids directly, at start + 5.
  EXPECT_EQ(history.GetInt(splitCommand.getIntStart() + 5), 26);
  const std::vector<bool> splitBools = {
      history.GetBool(splitCommand.getBoolStart()), history.GetBool(splitCommand.getBoolStart() + 1),
      history.GetBool(splitCommand.getBoolStart() + 2),
      history.GetBool(splitCommand.getBoolStart() + 3)};
  EXPECT_EQ(splitBools, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(history.GetVec(splitCommand.getVecStart()), zm_Vector(1, 2, 3));
}

// The operators fill the records with the elements they made, moved and
// linked, by name.
TEST(HistoryRecords, OperatorsNameTheirElements) {
  Solid solid;
  const zm_TestBody wire = zm_AddWirePath(solid.store, {{0, 0, 0}, {1, 0, 0}});
  // Recording starts after the wire is built, so the first command is the vertex made below and
  // Undo leaves the wire in place.
  solid.SetHistoryMode(true);
  // Held by reference, so that GetCom() without an index gives the newest command after each
  // operator. Each record therefore has to be read before the next operator runs.
  const zm_History& history = solid.getHistory();

  zm_Vertex* vA = wire.vertices[1];
  zm_Vertex* vB = solid.MakeVertex({2, 0, 0});
  const auto madeVertex = zm_ReadCommand<ZM_HISTORY_MAKE_VERTEX>(history, history.GetCom());
  EXPECT_EQ(madeVertex.vertex, vB->getID());
  EXPECT_EQ(madeVertex.position, zm_Vector(2, 0, 0));

  ASSERT_TRUE(solid.MoveVertex(vB, {2, 1, 0}));
  const auto moved = zm_ReadCommand<ZM_HISTORY_MOVE_VERTEX>(history, history.GetCom());
  EXPECT_EQ(moved.vertex, vB->getID());
  EXPECT_EQ(moved.oldPosition, zm_Vector(2, 0, 0));
  EXPECT_EQ(moved.newPosition, zm_Vector(2, 1, 0));

  // The new edge goes in at vA, between the half that starts there and the one before it. The id
  // of next is needed again below, since it is vA's one half until the edge is made.
  zm_Half* next = vA->getOneH();
  zm_Half* prev = next->getPH();
  zm_Edge* edge = solid.MakeEdge2(vA, vB, prev, next, false, true);
  ASSERT_NE(edge, nullptr);
  ASSERT_EQ(history.GetCom().getCode(), ZM_HISTORY_MAKE_EDGE2);
  const auto made = zm_ReadCommand<ZM_HISTORY_MAKE_EDGE2>(history, history.GetCom());
  EXPECT_EQ(made.freeVertex, vB->getID());
  EXPECT_EQ(made.precedingHalf, prev->getID());
  EXPECT_EQ(made.edge, edge->getID());
  EXPECT_EQ(solid.halfById(made.connectedHalf)->getV(), vA);
  EXPECT_EQ(solid.halfById(made.freeHalf)->getV(), vB);
  EXPECT_EQ(edge->getRH()->getID(), made.connectedHalf);  // not left
  EXPECT_FALSE(made.leftFlag);
  EXPECT_TRUE(made.oneHFlag);
  // With the one-half flag set, vA now names the new half, and the half it named before is found
  // only in the record.
  EXPECT_EQ(vA->getOneH()->getID(), made.connectedHalf);
  EXPECT_EQ(made.formerOneHalf, next->getID());

  // Not the midpoint of vA (1, 0, 0) and vB (2, 1, 0), which would be (1.5, 0.5, 0), so the checks
  // show that the given position is used and not a computed one.
  const zm_Vector middle(2, 0.5, 0);
  zm_Vertex* v = solid.separateEdge(edge, true, false, false, false, &middle);
  ASSERT_NE(v, nullptr);
  const auto split = zm_ReadCommand<ZM_HISTORY_SEPARATE_EDGE>(history, history.GetCom());
  EXPECT_EQ(split.edge, edge->getID());
  EXPECT_EQ(split.vertex, v->getID());
  EXPECT_EQ(split.position, middle);
  zm_Edge* newEdge = solid.edgeById(split.newEdge);
  ASSERT_NE(newEdge, nullptr);
  EXPECT_NE(newEdge, edge);
  // A half stores only its start vertex, so whether it ends at v is seen from where its next half
  // starts.
  EXPECT_EQ(solid.halfById(split.enteringHalf)->getNH()->getV(), v);
  EXPECT_EQ(solid.halfById(split.leavingHalf)->getV(), v);
  EXPECT_EQ(solid.halfById(split.enteringHalf)->getPE(), newEdge);
  EXPECT_TRUE(split.sideFlag);
  EXPECT_FALSE(split.leftFlag);
  EXPECT_EQ(split.formerLoopOneHalfA, -1);

  // Undone and redone from these records: the same elements come back.
  ASSERT_TRUE(solid.Undo());
  // One Undo took back all four commands, from the split edge to the made vertex; at -1 no command
  // is in effect.
  EXPECT_EQ(history.GetComIndex(), -1);
  EXPECT_EQ(solid.vertexById(made.freeVertex), nullptr);
  ASSERT_TRUE(solid.Redo());
  // After Redo the elements are looked up by the ids in the records and not through the earlier
  // pointers, because coming back under the same ids is what is being tested.
  EXPECT_EQ(solid.vertexById(split.vertex)->getPos(), middle);
  EXPECT_EQ(solid.halfById(split.enteringHalf)->getPE()->getID(), split.newEdge);
}

}  // namespace
