/*
 * Feeds small 3DC texts to the parser and checks what reaches the target shape. Helpers assemble
 * the vertex and polygon chunks, readInto passes the text through a file, and a recording shape
 * keeps the positions, faces and calls it receives. File indices count from 0 over the whole file,
 * while the recorded faces count from 1. A read that fails at any point must leave the target as
 * it was, which the failure table and the face set test both check.
 */
#include "kernel/formats/3dc/zm_3DCParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using zm_readertest::Faces;
using zm_readertest::RecordingShape;
using zm_readertest::TextFile;

// A vertex chunk with one "VerS" entry per point.
std::string vertexChunk(const std::vector<std::string>& points) {
  // The points go in as raw text, so a case can also pass signs, letters or stray bytes where
  // numbers belong.
  std::string text = "  Vrts {\n";
  for (const std::string& p : points) text += "    VerS {\n      Posn " + p + "\n    }\n";
  return text + "  }\n";
}

// The size is written as given and not checked against the polygons, which lets a case announce 4
// corners and list 3.
std::string polygonChunk(int size, const std::vector<std::string>& polygons) {
  std::string text = "  Pgns {\n    PgSz " + std::to_string(size) + "\n";
  for (const std::string& p : polygons) text += "    Pgon " + p + "\n";
  return text + "  }\n";
}

// Corners 0 to 3 of a unit square, with no object around them; the parser accepts chunks outside a
// vmda block too.
const std::string square = vertexChunk({"0 0 0", "1 0 0", "1 1 0", "0 1 0"});

// The file object stays in scope until readFile returns, because the path comes from it. The merge
// flag says whether equal positions within an object become one.
bool readInto(RecordingShape* shape, const std::string& text, bool merge) {
  TextFile file(text, ".3dc");
  zm_3DCParser parser;
  parser.setTarget(shape);
  return parser.readFile(file.path(), merge);
}

TEST(C3DCParser, FourVerticesAndTwoTriangles) {
  RecordingShape shape;
  ASSERT_TRUE(readInto(&shape, "3DC\nvmda {\n" + square + polygonChunk(3, {"0, 1, 2", "0,2,3"}) + "}\n",
                       true));
  EXPECT_EQ(shape.positions, (std::vector<zm_Vector>{zm_Vector(0, 0, 0), zm_Vector(1, 0, 0),
                                                     zm_Vector(1, 1, 0), zm_Vector(0, 1, 0)}));
  // Each file index goes up by one: "0,2,3" arrives as {1, 3, 4}. The blank after a comma is
  // optional.
  EXPECT_EQ(shape.faces, (Faces{{1, 2, 3}, {1, 3, 4}}));
  EXPECT_EQ(shape.clears, 1);
  EXPECT_EQ(shape.builds, 1);
  // The old content must be cleared before the new one is built, and each happens once.
  EXPECT_TRUE(shape.builtAfterClear);
  EXPECT_TRUE(shape.checkFlag);
  EXPECT_FALSE(shape.materialIdsGiven);
}

