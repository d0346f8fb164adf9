/*
 * Pins down how single solid elements behave: how ids, kinds and marks are kept, what init and
 * copying preserve or reset, which values setters refuse, and how equality, Check and Print treat
 * broken or missing links. Elements are tried both standing alone and as slots of a zm_DataBase,
 * where an erased slot comes back at its old address. The link tests build a small body with the
 * fixtures, break links in it and watch the answer change. Reports are read through a
 * zm_ReportCapture, which has to exist before the call that files them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

using Texts = std::vector<std::string>;

TEST(ElementBase, IdsOfZeroOrBelowMeanNoId) {
  zm_Shell shell(3);
  for (int32_t id : {0, -5, -1}) {
    shell.setID(id);
    EXPECT_EQ(shell.getID(), -1) << id;
    EXPECT_TRUE(shell.isDead());
  }
  shell.setID(12);
  EXPECT_EQ(shell.getID(), 12);
  // The constructor follows the same rule as setID.
  EXPECT_EQ(zm_Shell(-3).getID(), -1);
}

TEST(ElementBase, InitAndMarkDeadDropAttributesAndMark) {
  zm_Vertex vertex(2);
  EXPECT_EQ(vertex.getType(), ZM_ELEMENT_VERTEX);
  EXPECT_EQ(vertex.getObjectType(), ZM_NONE);
  vertex.setAttrII(1, 5);
  vertex.setMark();
  // init is tried with an int attribute and markDead below with a string one. Both must drop what
  // they find, or the next use of the element would inherit it.
  vertex.init(7);
  EXPECT_EQ(vertex.getID(), 7);
  EXPECT_FALSE(vertex.hasAttrII(1));
  EXPECT_EQ(vertex.getMark(), 0);
  vertex.setAttrSS("name", "corner");
  vertex.setMark();
  vertex.markDead();
  EXPECT_EQ(vertex.getID(), -1);
  EXPECT_FALSE(vertex.hasAttrSS("name"));
  EXPECT_EQ(vertex.getMark(), 0);
}

TEST(ElementBase, CopyIdTakesIdAndMark) {
  zm_Loop from(4);
  from.setMark();
  zm_Loop to(9);
  EXPECT_TRUE(to.copyIdFrom(from));
  EXPECT_EQ(to.getID(), 4);
  EXPECT_EQ(to.getMark(), 1);
  from.markDead();
  // Copying from a dead element returns false, yet the target is not left as it was: its id goes
  // from 4 to -1.
  EXPECT_FALSE(to.copyIdFrom(from));
  EXPECT_EQ(to.getID(), -1);
}

// Ids, kinds and object types beyond what the element's word holds go to a
// record aside and read back the same.
TEST(ElementBase, LargeIdsKindsAndObjectTypesReadBack) {
  zm_Half half(1);
  // The step from INT32_MAX back to 5 matters as much as the large values: the element has to
  // leave its record aside and read the small id again.
  for (int32_t id : {(1 << 27) - 2, 1 << 27, 1 << 30, INT32_MAX, 5}) {
    half.setID(id);
    EXPECT_EQ(half.getID(), id);
    EXPECT_FALSE(half.isDead());
  }
  half.setID(INT32_MAX);
  // The mark has to be kept, and copied, also while the id is too large for the element's own
  // word.
  half.setMark();
  zm_Half copy(2);
  EXPECT_TRUE(copy.copyIdFrom(half));
  EXPECT_EQ(copy.getID(), INT32_MAX);
  EXPECT_EQ(copy.getMark(), 1);
  half.setID(0);
  EXPECT_TRUE(half.isDead());
  // The large kinds come before 0 and 2, so that a small kind set after 255 shows that nothing of
  // the larger one is left behind. The half is dead at this point, and its kind can still be
  // changed.
  for (unsigned char kind : {6, 7, 200, 255, 0, 2}) {
    half.setType(kind);
    EXPECT_EQ(half.getType(), kind);
  }
  half.setObjectType(ZM_SOLID);
  EXPECT_EQ(half.getObjectType(), ZM_SOLID);
  half.setObjectType(ZM_NONE);
  EXPECT_EQ(half.getObjectType(), ZM_NONE);
}

// A closed mesh has three halves per triangle: ids stay in the element's own
// word up to 2^28 - 2 (89 million triangles, as many as the element range
// holds), without a record aside, and read back as fast as small ones.
TEST(ElementBase, IdsOfLargeMeshesStayInTheElement) {
  zm_Half half(1);
  // The count is taken over the whole class and not for this half alone, so the test compares with
  // the number found here instead of with zero.
  const std::size_t recordsBefore = zm_ElementBase::countWithRecordAside();
  // The largest mesh id tried, 3 * 89000000 = 267000000, lies just below the last one that fits,
  // 2^28 - 2 = 268435454. The id after that, 268435455, is the first to need a record, and the
  // kind and mark must survive the move.
  for (int32_t id : {1 << 27, 3 * 45000000, 3 * 89000000, (1 << 28) - 2}) {
    half.setID(id);
    EXPECT_EQ(half.getID(), id);
    EXPECT_EQ(zm_ElementBase::countWithRecordAside(), recordsBefore) << id;
  }
  half.setID((1 << 28) - 1);
  EXPECT_EQ(half.getID(), (1 << 28) - 1);
  EXPECT_EQ(zm_ElementBase::countWithRecordAside(), recordsBefore + 1);
  EXPECT_EQ(half.getType(), ZM_ELEMENT_HALF);
  EXPECT_EQ(half.getMark(), 0);
}

// What few elements have is kept aside per element: in a store, each keeps
// its own, and a new element under a reused id starts without.
TEST(Elements, RareFieldsBelongToTheirElement) {
  zm_DataBase store;
  zm_Loop* loops[2] = {store.tableOf<zm_Loop>().create(), store.tableOf<zm_Loop>().create()};
  zm_Edge* edges[2] = {store.tableOf<zm_Edge>().create(), store.tableOf<zm_Edge>().create()};
  zm_Vertex* vertices[2] = {store.tableOf<zm_Vertex>().create(),
                            store.tableOf<zm_Vertex>().create()};
  auto* curve = reinterpret_cast<zm_Curve*>(0x10);  // only compared, never used
  for (int i = 0; i < 2; ++i) {
    loops[i]->setTag(10 + i);
    loops[i]->setNoDrawFlag(20 + i);
    loops[i]->getTessIndices().push_back(30 + i);
    edges[i]->setDrawWidth(1.5 + i);
    vertices[i]->setDrawSize(2.5 + i);
    // The normals go in with lengths 1 and 2, and both read back as (0, 0, 1): the stored normal
    // is brought to unit length.
    vertices[i]->setNorm({0, 0, 1.0 + i});
    vertices[i]->setAttrII(1, 40 + i);
  }
  edges[1]->setCurve(curve);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(loops[i]->getTag(), 10 + i);
    EXPECT_EQ(loops[i]->getNoDrawFlag(), 20 + i);
    EXPECT_EQ(loops[i]->getTessIndices(), std::vector<int32_t>{30 + i});
    EXPECT_EQ(edges[i]->getDrawWidth(), 1.5 + i);
    EXPECT_EQ(edges[i]->getCurve(), i == 1 ? curve : nullptr);
    EXPECT_EQ(vertices[i]->getDrawSize(), 2.5 + i);
    EXPECT_EQ(*vertices[i]->peekNorm(), zm_Vector(0, 0, 1));
    EXPECT_EQ(vertices[i]->getAttrII(1), 40 + i);
  }
  // create fills the erased slot first, so the same pointer comes back. It must then show the
  // defaults and not the 11 and 21 its former element had, while the neighbour keeps its tag of
  // 10.
  store.tableOf<zm_Loop>().erase(loops[1]->getID());
  zm_Loop* again = store.tableOf<zm_Loop>().create();
  ASSERT_EQ(again, loops[1]);
  EXPECT_EQ(again->getTag(), -1);
  EXPECT_EQ(again->getNoDrawFlag(), 0);
  EXPECT_TRUE(again->getTessIndices().empty());
  EXPECT_EQ(loops[0]->getTag(), 10);
}

// A solid holds millions of these: edges and loops take four 32-bit words.
TEST(Elements, SizesOfTheElementsOfLargeSolids) {
  const struct {
    const char* kind;
    std::size_t size, most;
  } cases[] = {{"vertex", sizeof(zm_Vertex), 48},
               {"half", sizeof(zm_Half), 24},
               {"edge", sizeof(zm_Edge), 16},
               {"loop", sizeof(zm_Loop), 16}};
  // These are upper bounds in bytes, so an element may shrink without a change here, while growth
  // past a bound fails and names the kind.
  for (const auto& c : cases) EXPECT_LE(c.size, c.most) << c.kind;
}

// Every vertex, edge and loop keeps its own material, in a store (many
// blocks of them) and outside one; -1 drops it; the kinds' own flags and
// values beside it stay apart; a slot made anew after its table shrank
// starts without one.
template <class Element>
void checkMaterialsOf(zm_ElementTable<Element>& table) {
  constexpr int kCount = 3000;
  std::vector<Element*> elements;
  for (int i = 0; i < kCount; ++i) elements.push_back(table.create());
  // Even elements get their own index as material, then the multiples of 6 lose it again: 2 and 4
  // keep theirs, 0 and 6 read -1. Odd ones never get any, except 1 and 3 just below.
  for (int i = 0; i < kCount; i += 2) elements[i]->setMaterialID(i);
  for (int i = 0; i < kCount; i += 6) elements[i]->setMaterialID(-1);
  elements[1]->setMaterialID(std::numeric_limits<int32_t>::max());
  // A material of -7 is stored as given. Only -1 means none, unlike ids and draw sizes, where any
  // value below zero becomes -1.
  elements[3]->setMaterialID(-7);
  for (int i = 0; i < kCount; ++i) {
    const int32_t expected = i == 1   ? std::numeric_limits<int32_t>::max()
                             : i == 3 ? -7
                             : i % 6 == 0 || i % 2 == 1 ? -1
                                                       : i;
    ASSERT_EQ(elements[i]->getMaterialID(), expected) << i;
    ASSERT_EQ(elements[i]->getMaterialMode(), 1) << i;
  }
  Element outside(1);
  EXPECT_EQ(outside.getMaterialID(), -1);
  // Material 2 travels from a slot to an element outside the store and from there into slot 4,
  // replacing its own 4. Then the missing material of slot 6 is copied over slot 2. The outside
  // element still reads 2 afterwards, so a copy owns its value and does not share it with its
  // source.
  outside.copyFrom(*elements[2]);
  EXPECT_EQ(outside.getMaterialID(), 2);
  elements[4]->copyFrom(outside);
  EXPECT_EQ(elements[4]->getMaterialID(), 2);
  elements[2]->copyFrom(*elements[6]);
  EXPECT_EQ(elements[2]->getMaterialID(), -1);
  EXPECT_EQ(outside.getMaterialID(), 2);
  table.erase(elements[8]->getID());
  EXPECT_EQ(table.create(), elements[8]);
  EXPECT_EQ(elements[8]->getMaterialID(), 8);  // a revived slot keeps it, as init does
  // Going down to zero ends the elements themselves, so the pointers collected above are no longer
  // used and the loop fetches the new slots by index.
  table.resize(0);
  table.resize(kCount);
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(table.slot(i)->getMaterialID(), -1) << i;
}

TEST(Elements, MaterialIdsBelongToTheirElement) {
  zm_DataBase store;
  checkMaterialsOf(store.tableOf<zm_Vertex>());
  checkMaterialsOf(store.tableOf<zm_Edge>());
  checkMaterialsOf(store.tableOf<zm_Loop>());

  zm_Loop loop(1);
  // 0xA5 has bits set in both halves of the byte, so a material, tag or flag that spilled into it
  // would show.
  loop.setTessEnabled(0xA5);
  loop.setTag(4);
  loop.setMaterialID(9);
  loop.setNoDrawFlag(1);
  loop.setMaterialID(-1);
  EXPECT_EQ(loop.getTessEnabled(), 0xA5);
  EXPECT_EQ(loop.getTag(), 4);
  EXPECT_EQ(loop.getNoDrawFlag(), 1);
  zm_Edge edge(1);
  edge.setDrawWidth(2.0);
  edge.setMaterialID(5);
  // Drops the width while a material is set; the material has to stay.
  edge.setDrawWidth(-1.0);
  EXPECT_EQ(edge.getMaterialID(), 5);
  EXPECT_EQ(edge.getDrawWidth(), -1.0);
}

TEST(Elements, DefaultsAndWhatInitKeeps) {
  zm_Vertex vertex(1);
  vertex.setPos({1, 2, 3});
  vertex.setMaterialID(4);
  vertex.setDrawSize(2.0);
  vertex.setNorm({0, 0, 2});
  // init resets the draw size and the normal but leaves position and material, so a vertex that is
  // used again still carries those two until they are set anew.
  vertex.init(1);
  EXPECT_EQ(vertex.getPos(), zm_Vector(1, 2, 3));
  EXPECT_EQ(vertex.getMaterialID(), 4);
  EXPECT_EQ(vertex.getDrawSize(), -1.0);
  EXPECT_EQ(vertex.peekNorm(), nullptr);
  EXPECT_FALSE(vertex.isNormValid());

  zm_Edge edge(1);
  EXPECT_EQ(edge.getMaterialID(), -1);
  EXPECT_EQ(edge.getMaterialMode(), 1);
  // The material mode is among the things init keeps: it stays 3 and does not fall back to the
  // default of 1, while the draw width does go back to -1.
  edge.setMaterialMode(3);
  edge.setDrawWidth(4.0);
  edge.init(2);
  EXPECT_EQ(edge.getMaterialMode(), 3);
  EXPECT_EQ(edge.getDrawWidth(), -1.0);

  zm_Loop loop(1);
  EXPECT_EQ(loop.getTag(), -1);
  EXPECT_EQ(loop.getTessEnabled(), 1);
  EXPECT_EQ(loop.getNoDrawFlag(), 0);
  loop.setTag(3);
  loop.setNoDrawFlag(1);
  loop.setTessEnabled(0);
  // All three values return to their defaults here: the tag from 3 to -1, the tessellation byte
  // from 0 to 1 and the no-draw flag from 1 to 0.
  loop.init(1);
  EXPECT_EQ(loop.getTag(), -1);
  EXPECT_EQ(loop.getTessEnabled(), 1);
  EXPECT_EQ(loop.getNoDrawFlag(), 0);
}

TEST(Elements, NegativeDrawSizesAndWidthsMeanTheModelDefault) {
  struct Case {
    double given, stored;
  };
  // -0.5 and -7 both become -1, so a reader has one value to compare with. Zero is not below zero
  // and stays a size of its own.
  for (const Case& c : {Case{-0.5, -1.0}, Case{0.0, 0.0}, Case{-7.0, -1.0}, Case{2.5, 2.5}}) {
    zm_Vertex vertex(1);
    zm_Edge edge(1);
    vertex.setDrawSize(c.given);
    edge.setDrawWidth(c.given);
    EXPECT_EQ(vertex.getDrawSize(), c.stored) << c.given;
    EXPECT_EQ(edge.getDrawWidth(), c.stored) << c.given;
  }
}

// A size or width that is not a finite number could be neither drawn nor
// written to a data file: the setter refuses it and the old value stays.
TEST(Elements, NonFiniteDrawSizesAndWidthsAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double kept : {-1.0, 3.5}) {
    // Negative infinity is refused too and not turned into -1 like other negative values, so the
    // setter has to test for finite numbers before it applies the default. The kept value of 3.5
    // would reveal a setter that resets the size when it refuses.
    for (const double given : {nan, inf, -inf}) {
      zm_Vertex vertex(1);
      zm_Edge edge(1);
      ASSERT_TRUE(vertex.setDrawSize(kept));
      ASSERT_TRUE(edge.setDrawWidth(kept));
      EXPECT_FALSE(vertex.setDrawSize(given)) << given;
      EXPECT_FALSE(edge.setDrawWidth(given)) << given;
      EXPECT_EQ(vertex.getDrawSize(), kept) << given;
      EXPECT_EQ(edge.getDrawWidth(), kept) << given;
    }
  }
}

// The tessellation-enabled value is a byte: what is set reads back.
TEST(Elements, TessEnabledKeepsItsByte) {
  zm_Loop loop(1);
  for (const int value : {0, 1, 2, 7, 128, 255}) {
    loop.setTessEnabled(static_cast<unsigned char>(value));
    EXPECT_EQ(loop.getTessEnabled(), value);
  }
  // The byte has all its bits set at this point; a tag written next to it must not disturb them.
  loop.setTag(9);
  EXPECT_EQ(loop.getTessEnabled(), 255);
  loop.init(1);
  EXPECT_EQ(loop.getTessEnabled(), 1);
}

TEST(Elements, SettersReturnThePreviousLink) {
  zm_Half a(1), b(2);
  zm_Edge edge(1);
  zm_Loop loop(1);
  zm_Shell shell(1);
  // Each setter hands back the link it replaced, null if there was none, so a caller can put the
  // old one back later.
  EXPECT_EQ(a.setNH(&b), nullptr);
  EXPECT_EQ(a.setNH(&a), &b);
  EXPECT_EQ(edge.setLH(&a), nullptr);
  EXPECT_EQ(edge.setRH(&b), nullptr);
  edge.swapHalves();
  EXPECT_EQ(edge.getLH(), &b);
  EXPECT_EQ(loop.setOneH(&a), nullptr);
  EXPECT_EQ(loop.setShell(&shell), nullptr);
  EXPECT_EQ(shell.setFirstLoop(&loop), nullptr);
  EXPECT_EQ(shell.setFirstLoop(nullptr), &loop);
  // A half finds its side through the edge it names, so both need their edge before they can be
  // asked. After the swap the edge has b on the left and a on the right, and the mate is the half
  // on the other side. A half without an edge is simply not left.
  a.setPE(&edge);
  b.setPE(&edge);
  EXPECT_TRUE(a.isRight());
  EXPECT_TRUE(b.isLeft());
  EXPECT_EQ(a.getMate(), &b);
  EXPECT_EQ(b.getMate(), &a);
  EXPECT_FALSE(zm_Half(3).isLeft());
}

TEST(Elements, EqualityOfVertices) {
  // h1 and h1b are different objects with the same id, which tells a comparison by id from one by
  // pointer.
  zm_Half h1(1), h1b(1), h2(2);
  struct Case {
    const char* what;
    int32_t idA, idB;
    zm_Vector posB;
    zm_Half* halfA;
    zm_Half* halfB;
    bool equal;
  };
  // The rows place the tolerance between 1e-7 and 2e-6. Two dead vertices count as equal whatever
  // positions and halves they hold, so being dead is decided before anything else is compared.
  const Case cases[] = {
      {"same position and half id", 3, 3, {0, 0, 0}, &h1, &h1b, true},
      {"1e-7 apart", 3, 3, {1e-7, 0, 0}, &h1, &h1, true},
      {"2e-6 apart", 3, 3, {2e-6, 0, 0}, &h1, &h1, false},
      {"different ids", 3, 4, {0, 0, 0}, &h1, &h1, false},
      {"halves of different ids", 3, 3, {0, 0, 0}, &h1, &h2, false},
      {"missing against present half", 3, 3, {0, 0, 0}, nullptr, &h1, false},
      {"both halves missing", 3, 3, {0, 0, 0}, nullptr, nullptr, true},
      {"two dead vertices", -1, -1, {5, 5, 5}, &h1, &h2, true},
      {"dead against live", -1, 3, {0, 0, 0}, &h1, &h1, false},
  };
  for (const Case& c : cases) {
    zm_Vertex a(c.idA), b(c.idB);
    // The other vertex keeps the origin it starts with, so this position is also the offset
    // between the two.
    b.setPos(c.posB);
    a.setOneH(c.halfA);
    b.setOneH(c.halfB);
    // Asked both ways, because a half or an id that is missing on one side only must give the same
    // answer from either side.
    EXPECT_EQ(a.isEqual(&b), c.equal) << c.what;
    EXPECT_EQ(b.isEqual(&a), c.equal) << c.what;
  }
  zm_Vertex lone(1);
  EXPECT_FALSE(lone.isEqual(nullptr));
  EXPECT_TRUE(lone.isEqual(&lone));
}

TEST(Elements, EqualityComparesLinksById) {
  zm_DataBase first, second;
  zm_TestBody a = zm_AddTetrahedron(first);
  zm_TestBody b = zm_AddTetrahedron(second);
  EXPECT_TRUE(a.halves[3]->isEqual(b.halves[3]));
  EXPECT_TRUE(a.edges[2]->isEqual(b.edges[2]));
  EXPECT_TRUE(a.loops[1]->isEqual(b.loops[1]));
  EXPECT_TRUE(a.shell->isEqual(b.shell));
  b.halves[3]->setPL(nullptr);  // missing against present
  // The edge still names the same two halves, only on opposite sides, and that already makes it
  // different.
  b.edges[2]->swapHalves();
  b.loops[1]->setOneH(b.halves[0]);
  b.shell->setFirstLoop(nullptr);
  EXPECT_FALSE(a.halves[3]->isEqual(b.halves[3]));
  EXPECT_FALSE(a.edges[2]->isEqual(b.edges[2]));
  EXPECT_FALSE(a.loops[1]->isEqual(b.loops[1]));
  EXPECT_FALSE(a.shell->isEqual(b.shell));
  EXPECT_FALSE(a.halves[0]->isEqual(b.halves[1]));  // other id
}

// One broken link per row: what is broken, the element checked and the
// reports its Check files.
TEST(Elements, CheckReportsEachBrokenLink) {
  // The actions are plain function pointers, so the lambdas in the rows cannot capture anything
  // and reach the body only through their argument. The same check runs before and after the
  // break.
  struct Case {
    const char* what;
    void (*breakIt)(zm_TestBody&);
    bool (*check)(zm_TestBody&);
    Texts reports;
  };
  // The numbers in the reports are ids, one above the index in the body, so halves[0] is Half[1].
  // Loop 1 runs through halves 1, 3 and 5, and edge 1 has half 2 on its left and half 1 on its
  // right. An id of -1 is printed for a half that is missing or an element that is dead.
  const Case cases[] = {
      {"vertex's one half starts elsewhere",
       [](zm_TestBody& b) { b.vertices[0]->setOneH(b.halves[1]); },
       [](zm_TestBody& b) { return b.vertices[0]->Check(); },
       {"zm_Vertex::Check -- ErrorCode 1\nVertex[1] ... Half[2] ERROR"}},
      {"half's next has another previous",
       [](zm_TestBody& b) { b.halves[0]->getNH()->setPH(b.halves[5]); },
       [](zm_TestBody& b) { return b.halves[0]->Check(); },
       {"zm_Half::Check -- ErrorCode 1\nHalf[1] ... next[3] ERROR!!"}},
      {"half's next and previous both wrong",
       [](zm_TestBody& b) {
         // Breaks the links on both sides of half 1, and two reports are expected: the check goes
         // on after the first broken link.
         b.halves[0]->getNH()->setPH(b.halves[5]);
         b.halves[0]->getPH()->setNH(b.halves[5]);
       },
       [](zm_TestBody& b) { return b.halves[0]->Check(); },
       {"zm_Half::Check -- ErrorCode 1\nHalf[1] ... next[3] ERROR!!",
        "zm_Half::Check -- ErrorCode 2\nHalf[1] ... prev[5] ERROR!!"}},
      {"edge's halves name another edge",
       [](zm_TestBody& b) {
         // The edge itself stays unchanged, but neither of its halves points back at it any more.
         // The left one is reported first, as code 1, and the right one as code 2.
         b.halves[0]->setPE(b.edges[1]);
         b.halves[1]->setPE(b.edges[1]);
       },
       [](zm_TestBody& b) { return b.edges[0]->Check(); },
       {"zm_Edge::Check -- ErrorCode 1\nEdge[1] ... leftH[2] ERROR!!",
        "zm_Edge::Check -- ErrorCode 2\nEdge[1] ... rightH[1] ERROR!!"}},
      {"loop's one half names another loop",
       [](zm_TestBody& b) { b.loops[0]->getOneH()->setPL(b.loops[1]); },
       [](zm_TestBody& b) { return b.loops[0]->Check(); },
       {"zm_Loop::Check -- ErrorCode 1\nLoop[1] ... Half[1] ERROR"}},
      {"loop without a one half",
       [](zm_TestBody& b) { b.loops[0]->setOneH(nullptr); },
       [](zm_TestBody& b) { return b.loops[0]->Check(); },
       {"zm_Loop::Check -- ErrorCode 1\nLoop[1] ... Half[-1] ERROR"}},
      {"second half does not link back",
       [](zm_TestBody& b) { b.loops[0]->getOneH()->getNH()->setPH(nullptr); },
       [](zm_TestBody& b) { return b.loops[0]->Check(); },
       {"zm_Loop::Check -- ErrorCode 2\nLoop[1] ... Half[3] ERROR"}},
      {"a later half names another loop",
       [](zm_TestBody& b) { b.loops[0]->getOneH()->getPH()->setPL(b.loops[2]); },
       [](zm_TestBody& b) { return b.loops[0]->Check(); },
       {"zm_Loop::Check -- ErrorCode 3\nLoop[1] ... Half[5] ERROR"}},
      {"ring open at its last half",
       [](zm_TestBody& b) { b.loops[0]->getOneH()->getPH()->setNH(nullptr); },
       [](zm_TestBody& b) { return b.loops[0]->Check(); },
       {"zm_Loop::Check -- ErrorCode 4\nLoop[1] ... Half[-1] ERROR"}},
      {"a next into another ring",
       [](zm_TestBody& b) { b.loops[0]->getOneH()->getNH()->setNH(b.halves[1]); },
       [](zm_TestBody& b) { return b.loops[0]->Check(); },
       {"zm_Loop::Check -- ErrorCode 4\nLoop[1] ... Half[2] ERROR"}},
      {"shell's first loop names another shell",
       [](zm_TestBody& b) { b.loops[0]->setShell(nullptr); },
       [](zm_TestBody& b) { return b.shell->Check(); },
       {"zm_Shell::Check -- ErrorCode 1\nShell[1] ... Loop[1] ERROR"}},
      {"shell's first loop erased, still naming the shell",
       [](zm_TestBody& b) { b.loops[0]->markDead(); },
       [](zm_TestBody& b) { return b.shell->Check(); },
       {"zm_Shell::Check -- ErrorCode 2\nShell[1] ... Loop[-1] ERROR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zm_DataBase store;
    zm_TestBody body = zm_AddTetrahedron(store);
    // Starts before the check of the sound body, so a report filed for that one would also upset
    // the comparison at the end.
    zm_ReportCapture reports;
    EXPECT_TRUE(c.check(body));
    c.breakIt(body);
    EXPECT_FALSE(c.check(body));
    EXPECT_EQ(reports.texts(), c.reports);
  }
}

TEST(Elements, SoundBodiesPassEveryCheck) {
  // Three bodies share one store, so the later ones have ids that do not begin at 1. Passing is
  // not enough: the check must also file no report.
  zm_DataBase store;
  zm_AddTetrahedron(store);
  zm_AddSquare(store);
  zm_AddWirePath(store, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  zm_ReportCapture reports;
  EXPECT_TRUE(store.checkAll());
  EXPECT_TRUE(reports.texts().empty());
}

// A half whose start vertex is gone, or names no half, cannot be reached
// from it: the store's check finds it.
TEST(Elements, CheckFindsAHalfOnADeadVertex) {
  zm_DataBase store;
  zm_TestBody wire = zm_AddWirePath(store, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  ASSERT_TRUE(store.checkAll());
  zm_Vertex* end = wire.vertices[2];
  // Kept so that the link can be put back between the two breaks; the second failure is then due
  // to the erased vertex alone.
  zm_Half* h = end->getOneH();
  {
    zm_ReportCapture reports;
    end->setOneH(nullptr);
    EXPECT_FALSE(store.checkAll());
    end->setOneH(h);
    ASSERT_TRUE(store.eraseVertex(end->getID()));
    EXPECT_FALSE(store.checkAll());
    // The half still points at the erased vertex, which now reads as id -1, so that is the number
    // in the report.
    const std::string found = zm_FormatString(
        "zm_Half::Check -- ErrorCode 3\nHalf[%d] ... vertex[%d] ERROR!!", h->getID(), -1);
    ASSERT_EQ(reports.count(), 2u);
    EXPECT_EQ(reports.texts().back(), found);
  }
}

TEST(Elements, PrintLines) {
  zm_DataBase store;
  zm_TestBody body = zm_AddTetrahedron(store);
  zm_Vertex* vertex = body.vertices[1];
  zm_ReportCapture reports;
  vertex->Print();
  // For the second print the normal of length 3 appears as (0, 0, 1), and with the half gone the
  // label changes from pH to oneH. Both labels are part of the expected text.
  vertex->setNorm({0, 0, 3});
  vertex->setOneH(nullptr);
  vertex->Print();
  body.halves[0]->Print();
  body.edges[0]->Print();
  body.loops[0]->Print();
  body.shell->Print();
  EXPECT_EQ(reports.texts(),
            (Texts{"Vertex[2] = {", "\tpos = (1, 0, 0)", "\tnorm = (NULL)", "\tpH = 7", "}",
                   "Vertex[2] = {", "\tpos = (1, 0, 0)", "\tnorm = (0, 0, 1)", "\toneH = NULL", "}",
                   "Half[1] = {", "\tv = 1", "\tnH = 3", "\tpH = 5", "\tpE = 1", "\tpL = 1", "}",
                   "Edge[1] = {", "\tlH = 2", "\trH = 1", "}",
                   "Loop[1] = {", "\t1H = 1", "}",
                   "Shell[1] = {", "\t1L = 1", "}"}));
}

TEST(Elements, PrintOfHalfBuiltElementsSaysNull) {
  zm_ReportCapture reports;
  // These elements have no links at all, so each printed field has to be tested for null before
  // its id is read.
  zm_Half(4).Print();
  zm_Edge(2).Print();
  zm_Loop(3).Print();
  zm_Shell(1).Print();
  EXPECT_EQ(reports.texts(),
            (Texts{"Half[4] = {", "\tv = NULL", "\tnH = NULL", "\tpH = NULL", "\tpE = NULL",
                   "\tpL = NULL", "}", "Edge[2] = {", "\tlH = NULL", "\trH = NULL", "}",
                   "Loop[3] = {", "\t1H = NULL", "}", "Shell[1] = {", "\t1L = NULL", "}"}));
}

TEST(Elements, ShellWritesItsLine) {
  zm_Shell shell(3);
  zm_Loop loop(8);
  char buffer[64] = {};
  std::FILE* file = fmemopen(buffer, sizeof buffer, "w");
  shell.writeLine(file);
  shell.setFirstLoop(&loop);
  shell.writeLine(file);
  // The stream is buffered, so the text is only sure to be in the array once the stream is closed.
  // The lines take 8 and 7 bytes of the 64, and a shell without a first loop writes -1 in its
  // place.
  std::fclose(file);
  EXPECT_STREQ(buffer, "\ts\t3\t-1\n\ts\t3\t8\n");
}

}  // namespace
