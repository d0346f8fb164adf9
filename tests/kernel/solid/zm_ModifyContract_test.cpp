#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/datafile/zm_DataFileWriter.h"
#include "kernel/solid/zm_IFSetHandle.h"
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

namespace {

// A sheet of 3 x 3 unit squares, each cut into two triangles: 16 vertices
// (vertex 4 j + i + 1 at (i, j, 0)), 33 edges, 18 faces and one open border.
void makeGrid(Solid& solid) {
  std::vector<zm_Vector> points;
  std::vector<std::vector<int>> faces;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      points.emplace_back(i, j, 0);
    }
  }
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const int a = 4 * j + i + 1;
      faces.push_back({a, a + 1, a + 5});
      faces.push_back({a, a + 5, a + 4});
    }
  }
  zm_IFSetHandle builder(&solid.store);
  ASSERT_TRUE(builder.MakeSolid(points, faces, true));
  solid.makeAllCaches();
}

// The rings of halves without a face: the holes of a sheet.
int borderRings(const Solid& solid) {
  std::vector<const zm_Half*> seen;
  int rings = 0;
  for (const zm_Half* h = solid.nextHalf(nullptr); h; h = solid.nextHalf(h)) {
    if (h->getPL() || std::find(seen.begin(), seen.end(), h) != seen.end()) continue;
    ++rings;
    const zm_Half* g = h;
    do {
      seen.push_back(g);
      g = g->getNH();
    } while (g != h);
  }
  return rings;
}

int eulerCharacteristic(const Solid& solid) {
  return solid.vertexCount() - solid.edgeCount() + solid.loopCount();
}

}  // namespace

// Removing a vertex of the border, or contracting an edge into a vertex so
// that one of the border goes, would fill the border's hole with the hole the
// vertex leaves: the sheet stays open, one hole, V - E + F = 1.
TEST(Contract, AnOpenBorderStaysOpen) {
  Solid grid;
  makeGrid(grid);
  ASSERT_EQ(borderRings(grid), 1);
  ASSERT_EQ(eulerCharacteristic(grid), 1);
  int contractable = 0;
  for (int32_t id = 1; id <= grid.edgeCount(); ++id) {
    if (!grid.isContractable(grid.edgeById(id))) continue;
    ++contractable;
    SCOPED_TRACE(id);
    Solid solid;
    makeGrid(solid);
    solid.SetHistoryMode(true);
    const std::string before = snapshot(solid);
    EXPECT_TRUE(solid.ContractEdge(solid.edgeById(id)));
    EXPECT_EQ(borderRings(solid), 1);
    EXPECT_EQ(eulerCharacteristic(solid), 1);
    EXPECT_EQ(zm_CheckSolid(solid), "");
    while (solid.Undo()) {
    }
    EXPECT_EQ(snapshot(solid), before);
  }
  // Of the edges whose far end is one of the four inner vertices, those
  // that pass the face and edge-count tests.
  EXPECT_EQ(contractable, 10);
  int filled = 0;
  for (int32_t id = 1; id <= grid.vertexCount(); ++id) {
    SCOPED_TRACE(id);
    Solid solid;
    makeGrid(solid);
    const std::string before = snapshot(solid);
    const int i = (id - 1) % 4;
    const int j = (id - 1) / 4;
    const bool onBorder = i == 0 || i == 3 || j == 0 || j == 3;
    zm_Loop* hole = solid.removeVertexAndFill(solid.vertexById(id));
    if (onBorder) {
      EXPECT_EQ(hole, nullptr);
      EXPECT_EQ(snapshot(solid), before);
      continue;
    }
    ASSERT_NE(hole, nullptr);
    ++filled;
    EXPECT_EQ(solid.getVertexCountOnL(hole), 6);
    EXPECT_EQ(borderRings(solid), 1);
    EXPECT_EQ(eulerCharacteristic(solid), 1);
    EXPECT_EQ(zm_CheckSolid(solid), "");
  }
  EXPECT_EQ(filled, 4);
}
