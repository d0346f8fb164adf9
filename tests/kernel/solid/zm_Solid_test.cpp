/*
 * Tests zm_Solid and zm_Line through their public calls: building from lists, arrays and face
 * sets, copying, clearing, saving and loading, reading model files and repairing open boundaries.
 * Most tests fill a solid, run one operation, then compare element counts or a second solid and
 * let zm_CheckSolid look for broken links, where an empty string means none found. Several first
 * put a command in the undo history to prove that the operation drops it. The tests also pin down
 * what a failure leaves behind, which differs: a failed build or data file load empties the solid,
 * while a failed STL or DXF read keeps it.
 */
#include "kernel/solid/zm_Solid.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/datafile/zm_DataFileWriter.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Line.h"
#include "kernel/solid/zm_SolidChecker_support.h"

namespace {

const std::vector<zm_Vector> squarePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// Corners count from 1. The triangles share the diagonal 1-3, so the square has 4 sides + 1
// diagonal = 5 edges.
const std::vector<std::vector<int>> twoTriangles = {{1, 2, 3}, {1, 3, 4}};

// Sums all four element kinds, so a result of 0 shows that a failed operation left no stray halves
// or edges behind, not just no vertices.
int32_t elementCount(const zm_Solid& solid) {
  const zm_DataBase& store = *solid.getDataBase();
  return store.vertexCount() + store.halfCount() + store.edgeCount() + store.loopCount();
}

// The process id in the name keeps test processes running at the same time from overwriting each
// other's files.
std::string tempPath(const char* name) {
  return std::string("/tmp/zm_solid_test_") + std::to_string(getpid()) + "_" + name;
}

// A solid with something in its undo history.
void addHistory(zm_Solid& solid) {
  // Recording is switched on before the vertex is made, so that its creation lands in the history.
  // The solid also keeps the extra vertex at (9, 9, 9), which callers expect the next operation to
  // remove. The function returns void because ASSERT_GT needs that.
  solid.SetHistoryMode(true);
  solid.MakeVertex(zm_Vector(9, 9, 9));
  solid.SetHistoryMark();
  ASSERT_GT(solid.getHistory().commandCount(), 0);
}

}  // namespace

TEST(Solid, TypesAndOwnership) {
  zm_Solid solid;
  EXPECT_EQ(solid.getObjectType(), ZM_SOLID);
  EXPECT_NE(solid.getDataBase(), nullptr);
  EXPECT_NE(solid.getMatAdmin(), nullptr);
  EXPECT_TRUE(solid.isEmpty());
  zm_Line line;
  EXPECT_EQ(line.getObjectType(), ZM_LINE);
}

TEST(Solid, BuildFromListsStartsAfreshAndClearsTheHistory) {
  zm_Solid solid;
  addHistory(solid);
  ASSERT_TRUE(solid.buildFromLists(&squarePoints, &twoTriangles, nullptr, true));
  EXPECT_EQ(solid.getHistory().commandCount(), 0);
  // Only the recorded commands go; recording itself stays switched on.
  EXPECT_TRUE(solid.GetHistoryMode());
  EXPECT_EQ(solid.vertexCount(), 4);  // the vertex made before is gone
  EXPECT_EQ(solid.edgeCount(), 5);
  EXPECT_EQ(solid.loopCount(), 2);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  EXPECT_FALSE(solid.buildFromLists(nullptr, &twoTriangles, nullptr, true));
  zm_ReportCapture capture;
  // Corner 9 lies past the four points. The solid still holds the square from the build above, so
  // the count of 0 below shows that a failed build does not restore the former contents.
  const std::vector<std::vector<int>> bad = {{1, 2, 9}};
  EXPECT_FALSE(solid.buildFromLists(&squarePoints, &bad, nullptr, true));
  EXPECT_EQ(elementCount(solid), 0);
}

TEST(Solid, FaceMaterialsByPaletteSize) {
  zm_Solid solid;
  zm_Material red;
  red.setDiffuse(1, 0, 0);
  solid.pushPalette(red);
  // One id more than there are faces: the first two go to loops 1 and 2, and the surplus third
  // does not fail the build.
  const std::vector<int> ids = {2, 0, 1};
  ASSERT_TRUE(solid.buildFromLists(&squarePoints, &twoTriangles, &ids, true));
  // With a single palette entry the ids are not used: the entry becomes the material of the whole
  // solid and the loops keep -1.
  EXPECT_TRUE(*solid.getMaterial() == red);
  EXPECT_EQ(solid.getMaterialMode(), ZM_MATMODE_WHOLE);
  EXPECT_EQ(solid.loopById(1)->getMaterialID(), -1);
  solid.pushPalette(zm_Material());
  solid.pushPalette(zm_Material());
  // With three entries the same ids now count: loop 1 gets 2 and loop 2 gets 0.
  ASSERT_TRUE(solid.buildFromLists(&squarePoints, &twoTriangles, &ids, true));
  EXPECT_EQ(solid.loopById(1)->getMaterialID(), 2);
  EXPECT_EQ(solid.loopById(2)->getMaterialID(), 0);
}

