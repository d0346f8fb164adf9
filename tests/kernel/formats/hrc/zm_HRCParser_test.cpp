/*
 * Builds small HRC texts from string helpers, writes each to a temporary file and reads it with
 * the parser into a shape that records the calls it gets, or through a face set. The helpers write
 * block counts that match their contents unless a test passes another number, which is how
 * malformed files are made. Corner numbers in the text count from 0, while the recording shape
 * receives them counted from 1. A failed read must leave the target as it was, so the tests check
 * the state after a refusal as well as the result.
 */
#include "kernel/formats/hrc/zm_HRCParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using zm_readertest::Faces;
using zm_readertest::RecordingShape;
using zm_readertest::TextFile;

// Leaves both the model and the mesh brace open. A text built on it reads only when it closes the
// two itself after the polygons block.
const std::string header = "HRCH: Softimage 4D Creative Environment v3.00\n\nmodel\n{\n  mesh\n  {\n";

// With declared left at -1 the block states the true number of points. Any count from 0 up is
// written as given, so three points with declared 4 make "vertices 4" above three position lines.
std::string vertices(const std::vector<std::string>& points, int declared = -1) {
  std::string text = "    vertices " + std::to_string(declared < 0 ? points.size() : declared) + "\n    {\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    text += "      [" + std::to_string(i) + "] position " + points[i] + "\n";
  }
  return text + "    }\n";
}

// Corners are 0-based indices into the vertices block. As with declared above, nodes overrides the
// stated count: polygon({0, 1}, 3) promises three corners and lists two.
std::string polygon(const std::vector<int>& corners, int nodes = -1) {
  std::string text = "      nodes " + std::to_string(nodes < 0 ? corners.size() : nodes) + "\n      {\n";
  for (int corner : corners) text += "        vertex " + std::to_string(corner) + "\n";
  return text + "      }\n";
}

// Takes finished polygon texts, so a test can mix in handwritten ones that polygon() could not
// produce.
std::string polygons(const std::vector<std::string>& list, int declared = -1) {
  std::string text = "    polygons " + std::to_string(declared < 0 ? list.size() : declared) + "\n    {\n";
  for (const std::string& p : list) text += p;
  return text + "    }\n";
}

// Points 0 to 3 lie at z = 0 and points 4 to 7 sit directly above them at z = 1.
const std::vector<std::string> cubePoints = {"0 0 0", "1 0 0", "1 1 0", "0 1 0",
                                             "0 0 1", "1 0 1", "1 1 1", "0 1 1"};
// Each face runs counter-clockwise seen from outside: 0 3 2 1 goes from the origin up y and then
// along x, which gives the bottom a normal of (0, 0, -1).
const std::vector<std::string> cubeFaces = {
    polygon({0, 3, 2, 1}), polygon({4, 5, 6, 7}), polygon({0, 1, 5, 4}),
    polygon({1, 2, 6, 5}), polygon({2, 3, 7, 6}), polygon({3, 0, 4, 7})};
// Built from the constants above during static initialization, which runs in order of definition
// within a file, so it has to stay below them.
const std::string cube = header + vertices(cubePoints) + polygons(cubeFaces) + "  }\n}\n";

// Each call uses a new parser, so nothing can carry over from one case to the next.
bool readInto(RecordingShape* shape, const std::string& text) {
  TextFile file(text, ".hrc");
  zm_HRCParser parser;
  parser.setTarget(shape);
  return parser.readFile(file.path());
}

TEST(HRCParser, ACubeReadsAsEightPositionsAndSixQuads) {
  RecordingShape shape;
  ASSERT_TRUE(readInto(&shape, cube));
  ASSERT_EQ(shape.positions.size(), 8u);
  EXPECT_EQ(shape.positions[6], zm_Vector(1, 1, 1));
  ASSERT_EQ(shape.faces.size(), 6u);
  // One is added to each corner and the order is kept: 0 3 2 1 in the file arrives as 1 4 3 2.
  EXPECT_EQ(shape.faces[0], (std::vector<int>{1, 4, 3, 2}));
  EXPECT_EQ(shape.faces[5], (std::vector<int>{4, 1, 5, 8}));
  // One clear followed by one build: the shape is replaced in a single step, not grown face by
  // face.
  EXPECT_EQ(shape.clears, 1);
  EXPECT_EQ(shape.builds, 1);
  EXPECT_TRUE(shape.builtAfterClear);
  EXPECT_TRUE(shape.checkFlag);
  EXPECT_FALSE(shape.materialIdsGiven);
}

