#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/datafile/zm_DataFileWriter.h"
#include "kernel/solid/zm_Modify.h"
#include "kernel/solid/zm_SolidChecker_support.h"

namespace {

struct Solid : zm_Modify {
  Solid() : zm_Modify(&store) {}
  zm_DataBase store;
};

// The whole store as the binary data file writes it: equal text means
// nothing changed, down to dead slots and freed ids.
std::string snapshot(Solid& solid) {
  std::FILE* stream = std::tmpfile();
  zm_DataFileWriter writer;
  writer.setDataBase(solid.getDataBase());
  writer.writeFile(stream, 1);
  std::string bytes(static_cast<std::size_t>(std::ftell(stream)), '\0');
  std::rewind(stream);
  const std::size_t read = std::fread(&bytes[0], 1, bytes.size(), stream);
  std::fclose(stream);
  bytes.resize(read);
  return bytes;
}

void expectCounts(const Solid& solid, int vertices, int edges, int loops) {
  EXPECT_EQ(solid.vertexCount(), vertices);
  EXPECT_EQ(solid.edgeCount(), edges);
  EXPECT_EQ(solid.loopCount(), loops);
}

}  // namespace

TEST(Contract, OctahedronStepByStepThenUndo) {
  Solid solid;
  solid.makeSphere(1, 1);
  solid.SetHistoryMode(true);
  const std::string before = snapshot(solid);
  zm_Edge* edge = solid.edgeById(1);
  ASSERT_TRUE(solid.isContractable(edge));
  const zm_Vector a = edge->getRH()->getV()->getPos();
  const zm_Vector b = edge->getLH()->getV()->getPos();
  zm_Vertex* kept = edge->getRH()->getV();
  ASSERT_TRUE(solid.ContractEdge(edge));
  solid.SetHistoryMark();
  expectCounts(solid, 5, 9, 6);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  EXPECT_EQ(zm_SolidGenus(solid), 0);
  for (zm_Loop* l = solid.nextLoop(nullptr); l; l = solid.nextLoop(l)) {
    EXPECT_EQ(solid.getVertexCountOnL(l), 3);
  }
  const zm_Vector mid = kept->getPos();
  EXPECT_DOUBLE_EQ(mid.x, (a.x + b.x) / 2);
  EXPECT_DOUBLE_EQ(mid.y, (a.y + b.y) / 2);
  EXPECT_DOUBLE_EQ(mid.z, (a.z + b.z) / 2);
  // Contract on until no edge may go, checking the invariants every time.
  for (bool contracted = true; contracted;) {
    contracted = false;
    for (zm_Edge* e = solid.nextEdge(nullptr); e; e = solid.nextEdge(e)) {
      if (solid.isContractable(e)) {
        ASSERT_TRUE(solid.ContractEdge(e, zm_Vector(0, 0, 0)));
        solid.SetHistoryMark();
        EXPECT_EQ(zm_CheckSolid(solid), "");
        EXPECT_EQ(zm_SolidGenus(solid), 0);
        contracted = true;
        break;
      }
    }
  }
  expectCounts(solid, 4, 6, 4);  // a tetrahedron is where it ends
  while (solid.Undo()) {
  }
  EXPECT_EQ(snapshot(solid), before);
  EXPECT_EQ(zm_CheckSolid(solid), "");
}

TEST(Contract, NoTetrahedronEdgeIsContractable) {
  // An octahedron contracted twice is a tetrahedron.
  Solid tetra;
  tetra.makeSphere(1, 1);
  ASSERT_TRUE(tetra.ContractEdge(tetra.edgeById(1)));
  ASSERT_TRUE(tetra.ContractEdge(tetra.edgeById(2)) || tetra.ContractEdge(tetra.edgeById(3)) ||
              tetra.ContractEdge(tetra.edgeById(5)));
  expectCounts(tetra, 4, 6, 4);
  const std::string before = snapshot(tetra);
  for (zm_Edge* e = tetra.nextEdge(nullptr); e; e = tetra.nextEdge(e)) {
    EXPECT_FALSE(tetra.isContractable(e));
    EXPECT_FALSE(tetra.isContractableHalf(e->getRH()));
    EXPECT_FALSE(tetra.ContractEdge(e));
  }
  EXPECT_EQ(snapshot(tetra), before);
  EXPECT_FALSE(tetra.isContractable(nullptr));
  EXPECT_FALSE(tetra.isContractableHalf(nullptr));
}