TEST(Solid, BuildFromArraysAndIndexListsCountFromTheirBase) {
  zm_Solid fromLists;
  const std::vector<std::vector<int>> triangle = {{1, 2, 3}};
  ASSERT_TRUE(fromLists.buildFromLists(&squarePoints, &triangle, nullptr, true));
  zm_Solid fromArrays;
  const int indices[] = {0, 1, 2};
  // One face of three corners over four points, with indices that count from 0. It must give the
  // same solid as the list {1, 2, 3}.
  ASSERT_TRUE(fromArrays.buildFromArrays(1, 3, indices, 4, squarePoints.data(), 0));
  EXPECT_TRUE(fromArrays.compare(fromLists));
  zm_Solid fromIndexLists;
  std::vector<std::vector<int>> tenBased = {{10, 11, 12}};
  ASSERT_TRUE(fromIndexLists.buildFromIndexLists(squarePoints, tenBased, 10));
  // The caller's lists are rewritten in place to count from 1: 10 - 10 + 1 = 1, so {10, 11, 12}
  // becomes {1, 2, 3}.
  EXPECT_EQ(tenBased, triangle);
  EXPECT_TRUE(fromIndexLists.compare(fromLists));
  EXPECT_FALSE(fromArrays.buildFromArrays(1, 3, nullptr, 4, squarePoints.data(), 0));
}

TEST(Solid, FaceSetConvertsToASolid) {
  zm_IndexFaceSet box;
  box.makeBox(2, 4, 6);
  zm_Solid solid;
  box.convertToSolid(&solid);
  EXPECT_EQ(solid.vertexCount(), 8);
  EXPECT_EQ(solid.edgeCount(), 12);
  EXPECT_EQ(solid.loopCount(), 6);
  EXPECT_EQ(zm_CheckSolid(solid), "");
  // A null target has no result to look at; the check is that the call returns.
  box.convertToSolid(nullptr);
  zm_IndexFaceSet empty;
  empty.convertToSolid(&solid);  // no faces: nothing happens
  EXPECT_EQ(solid.vertexCount(), 8);
}

TEST(Solid, CopyCompareAndClear) {
  zm_Solid source;
  ASSERT_TRUE(source.buildFromLists(&squarePoints, &twoTriangles, nullptr, true));
  zm_Solid copy;
  // The source has no palette entries, so one entry left after copyFrom must be the copy's own.
  copy.pushPalette(zm_Material());
  addHistory(copy);
  copy.copyFrom(source);
  EXPECT_TRUE(copy.compare(source));
  EXPECT_EQ(copy.getHistory().commandCount(), 0);
  EXPECT_EQ(copy.getPaletteSize(), 1);  // the palette stays
  EXPECT_EQ(zm_CheckSolid(copy), "");
  EXPECT_TRUE(copy.checkData());
  copy.setAttrII(1, 2);
  addHistory(copy);
  // With false, the elements, attributes and history go but the palette stays; the call with true
  // below empties the palette too.
  copy.clearData(false);
  EXPECT_TRUE(copy.isEmpty());
  EXPECT_FALSE(copy.hasAttrII(1));
  EXPECT_EQ(copy.getPaletteSize(), 1);
  EXPECT_EQ(copy.getHistory().commandCount(), 0);
  copy.clearData(true);
  EXPECT_EQ(copy.getPaletteSize(), 0);
}