TEST(HRCParser, FilesThatRead) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t positions;
    Faces faces;
  };
  // The points are shared by the cases below, which differ in what surrounds them.
  const std::string tri = vertices({"0 0 0", "1 0 0", "0 1 0"});
  const std::string end = "  }\n}\n";
  // The second pair of blocks lists its corners as 2 1 0, which would arrive as 3 2 1, so the
  // expected 1 2 3 can only come from the first pair. The blank line between points 0 and 1 does
  // not count towards the declared 3.
  const std::vector<Case> cases = {
      {"a line without position in the vertices block is skipped",
       header + "    vertices 3\n    {\n      [0] position 0 0 0\n\n      [1] position 1 0 0\n"
                "      [2] position 0 1 0\n    }\n" + polygons({polygon({0, 1, 2})}) + end,
       3, {{1, 2, 3}}},
      {"only the first mesh is read",
       header + tri + polygons({polygon({0, 1, 2})}) + tri + polygons({polygon({2, 1, 0})}) + end,
       3, {{1, 2, 3}}},
      {"lines between polygons are passed over",
       header + tri + "    polygons 1\n    {\n      material 0\n" + polygon({0, 1, 2}) + "    }\n" +
           end,
       3, {{1, 2, 3}}},
      {"the closing braces without line feeds", header + tri + polygons({polygon({2, 0, 1})}) + "}}",
       3, {{3, 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape shape;
    // A failed assertion leaves the whole test, so the cases after it do not run; the trace names
    // the one that stopped it.
    ASSERT_TRUE(readInto(&shape, c.text));
    EXPECT_EQ(shape.positions.size(), c.positions);
    EXPECT_EQ(shape.faces, c.faces);
  }
}

TEST(HRCParser, FilesThatFailLeaveTheShapeUntouched) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string tri = vertices({"0 0 0", "1 0 0", "0 1 0"});
  const std::string triangle = polygon({0, 1, 2});
  // Counts have to agree with the lines that follow, and numbers have to fit their type:
  // 99999999999 is beyond a 32-bit int and 1e999 beyond a double. The last three texts end one
  // step later each time, after the polygon, after the polygons block and after the mesh brace,
  // and each is still refused.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"a wrong header", "HRCH: something else\n" + tri + polygons({triangle})},
      {"one vertex fewer than declared", header + vertices({"0 0 0", "1 0 0", "0 1 0"}, 4) +
                                             polygons({triangle})},
      {"one polygon fewer than declared", header + tri + polygons({triangle}, 2)},
      {"a vertexColor line adds a corner",
       header + tri + polygons({"nodes 3\n{\nvertex 0\nvertexColor 1 1 1\nvertex 1\nvertex 2\n}\n"})},
      {"fewer corners than nodes", header + tri + polygons({polygon({0, 1}, 3)})},
      {"a file cut off inside a polygon", header + tri + "polygons 1\n{\nnodes 3\n{\nvertex 0\n"},
      {"no polygons block", header + tri},
      {"no vertices block", header + polygons({triangle})},
      {"a negative corner", header + tri + polygons({polygon({0, -1, 2})})},
      {"a corner beyond int", header + tri + polygons({"nodes 1\n{\nvertex 99999999999\n}\n"})},
      {"a polygon of no nodes", header + tri + polygons({polygon({}, 0)})},
      {"a position too large", header + vertices({"1e999 0 0", "1 0 0", "0 1 0"}) + polygons({triangle})},
      {"a position nan", header + vertices({"0 0 0", "1 nan 0", "0 1 0"}) + polygons({triangle}) + "  }\n}\n"},
      // Cut short: a full disk or an interrupted copy.
      {"the end of the file after the last polygon", header + tri + "    polygons 1\n    {\n" +
                                                        polygon({2, 0, 1})},
      {"the end of the file before the mesh closes", header + tri + polygons({triangle})},
      {"the end of the file before the model closes", header + tri + polygons({triangle}) + "  }\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape shape;
    EXPECT_FALSE(readInto(&shape, c.text));
    // Returning false is not enough: the shape must not have been cleared on the way to the
    // failure.
    EXPECT_TRUE(shape.untouched());
  }
}

TEST(HRCParser, ReadsThroughAFaceSetAndAFailedReadKeepsIt) {
  zm_IndexFaceSet set;
  TextFile good(cube, ".hrc");
  ASSERT_TRUE(set.readHRCFile(good.path()));
  EXPECT_EQ(set.getVertexSize(), 8);
  EXPECT_EQ(set.getFaceSize(), 6);
  EXPECT_EQ(set.getFaceType(), 2);
  // The face set hands its indices back counted from 0, so this is the file's own 0 3 2 1 again.
  EXPECT_EQ(set.getFaceIndices(0), (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(set.getFaceNormal(0), zm_Vector(0, 0, -1));
  // The same cube, but its polygons block declares 7 faces and holds 6. The set keeps the cube
  // from the good file.
  TextFile bad(header + vertices(cubePoints) + polygons(cubeFaces, 7), ".hrc");
  EXPECT_FALSE(set.readHRCFile(bad.path()));
  EXPECT_EQ(set.getFaceSize(), 6);
  EXPECT_EQ(set.getFaceIndices(0), (std::vector<int>{0, 3, 2, 1}));
}

}  // namespace