TEST(C3DCParser, FilesThatRead) {
  struct Case {
    const char* what;
    std::string text;
    bool merge;
    std::size_t positions;
    Faces faces;
  };
  // Points 0 and 1 are equal. Merged, they share position 1, so "0,1,2" becomes {1, 1, 2} with 2
  // positions; unmerged, it stays {1, 2, 3} with 3.
  const std::string twins = vertexChunk({"1 2 3", "1 2 3", "4 5 6"});
  // Merging stops at object borders: the two-object case keeps 2 + 3 = 5 positions though two
  // points repeat, and file index 2 is the second object's first point. In the stray } case the
  // last object has no closing brace of its own, so the text still holds as many { as }; its
  // fourth point equals the first but stays position 4, and "0,1,3" gives {1, 2, 4}. PgSz holds
  // until the next one, so one chunk can mix triangles and quads.
  const std::vector<Case> cases = {
      {"equal positions in one object merge",
       "3DC\nvmda {\n" + twins + polygonChunk(3, {"0,1,2"}) + "}\n", true, 2, {{1, 1, 2}}},
      {"not without merging", "3DC\nvmda {\n" + twins + polygonChunk(3, {"0,1,2"}) + "}\n", false,
       3, {{1, 2, 3}}},
      {"equal positions in two objects stay apart",
       "3DC\nvmda {\n" + vertexChunk({"1 2 3", "0 0 0"}) + "}\nvmda {\n" +
           vertexChunk({"1 2 3", "0 0 0", "7 7 7"}) + polygonChunk(3, {"0,1,2", "2,3,4"}) + "}\n",
       true, 5, {{1, 2, 3}, {3, 4, 5}}},
      {"indices run across the whole file",
       "3DC\nvmda {\n" + vertexChunk({"0 0 0", "1 0 0"}) + "}\nvmda {\n" +
           vertexChunk({"0 1 0"}) + polygonChunk(3, {"2, 1, 0"}) + "}\n",
       false, 3, {{3, 2, 1}}},
      {"a later PgSz holds for later polygons",
       "3DC\n" + square + "  Pgns {\n PgSz 3\n Pgon 0,1,2\n PgSz 4\n Pgon 0,1,2,3\n Pgon 3,2,1,0\n }\n",
       false, 4, {{1, 2, 3}, {1, 2, 3, 4}, {4, 3, 2, 1}}},
      {"a stray } outside a chunk changes nothing: objects still keep apart",
       "3DC\nvmda {\n" + vertexChunk({"1 2 3", "0 0 0", "5 5 5"}) + "}\n}\nvmda {\n" +
           vertexChunk({"1 2 3"}) + polygonChunk(3, {"0,1,3"}),
       true, 4, {{1, 2, 4}}},
      {"Posn outside a vertex chunk is no vertex",
       "3DC\nPosn 9 9 9\n" + square + polygonChunk(3, {"0,1,2"}), true, 4, {{1, 2, 3}}},
      {"ASCII signs before the numbers are passed over",
       "3DC\n" + vertexChunk({"= 0 0 0", ": 1 0 0", "[ 1 1 0"}) + polygonChunk(3, {"0,1,2"}), false,
       3, {{1, 2, 3}}},
      {"Pgon outside a polygon chunk is no polygon",
       "3DC\n" + square + "Pgon 7,7,7\n" + polygonChunk(3, {"0,1,2"}), true, 4, {{1, 2, 3}}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all cases share the same checks.
    SCOPED_TRACE(c.what);
    RecordingShape shape;
    // ASSERT ends the whole test at the first file that does not read; the checks below would say
    // nothing about a failed read.
    ASSERT_TRUE(readInto(&shape, c.text, c.merge));
    EXPECT_EQ(shape.positions.size(), c.positions);
    EXPECT_EQ(shape.faces, c.faces);
  }
}

TEST(C3DCParser, FilesThatFailLeaveTheShapeUntouched) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Limits worth keeping in mind: "3DC" has to be the very first characters, so one leading blank
  // fails; with 4 vertices the highest index is 3; and 1e999 is beyond a double. In the byte cases
  // the blank after the last hex escape also ends that escape, which would otherwise swallow
  // following hex digits.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"no 3DC at the start", " 3DC\n" + square},
      {"PgSz 4 with three indices", "3DC\n" + square + polygonChunk(4, {"0,1,2"})},
      {"an index equal to the vertex count", "3DC\n" + square + polygonChunk(3, {"1,2,4"})},
      {"a negative index", "3DC\n" + square + polygonChunk(3, {"0,-1,2"})},
      {"an index beyond int", "3DC\n" + square + polygonChunk(3, {"0,1,99999999999"})},
      {"a polygon before any PgSz", "3DC\n" + square + "Pgns {\nPgon 0,1,2\n}\n"},
      {"an empty polygon", "3DC\n" + square + polygonChunk(0, {""})},
      {"a Posn without a number", "3DC\n" + vertexChunk({"x y z"}) + polygonChunk(1, {"0"})},
      {"a coordinate too large", "3DC\n" + vertexChunk({"1e999 0 0"})},
      // A word of bytes outside ASCII before the numbers is no number: passed
      // over, the coordinates would shift.
      {"a full-width digit in UTF-8 before the numbers",
       "3DC\n" + vertexChunk({"\xEF\xBC\x91 5 6"}) + polygonChunk(1, {"0"})},
      {"a full-width digit in CP932 before the numbers",
       "3DC\n" + vertexChunk({"\x82\x50 5 6"}) + polygonChunk(1, {"0"})},
      {"a no-break space before the numbers",
       "3DC\n" + vertexChunk({"\xC2\xA0 5 6"}) + polygonChunk(1, {"0"})},
      {"a byte 0xFF before the numbers", "3DC\n" + vertexChunk({"\xFF 5 6"}) + polygonChunk(1, {"0"})},
      {"a control byte before the numbers", "3DC\n" + vertexChunk({"\x01 5 6"}) + polygonChunk(1, {"0"})},
      {"no polygons at all", "3DC\n" + square},
      // Cut short: a full disk or an interrupted copy.
      {"cut before the object closes", "3DC\nvmda {\n" + square + polygonChunk(3, {"0,1,2"})},
      {"cut inside the polygon chunk", "3DC\n" + square + "  Pgns {\n    PgSz 3\n    Pgon 0,1,2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape shape;
    EXPECT_FALSE(readInto(&shape, c.text, true));
    // Checked after every failure: vertices read before the error must not have reached the shape.
    EXPECT_TRUE(shape.untouched());
  }
}

TEST(C3DCParser, ReadsThroughAFaceSetAndAFailedReadKeepsIt) {
  zm_IndexFaceSet set;
  TextFile good("3DC\n" + square + polygonChunk(4, {"0,1,2,3"}), ".3dc");
  // The face set runs the reader on itself; true again asks for merging.
  ASSERT_TRUE(set.read3DCFile(good.path(), true));
  EXPECT_EQ(set.getVertexSize(), 4);
  EXPECT_EQ(set.getFaceType(), 2);
  // The face set hands indices out counted from 0 again, so they match the file and not the
  // recorded faces above.
  EXPECT_EQ(set.getFaceIndices(0), (std::vector<int>{0, 1, 2, 3}));
  // Index 4 is one past the last of 4 vertices. The error comes in the last polygon line, when all
  // vertices have already been read.
  TextFile bad("3DC\n" + square + polygonChunk(4, {"0,1,2,4"}), ".3dc");
  EXPECT_FALSE(set.read3DCFile(bad.path(), true));
  EXPECT_EQ(set.getVertexSize(), 4);
  EXPECT_EQ(set.getFaceIndices(0), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