TEST(Solid, DataFileRoundTripsByNameAndStream) {
  zm_Solid saved;
  ASSERT_TRUE(saved.buildFromLists(&squarePoints, &twoTriangles, nullptr, true));
  saved.MakeVertex(zm_Vector(0.5, 0.5, 2));
  // Vertex 5 is the highest id and is deleted before saving, so a loaded solid must hand out 5
  // again for its next vertex.
  saved.DeleteVertex(saved.vertexById(5));
  const std::string path = tempPath("solid");
  for (int mode : {0, 1}) {
    ASSERT_TRUE(saved.saveDataFile(path, mode));
    zm_Solid loaded;
    // Gives the target contents of its own, which the load must replace rather than add to.
    loaded.MakeVertex(zm_Vector(1, 2, 3));
    addHistory(loaded);
    // Loading by name takes no mode: the same call must read both the text form (0) and the binary
    // form (1).
    ASSERT_TRUE(loaded.loadDataFile(path, true)) << mode;
    EXPECT_TRUE(loaded.compare(saved));
    EXPECT_EQ(loaded.getHistory().commandCount(), 0);
    EXPECT_EQ(zm_CheckSolid(loaded), "");
    EXPECT_EQ(loaded.MakeVertex(zm_Vector())->getID(), 5);
    // The wrong size flag fails a binary file and leaves the solid empty.
    if (mode == 1) {
      EXPECT_FALSE(loaded.loadDataFile(path, false));
      EXPECT_EQ(elementCount(loaded), 0);
    }
  }
  std::remove(path.c_str());
  for (int mode : {0, 1}) {
    std::FILE* stream = std::tmpfile();
    ASSERT_TRUE(saved.saveDataFile(stream, mode));
    // Writing leaves the stream at its end, so it has to go back to the start before the load.
    std::rewind(stream);
    zm_Solid loaded;
    EXPECT_TRUE(loaded.loadDataFile(stream, mode, true));
    EXPECT_TRUE(loaded.compare(saved));
    std::fclose(stream);
  }
  zm_Solid missing;
  missing.MakeVertex(zm_Vector());
  // A file that cannot be opened still costs the solid its contents: the vertex made above is
  // gone.
  EXPECT_FALSE(missing.loadDataFile(tempPath("no such file"), true));
  EXPECT_EQ(elementCount(missing), 0);
}

TEST(Solid, PrimitiveRoundTripsInBothFormsWithAndWithoutSizes) {
  zm_Solid saved;
  saved.makeSphere(3, 2.5);
  saved.vertexById(4)->setDrawSize(3);
  const std::string path = tempPath("sphere");
  for (int mode : {0, 1}) {
    zm_Solid loaded;
    ASSERT_TRUE(saved.saveDataFile(path, mode));
    ASSERT_TRUE(loaded.loadDataFile(path, true));
    EXPECT_EQ(loaded.vertexById(4)->getDrawSize(), 3.0);
    if (mode == 1) {
      EXPECT_TRUE(loaded.compare(saved));
    } else {
      // Six digits: the links are the same, the positions close.
      EXPECT_EQ(loaded.loopCount(), saved.loopCount());
      for (const zm_Vertex* v = saved.nextVertex(nullptr); v; v = saved.nextVertex(v)) {
        const zm_Vertex* w = loaded.vertexById(v->getID());
        ASSERT_NE(w, nullptr);
        EXPECT_NEAR(w->getPos().x, v->getPos().x, 1e-5);
        EXPECT_NEAR(w->getPos().z, v->getPos().z, 1e-5);
        // The two solids hold separate objects, so the halves are compared by id and not by
        // pointer.
        EXPECT_EQ(zm_IdOf(w->getOneH()), zm_IdOf(v->getOneH()));
      }
      for (const zm_Half* h = saved.nextHalf(nullptr); h; h = saved.nextHalf(h)) {
        EXPECT_TRUE(h->isEqual(loaded.halfById(h->getID())));
      }
    }
    EXPECT_EQ(zm_CheckSolid(loaded), "");
  }
  // Written without sizes: a text file still loads, its sizes -1.
  zm_Solid loaded;
  std::FILE* stream = std::tmpfile();
  zm_DataFileWriter writer;
  writer.setDataBase(saved.getDataBase());
  writer.setSizeFlag(false);
  ASSERT_TRUE(writer.writeFile(stream, 0));
  std::rewind(stream);
  // The flag claims sizes that were not written. A text load accepts this, while the test above
  // shows a wrong flag failing a binary one.
  ASSERT_TRUE(loaded.loadDataFile(stream, 0, true));
  EXPECT_EQ(loaded.vertexById(4)->getDrawSize(), -1.0);
  std::fclose(stream);
  std::remove(path.c_str());
}