TEST(Contract, RefusalsChangeNothing) {
  zm_ReportCapture capture;
  Solid solid;
  solid.makeBox(2, 2, 2);
  // A vertex of two edges in the middle of the edge 1-2: contracting an
  // edge whose far end is 1 or 2 would need it to keep three.
  zm_Edge* split = nullptr;
  for (zm_Edge* e = solid.nextEdge(nullptr); e; e = solid.nextEdge(e)) {
    const int a = e->getRH()->getV()->getID();
    const int b = e->getLH()->getV()->getID();
    if ((a == 1 && b == 2) || (a == 2 && b == 1)) split = e;
  }
  ASSERT_NE(split, nullptr);
  ASSERT_NE(solid.separateEdge(split), nullptr);
  ASSERT_EQ(zm_CheckSolid(solid), "");
  solid.SetHistoryMode(true);
  const std::string before = snapshot(solid);
  int refused = 0;
  for (zm_Edge* e = solid.nextEdge(nullptr); e; e = solid.nextEdge(e)) {
    const int far = e->getLH()->getV()->getID();
    if ((far == 1 || far == 2) && solid.isContractable(e)) {
      EXPECT_FALSE(solid.ContractEdge(e));
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(snapshot(solid), before);
  EXPECT_EQ(solid.getHistory().commandCount(), 0);
  EXPECT_EQ(capture.count(), 0u);
  // A face on one side only: false, without a report.
  Solid disc;
  disc.makeCircle(2, 1);
  for (zm_Edge* e = disc.nextEdge(nullptr); e; e = disc.nextEdge(e)) {
    if (!e->getRH()->getPL() || !e->getLH()->getPL()) {
      EXPECT_FALSE(disc.ContractEdge(e));
    }
  }
  EXPECT_EQ(capture.count(), 0u);
  EXPECT_FALSE(disc.ContractEdge(nullptr));
}

TEST(RemoveVertex, FillsTheHoleWithOneFace) {
  Solid solid;
  solid.makeSphere(2, 1);
  solid.SetHistoryMode(true);
  const std::string before = snapshot(solid);
  zm_Vertex* pole = solid.vertexById(1);
  const std::size_t neighbours = solid.getAllNeighborVOnV(pole).size();
  zm_Loop* filled = solid.removeVertexAndFill(pole);
  solid.SetHistoryMark();
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(static_cast<std::size_t>(solid.getVertexCountOnL(filled)), neighbours);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  expectCounts(solid, 25, 56 - 8, 32 - 8 + 1);
  ASSERT_TRUE(solid.Undo());
  EXPECT_EQ(snapshot(solid), before);
}

TEST(RemoveVertex, ANeighbourOfTwoEdgesRefuses) {
  Solid solid;
  solid.makeBox(2, 2, 2);
  ASSERT_NE(solid.separateEdge(solid.edgeById(1)), nullptr);
  const zm_Vertex* middle = solid.vertexById(9);
  ASSERT_EQ(solid.getEdgeCountOnV(middle), 2);
  const std::string before = snapshot(solid);
  const zm_Vertex* end = solid.getAllNeighborVOnV(middle).front();
  EXPECT_EQ(solid.removeVertexAndFill(const_cast<zm_Vertex*>(end)), nullptr);
  EXPECT_EQ(snapshot(solid), before);
  EXPECT_EQ(solid.removeVertexAndFill(nullptr), nullptr);
}
