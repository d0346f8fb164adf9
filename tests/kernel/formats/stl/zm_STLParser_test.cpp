/*
 * Checks the reading of text STL: how loops of vertex lines become faces, when corners are merged,
 * and which files are refused. Texts are put together in the tests, written to a file and read
 * into a recording shape, a face set or a solid. The recorder shows the raw 1-based lists and the
 * order of the clear and build calls; the other two show what a user of the reader ends up with.
 * Parsing is finished before the shape is cleared and built, which is why the failure cases can
 * demand an untouched shape.
 */
#include "kernel/formats/stl/zm_STLParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Solid.h"

namespace {

using zm_readertest::Faces;
using zm_readertest::RecordingShape;
using zm_readertest::TextFile;

// The normal is written as 0 0 0 for every facet, so the normals the tests see must come from the
// order of the corners. std::to_string prints six decimals and would turn 1e-13 into 0, so the
// cases about nearly equal corners write their numbers by hand.
std::string facet(const std::vector<zm_Vector>& corners) {
  std::string text = "  facet normal 0 0 0\n    outer loop\n";
  for (const zm_Vector& c : corners) {
    text += "      vertex " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
            std::to_string(c.z) + "\n";
  }
  return text + "    endloop\n  endfacet\n";
}

const zm_Vector a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
// Two triangles a, b, c and c, b, d sharing the edge b-c.
const std::string twoTriangles =
    "solid two\n" + facet({a, b, c}) + facet({c, b, d}) + "endsolid two\n";

bool readInto(RecordingShape* shape, const std::string& text, bool merge) {
  TextFile file(text, ".stl");
  zm_STLParser parser;
  parser.setTarget(shape);
  return parser.readFile(file.path(), merge, 0.0);
}

// Merged corners are numbered from 1 in the order they first appear, so the second facet c, b, d
// becomes 3, 2, 4. Without merging every corner gets its own number, six in all. The check flag
// passed to the build follows the merge flag.
TEST(STLParser, TwoTrianglesSharingAnEdgeMergeIntoFourVertices) {
  RecordingShape merged;
  ASSERT_TRUE(readInto(&merged, twoTriangles, true));
  EXPECT_EQ(merged.positions, (std::vector<zm_Vector>{a, b, c, d}));
  EXPECT_EQ(merged.faces, (Faces{{1, 2, 3}, {3, 2, 4}}));
  EXPECT_TRUE(merged.checkFlag);

  RecordingShape apart;
  ASSERT_TRUE(readInto(&apart, twoTriangles, false));
  EXPECT_EQ(apart.positions, (std::vector<zm_Vector>{a, b, c, c, b, d}));
  EXPECT_EQ(apart.faces, (Faces{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_FALSE(apart.checkFlag);
}

// A unit cube of twelve triangles, two per side, written as an exporter
// would: each corner shared by up to six facets.
TEST(STLParser, ACubeMergesIntoEightVertices) {
  const zm_Vector p[8] = {zm_Vector(0, 0, 0), zm_Vector(1, 0, 0), zm_Vector(1, 1, 0),
                          zm_Vector(0, 1, 0), zm_Vector(0, 0, 1), zm_Vector(1, 0, 1),
                          zm_Vector(1, 1, 1), zm_Vector(0, 1, 1)};
  // The corners of each side run counterclockwise seen from outside. For the first side, corners
  // 0, 3, 2 give (0,1,0) x (1,1,0) = (0,0,-1), which points down and out of the cube.
  const int sides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::string text = "solid cube\n";
  for (const auto& q : sides) {
    // Each side is cut along the diagonal from q[0] to q[2], so side s gives faces 2s and 2s + 1.
    // Face 11, checked below, thus belongs to side 5, the one at x = 0.
    text += facet({p[q[0]], p[q[1]], p[q[2]]}) + facet({p[q[0]], p[q[2]], p[q[3]]});
  }
  text += "endsolid cube\n";
  TextFile file(text, ".stl");
  zm_IndexFaceSet merged;
  ASSERT_TRUE(merged.readSTLFile(file.path(), true, 0.0));
  EXPECT_EQ(merged.getVertexSize(), 8);
  EXPECT_EQ(merged.getFaceSize(), 12);
  // Every side's normal points out of the cube.
  EXPECT_EQ(merged.getFaceNormal(0), zm_Vector(0, 0, -1));
  EXPECT_EQ(merged.getFaceNormal(11), zm_Vector(-1, 0, 0));
  zm_IndexFaceSet apart;
  ASSERT_TRUE(apart.readSTLFile(file.path(), false, 0.0));
  // Twelve triangles with three corners each, none shared.
  EXPECT_EQ(apart.getVertexSize(), 36);
  EXPECT_EQ(apart.getFaceSize(), 12);
}

// Two closed tetrahedra touching at one corner: every edge has two faces and
// there is no open border, so the file loads into a solid, the shared corner
// once per tetrahedron, each a vertex the walks around it see whole.
TEST(STLParser, TwoClosedPartsTouchingAtACornerLoadIntoASolid) {
  const zm_Vector p[7] = {zm_Vector(0, 0, 0),  zm_Vector(1, 0, 0),  zm_Vector(0, 1, 0),
                          zm_Vector(0, 0, 1),  zm_Vector(-1, 0, 0), zm_Vector(0, -1, 0),
                          zm_Vector(0, 0, -1)};
  // Point 0 is the shared corner. Within each tetrahedron the two faces at an edge run along it in
  // opposite directions, such as 2 to 1 in the first face and 1 to 2 in the fourth; keep this when
  // changing the order.
  const int faces[8][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3},
                           {0, 5, 4}, {0, 4, 6}, {0, 6, 5}, {4, 5, 6}};
  std::string text = "solid pair\n";
  for (const auto& f : faces) {
    text += facet({p[f[0]], p[f[1]], p[f[2]]});
  }
  text += "endsolid pair\n";
  TextFile file(text, ".stl");
  zm_ReportCapture reports;
  zm_Solid solid;
  ASSERT_TRUE(solid.readSTLFile(file.path(), true, 0.0));
  EXPECT_EQ(reports.count(), 0u);
  // Seven points make eight vertices because the shared corner is split. Each tetrahedron brings 4
  // vertices, 6 edges and 4 faces, with one loop per face.
  EXPECT_EQ(solid.vertexCount(), 8);
  EXPECT_EQ(solid.edgeCount(), 12);
  EXPECT_EQ(solid.loopCount(), 8);
  int atShared = 0;
  for (const zm_Vertex* v = solid.nextVertex(nullptr); v; v = solid.nextVertex(v)) {
    // Holds for the shared corner too: left as one vertex it would have six edges.
    EXPECT_EQ(solid.getEdgeCountOnV(v), 3);
    atShared += v->getPos() == p[0] ? 1 : 0;
  }
  EXPECT_EQ(atShared, 2);
}

TEST(STLParser, ClearsOnceAfterTheParseThenBuildsOnceWithoutMaterials) {
  RecordingShape shape;
  ASSERT_TRUE(readInto(&shape, twoTriangles, true));
  EXPECT_EQ(shape.clears, 1);
  EXPECT_EQ(shape.builds, 1);
  EXPECT_TRUE(shape.builtAfterClear);
  EXPECT_FALSE(shape.materialIdsGiven);
  // Now the shape refuses the build, and the read has to pass that on as its own result.
  shape.buildResult = false;
  EXPECT_FALSE(readInto(&shape, twoTriangles, true));
}

TEST(STLParser, FilesThatRead) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t positions;
    Faces faces;
  };
  // The loops go without facet and endfacet lines, which the reader does not ask for. In some
  // cases the word "outer" alone opens a loop.
  const std::string loop4 =
      "outer loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\n";
  const std::string end = "endsolid\n";
  // The merge distance lies between 1e-13 and 1e-11. Merging does not drop a corner from its face:
  // the first of these two cases keeps three corners as {1, 1, 2}. It also reaches across solids,
  // so two equal loops in two solids share four positions but stay two faces.
  const std::vector<Case> cases = {
      {"upper case everywhere",
       "SOLID X\nFACET NORMAL 0 0 1\nOUTER LOOP\nVERTEX 1.0E+01 0 0\nVERTEX 0 1 0\n"
       "VERTEX 0 0 1\nENDLOOP\nENDFACET\nENDSOLID\n",
       3, {{1, 2, 3}}},
      {"a four-vertex loop", "solid\n" + loop4 + end, 4, {{1, 2, 3, 4}}},
      {"1e-13 apart merge",
       "solid\nouter\nvertex 0 0 0\nvertex 1e-13 0 0\nvertex 0 1 0\nendloop\n" + end, 2,
       {{1, 1, 2}}},
      {"1e-11 apart do not",
       "solid\nouter\nvertex 0 0 0\nvertex 1e-11 0 0\nvertex 0 1 0\nendloop\n" + end, 3,
       {{1, 2, 3}}},
      {"vertex lines outside a loop are ignored",
       "solid\nvertex 5 5 5\n" + loop4 + "vertex 6 6 6\n" + end, 4, {{1, 2, 3, 4}}},
      {"a missing coordinate reads 0",
       "solid\nouter\nvertex 2\nvertex\nvertex 1 1 1\nendloop\n" + end, 3, {{1, 2, 3}}},
      {"a loop without vertices makes no face", "solid\nouter loop\nendloop\n" + loop4 + end, 4,
       {{1, 2, 3, 4}}},
      {"a last line without a line feed", "solid\n" + loop4 + "endsolid x", 4, {{1, 2, 3, 4}}},
      {"carriage returns", "solid\r\nouter loop\r\nvertex 1 2 3\r\nvertex 4 5 6\r\n"
                           "vertex 7 8 9\r\nendloop\r\nendsolid\r\n", 3, {{1, 2, 3}}},
      {"two solids one after the other", "solid a\n" + loop4 + "endsolid a\nsolid b\n" + loop4 + end,
       4, {{1, 2, 3, 4}, {1, 2, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape shape;
    ASSERT_TRUE(readInto(&shape, c.text, true));
    EXPECT_EQ(shape.positions.size(), c.positions);
    EXPECT_EQ(shape.faces, c.faces);
  }
  // The loop above compares only the number of positions, so the upper-case exponent is checked
  // here: 1.0E+01 must read as 10.
  RecordingShape upper;
  ASSERT_TRUE(readInto(&upper, cases[0].text, true));
  EXPECT_EQ(upper.positions[0], zm_Vector(10, 0, 0));
}

// Every failure leaves the shape untouched: neither cleared nor built.
TEST(STLParser, FilesThatFailLeaveTheShapeUntouched) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string tri = "outer loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n";
  // A binary file of two facets: an 80-byte header, a 4-byte count with the low byte first, then
  // 50 bytes per facet, 184 in all. The replaced text is exactly 12 characters long, so the size
  // stays right.
  std::string binary(84 + 50 * 2, '\x01');
  binary.replace(0, 12, "solid binary");
  binary[80] = 2;
  binary[81] = binary[82] = binary[83] = 0;
  // A file counts as complete only when its last solid is closed by endsolid, even if every facet
  // before the cut is whole; faces from an earlier, finished solid do not save it. In the NUL case
  // the length 7 is given explicitly, because a string built from the bare literal would stop at
  // the NUL.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"solid on the second line only", "model\nsolid\n" + tri},
      {"endloop without outer", "solid\nendloop\n"},
      {"outer twice", "solid\nouter loop\nouter loop\nendloop\n"},
      {"ends inside a loop", "solid\nouter loop\nvertex 0 0 0\n"},
      {"a coordinate too large for a double", "solid\nouter\nvertex 1e999 0 0\nendloop\nendsolid\n"},
      {"a coordinate nan", "solid\nouter\nvertex 0 nan 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendsolid\n"},
      {"a coordinate -INF", "solid\nouter\nvertex 0 0 -INF\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendsolid\n"},
      {"no facets at all", "solid empty\nendsolid empty\n"},
      // Cut short: a full disk or an interrupted copy.
      {"cut after the last facet", "solid\n" + tri},
      {"cut inside endsolid", "solid\n" + tri + "endso"},
      {"cut after the first of two solids", "solid a\n" + tri + "endsolid a\nsolid b\n" + tri},
      {"endsolid inside a loop", "solid\nouter loop\nvertex 0 0 0\nendsolid\n"},
      {"binary with a solid header", binary},
      {"a NUL byte in a line", "solid\n" + tri + std::string("vertex\0", 7) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape shape;
    EXPECT_FALSE(readInto(&shape, c.text, true));
    EXPECT_TRUE(shape.untouched());
  }
  RecordingShape shape;
  zm_STLParser parser;
  // Fails before a target is set as well as after; both times there is no file to read.
  EXPECT_FALSE(parser.readFile("/nonexistent/file.stl", true));
  parser.setTarget(&shape);
  EXPECT_FALSE(parser.readFile("/nonexistent/file.stl", true));
  EXPECT_TRUE(shape.untouched());
}

TEST(STLParser, BinaryIsToldBySizeAndCount) {
  // 84 + 50 x the count: binary; one byte more or less: not.
  for (int extra : {0, 1, -1}) {
    std::string bytes(84 + 50 * 3 + extra, 'x');
    // The bytes start like a text file, so the word "solid" cannot be what decides.
    bytes.replace(0, 5, "solid");
    // The count is 3, low byte first, so a size of 84 + 150 = 234 is binary, while 235 and 233 are
    // not.
    bytes[80] = 3;
    bytes[81] = bytes[82] = bytes[83] = 0;
    TextFile file(bytes, ".stl");
    std::FILE* stream = std::fopen(file.path().c_str(), "r");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(zm_STLParser::looksBinary(stream), extra == 0);
    // The test must leave the stream at its start, whatever the answer, so that a parse can begin
    // with the first line.
    EXPECT_EQ(std::ftell(stream), 0);
    std::fclose(stream);
  }
}

TEST(STLParser, ReadsThroughAFaceSetAndAFailedReadKeepsIt) {
  zm_IndexFaceSet set;
  TextFile good(twoTriangles, ".stl");
  ASSERT_TRUE(set.readSTLFile(good.path(), true, 0.5));
  EXPECT_EQ(set.getVertexSize(), 4);
  EXPECT_EQ(set.getFaceSize(), 2);
  // The 1-based face 3, 2, 4 of the merged lists, counted from 0.
  EXPECT_EQ(set.getFaceIndices(1), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(set.getPosition(3), d);
  EXPECT_EQ(set.getFaceNormal(0), zm_Vector(0, 0, 1));

  zm_ReportCapture reports;
  TextFile bad("solid\nouter loop\nvertex 0 0 0\n", ".stl");
  EXPECT_FALSE(set.readSTLFile(bad.path(), true, 0.0));
  EXPECT_EQ(set.getVertexSize(), 4);
  EXPECT_EQ(set.getFaceIndices(1), (std::vector<int>{2, 1, 3}));
  // The file ends inside a loop, so the parser refuses it without a report and the face set's
  // build is not reached.
  EXPECT_EQ(reports.count(), 0u);

  // The tolerance argument changes nothing.
  zm_IndexFaceSet apart;
  // A distance of 100 is far larger than the whole shape, yet with merging off all 2 x 3 corners
  // stay separate.
  ASSERT_TRUE(apart.readSTLFile(good.path(), false, 100.0));
  EXPECT_EQ(apart.getVertexSize(), 6);
}

}  // namespace