TEST(Solid, CloseUndefLoopsClosesOpenBoundaries) {
  zm_Solid solid;
  ASSERT_TRUE(solid.buildFromLists(&squarePoints, &twoTriangles, nullptr, true));
  // Open the boundary ring again: every loop-less half loses its links.
  for (zm_Half* h = solid.nextHalf(nullptr); h; h = solid.nextHalf(h)) {
    // The four sides each have one half without a loop. The diagonal has a loop on both sides, so
    // its halves keep their links.
    if (!h->getPL()) {
      h->setNH(nullptr);
      h->setPH(nullptr);
    }
  }
  EXPECT_TRUE(solid.closeUndefLoops());
  EXPECT_EQ(zm_CheckSolid(solid), "");
}

TEST(Line, LinesFromPointPairs) {
  const std::vector<zm_Vector> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}};
  // Points are taken in pairs, so five points give two lines and the fifth is dropped.
  zm_Line lines(&points);
  EXPECT_EQ(lines.vertexCount(), 4);
  EXPECT_EQ(lines.edgeCount(), 2);
  EXPECT_TRUE(lines.changeLine(1, 1, zm_Vector(7, 7, 7)));
  EXPECT_EQ(lines.vertexById(4)->getPos().x, 7.0);
  // Lines count from 0, so with two lines index 2 is already out of range.
  EXPECT_FALSE(lines.changeLine(2, 0, zm_Vector()));
  EXPECT_FALSE(lines.setVertex(2, zm_Vector()));
  EXPECT_TRUE(lines.setLine(0, zm_Vector(1, 2, 3), zm_Vector(4, 5, 6)));
  EXPECT_EQ(lines.vertexById(2)->getPos().z, 6.0);
  const zm_Vector pair[2] = {{1, 1, 1}, {2, 2, 2}};
  EXPECT_NE(lines.pushLine(pair), nullptr);
  EXPECT_EQ(lines.edgeCount(), 3);
  // Unlike pushLine, this replaces all lines: three become one. The null list after it changes
  // nothing.
  lines.setLine(pair);
  EXPECT_EQ(lines.edgeCount(), 1);
  lines.setLines(nullptr);
  EXPECT_EQ(lines.edgeCount(), 1);
  zm_Line empty;
  // Without a line to change, setVertex makes one first, so both vertices exist and end 1 is
  // vertex 2.
  EXPECT_TRUE(empty.setVertex(1, zm_Vector(3, 0, 0)));
  EXPECT_EQ(empty.vertexCount(), 2);
  EXPECT_EQ(empty.vertexById(2)->getPos().x, 3.0);
  EXPECT_EQ(zm_CheckSolid(empty), "");
}

TEST(Solid, ModelReadersFillASolidAndAFailedReadKeepsIt) {
  // A closed tetrahedron: with merging, four vertices, six edges, four faces.
  const char* tetrahedron =
      "solid t\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 0 1 0\n   vertex 1 0 0\n"
      "  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 0 1\n"
      "  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 0 0 1\n   vertex 0 1 0\n"
      "  endloop\n endfacet\n"
      " facet normal 0 0 0\n  outer loop\n   vertex 1 0 0\n   vertex 0 1 0\n   vertex 0 0 1\n"
      "  endloop\n endfacet\n"
      "endsolid t\n";
  const std::string good = tempPath("tetrahedron.stl");
  const std::string bad = tempPath("cut.stl");
  {
    FILE* f = std::fopen(good.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(tetrahedron, f);
    std::fclose(f);
    f = std::fopen(bad.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The third coordinate is not a number and the file breaks off there, so the read fails inside
    // the first facet.
    std::fputs("solid t\n facet normal 0 0 0\n  outer loop\n   vertex 0 0 x\n", f);
    std::fclose(f);
  }
  zm_Solid solid;
  // The file spells out 4 x 3 = 12 corners; merging equal positions brings them down to 4
  // vertices.
  ASSERT_TRUE(solid.readSTLFile(good, true, 1e-12));
  EXPECT_EQ(solid.vertexCount(), 4);
  EXPECT_EQ(solid.edgeCount(), 6);
  EXPECT_EQ(solid.loopCount(), 4);
  EXPECT_EQ(zm_CheckSolid(solid), "");

  zm_ReportCapture capture;
  EXPECT_FALSE(solid.readSTLFile(bad, true, 1e-12));
  EXPECT_EQ(solid.vertexCount(), 4) << "a failed read leaves the solid as it was";
  EXPECT_FALSE(solid.readDXFFile(tempPath("missing.dxf"), true));
  EXPECT_EQ(solid.loopCount(), 4);
  std::remove(good.c_str());
  std::remove(bad.c_str());
}
