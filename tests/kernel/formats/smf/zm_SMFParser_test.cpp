/*
 * Checks how SMF text becomes vertex and face lists, and what the reader refuses. The tests send a
 * small text or a fixture through the parser into one of two receivers: a real face set, which
 * shows the final 0-based result, or a recording shape, which keeps the 1-based lists as handed
 * over and counts the calls. The order that matters is parse, clear, build: the shape is cleared
 * only once the whole file has been accepted, so a file the parser refuses leads to no call at
 * all. Single face lines are also tried directly on the static line function.
 */
#include "kernel/formats/smf/zm_SMFParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using Faces = std::vector<std::vector<int>>;

// The macro becomes a std::string first, because two C string literals cannot be joined with +.
std::string fixture(const std::string& name) { return std::string(QUINTEL_TEST_DATA) + "/" + name; }

using zm_readertest::TextFile;

// A shape that keeps what a reader hands it, to see the lists themselves.
class RecordingShape : public zm_readertest::StubShape {
 public:
  // Copies both lists, as the parser that hands them over is gone by the time a test looks at
  // them. Neither may be null; the material list is only tested for null, not read.
  bool buildFromLists(const std::vector<zm_Vector>* p, const Faces* f,
                      const std::vector<int>* materials, bool check) override {
    ++builds;
    positions = *p;
    faces = *f;
    materialIdsGiven = materials != nullptr;
    checkFlag = check;
    return true;
  }
  void clearForParse() override {
    ++clears;
    // Ends up true only if no build had come by the latest clear.
    clearedBeforeBuild = builds == 0;
  }

  int builds = 0;
  int clears = 0;
  bool clearedBeforeBuild = false;
  std::vector<zm_Vector> positions;
  Faces faces;
  // Like the flags around it, this starts at the value the tests do not expect, so a build that
  // never ran cannot pass for a correct one.
  bool materialIdsGiven = true;
  bool checkFlag = false;
};

bool readInto(RecordingShape* shape, const std::string& path) {
  zm_SMFParser parser;
  parser.setTarget(shape);
  return parser.readFile(path);
}

// Declares three vertices and one face but supplies only the vertices; the cases append their own
// face lines.
const std::string triangleHeader = "#$vertices 3\n#$faces 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";

// Through a face set -------------------------------------------------------------

TEST(SMFParser, ReadsACubeIntoAFaceSet) {
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.readSMFFile(fixture("cube.smf")));
  EXPECT_EQ(set.getVertexSize(), 8);
  EXPECT_EQ(set.getFaceSize(), 12);
  EXPECT_EQ(set.getFaceType(), 1);
  EXPECT_EQ(set.getPosition(6), zm_Vector(1, 1, 1));
  // The face set counts from 0, while the lists given to buildFromLists count from 1.
  EXPECT_EQ(set.getFaceIndices(0), (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(set.getFaceIndices(11), (std::vector<int>{3, 4, 7}));
  EXPECT_EQ(set.getFaceNormal(0), zm_Vector(0, 0, -1));
  EXPECT_EQ(set.getFaceNormal(6), zm_Vector(1, 0, 0));
}

TEST(SMFParser, AFailedReadLeavesTheFaceSetAsItWas) {
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.readSMFFile(fixture("cube.smf")));
  // Created after the good read, so it counts only what the three failed reads report.
  zm_ReportCapture reports;
  for (const char* name : {"bad_index.smf", "empty.smf", "missing.smf"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(set.readSMFFile(fixture(name)));
    EXPECT_EQ(set.getVertexSize(), 8);
    EXPECT_EQ(set.getFaceSize(), 12);
    EXPECT_EQ(set.getFaceIndices(11), (std::vector<int>{3, 4, 7}));
  }
  // Only the face set's build speaks, about the index it refused.
  EXPECT_EQ(reports.count(), 1u);
}

TEST(SMFParser, FixturesOfOddButValidFiles) {
  for (const char* name : {"no_final_newline.smf", "comments_and_blank_lines.smf"}) {
    SCOPED_TRACE(name);
    zm_IndexFaceSet set;
    ASSERT_TRUE(set.readSMFFile(fixture(name)));
    EXPECT_EQ(set.getVertexSize(), 3);
    EXPECT_EQ(set.getFaceIndices(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(set.getPosition(1), zm_Vector(1, 0, 0));
    EXPECT_EQ(set.getPosition(2), zm_Vector(0, 1, 0));
  }
}

// The lists handed to the shape -------------------------------------------------

TEST(SMFParser, HandsTheShapeWhatTheFileHolds) {
  // The two counts work differently. The vertex count is a minimum: with 3 declared and 5 given,
  // all 5 are handed over. The face count is a limit: lines past it are not read. Too few lines of
  // either kind fail the read. When a count is repeated the last one holds, so 5 followed by 1
  // takes only the first of two face lines.
  struct Case {
    const char* what;
    std::string text;
    std::size_t positions;
    Faces faces;
  };
  const std::string v3 = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  // One index 0 shifts the whole file: 0 1 2 and 2 1 3 become 1 2 3 and 3 2 4, although the second
  // face has no 0. Within a face line each word gives its first run of digits, so 1/4/7 gives 1
  // and -1 gives 1 as well. A comma ends the list at once, so "f 1, 2, 3" is handed over as a face
  // with one index.
  const std::vector<Case> cases = {
      {"faces before vertices", "#$faces 1\n#$vertices 3\n" + v3 + "f 1 2 3\n", 3, {{1, 2, 3}}},
      {"the later count wins", "#$faces 5\n#$vertices 3\n#$faces 1\n" + v3 + "f 1 2 3\nf 3 2 1\n",
       3, {{1, 2, 3}}},
      {"all v lines count", "#$vertices 3\n#$faces 1\n" + v3 + "v 2 2 2\nv 3 3 3\nf 1 2 3\n", 5,
       {{1, 2, 3}}},
      {"face lines beyond the count are not read",
       triangleHeader + "f 1 2 3\nf 3 2 1\nf 9 9 9\n", 3, {{1, 2, 3}}},
      {"a 0 makes the file 0-based", "#$vertices 4\n#$faces 2\n" + v3 + "v 1 1 0\nf 0 1 2\nf 2 1 3\n",
       4, {{1, 2, 3}, {3, 2, 4}}},
      {"a comma ends the face", "#$vertices 3\n#$faces 2\n" + v3 + "f 1, 2, 3\nf 1 2 3, 4\n", 3,
       {{1}, {1, 2, 3}}},
      {"only the first number of a word", triangleHeader + "f 1/4/7 2/5/8 3//9\n", 3, {{1, 2, 3}}},
      {"signs are not part of an index", triangleHeader + "f -1 -2 -3\n", 3, {{1, 2, 3}}},
      {"tabs separate indices", triangleHeader + "  \tf\t1\t2\t3\r\n", 3, {{1, 2, 3}}},
      {"any word starting with f", triangleHeader + "face 1 2 3 4\n", 3, {{1, 2, 3, 4}}},
      {"a long face line is read whole", triangleHeader + "f 1 2" + std::string(400, ' ') + "3\n", 3,
       {{1, 2, 3}}},
      {"the last line without line feed", triangleHeader + "f 3 1 2", 3, {{3, 1, 2}}},
      {"markers anywhere in the header check", "# #$vertices and #$faces\n" + triangleHeader +
       "f 1 2 3\n", 3, {{1, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextFile file(c.text, ".smf");
    RecordingShape shape;
    ASSERT_TRUE(readInto(&shape, file.path()));
    EXPECT_EQ(shape.positions.size(), c.positions);
    EXPECT_EQ(shape.faces, c.faces);
    EXPECT_EQ(shape.clears, 1);
    EXPECT_EQ(shape.builds, 1);
    EXPECT_TRUE(shape.clearedBeforeBuild);
    EXPECT_FALSE(shape.materialIdsGiven);
    // The parser does not compare indices with the number of vertices; "face 1 2 3 4" above passes
    // with three. The flag asks the shape to check them in its build.
    EXPECT_TRUE(shape.checkFlag);
  }
}

TEST(SMFParser, CoordinatesTakeSignsAndExponents) {
  TextFile file("#$vertices 3\n#$faces 1\nv 1.0e+01 -2.5 +3\nv .5\nv -1E-1 0 4,5\nf 1 2 3\n",
                ".smf");
  RecordingShape shape;
  ASSERT_TRUE(readInto(&shape, file.path()));
  ASSERT_EQ(shape.positions.size(), 3u);
  EXPECT_EQ(shape.positions[0], zm_Vector(10, -2.5, 3));
  EXPECT_EQ(shape.positions[1], zm_Vector(0.5, 0, 0));  // missing coordinates read 0
  EXPECT_EQ(shape.positions[2], zm_Vector(-0.1, 0, 4));  // a comma ends a number
}

TEST(SMFParser, RefusesBrokenFilesWithoutTouchingTheShape) {
  // Numbers must fit their type: 99999999999 is beyond a 32-bit int and 1e400 beyond a double,
  // which ends near 1.8e308. 2147483647 does fit, but the 0 in the same line makes the file
  // 0-based, and adding one would overflow. Markers that stand behind other text set no count, so
  // such a file has none.
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"an empty file", ""},
      {"no face count marker", "#$vertices 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
      {"markers only behind other text", "# #$vertices 3 #$faces 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                         "f 1 2 3\n"},
      {"a zero count", "#$vertices 3\n#$faces 0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
      {"a count set positive, then to 0", triangleHeader + "#$faces 0\nf 1 2 3\n"},
      {"a negative count", "#$vertices -3\n#$faces 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
      {"a count too large for an int", "#$vertices 99999999999\n#$faces 1\nv 0 0 0\nf 1 2 3\n"},
      {"fewer v lines than declared", "#$vertices 4\n#$faces 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                      "f 1 2 3\n"},
      {"fewer face lines than declared", "#$vertices 3\n#$faces 2\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                         "f 1 2 3\n"},
      {"a face line without index", triangleHeader + "f\n"},
      {"an index too large for an int", triangleHeader + "f 1 2 99999999999\n"},
      {"an index that cannot be shifted", triangleHeader + "f 0 1 2147483647\n"},
      {"a coordinate too large for a double", "#$vertices 3\n#$faces 1\nv 1e400 0 0\nv 1 0 0\n"
                                              "v 0 1 0\nf 1 2 3\n"},
  };
  zm_ReportCapture reports;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextFile file(c.text, ".smf");
    RecordingShape shape;
    EXPECT_FALSE(readInto(&shape, file.path()));
    EXPECT_EQ(shape.clears, 0);
    EXPECT_EQ(shape.builds, 0);
  }
  // The parser refuses in silence; the false result is the only sign the caller gets.
  EXPECT_EQ(reports.count(), 0u);
}

TEST(SMFParser, RefusesWhatIsNoReadableFile) {
  RecordingShape shape;
  EXPECT_FALSE(readInto(&shape, fixture("missing.smf")));
  EXPECT_FALSE(readInto(&shape, QUINTEL_TEST_DATA));  // a folder opens, but reads fail
  EXPECT_EQ(shape.clears, 0);
  zm_SMFParser parser;
  EXPECT_FALSE(parser.readFile(fixture("cube.smf")));  // no target
}

// The line function returns the indices as written, without shifting them, so 2147483647 passes
// here. Leading zeros do not count against the size of a number. In "f1 2,3" the digit attached to
// the f is already the first index, and the comma stops the list before the 3.
TEST(SMFParser, FaceLineIndicesTable) {
  struct Case {
    std::string line;
    bool ok;
    std::vector<int> face;
  };
  const std::vector<Case> cases = {
      {"f 1 2 3\n", true, {1, 2, 3}},
      {"f 00000000000000000000007 8 9", true, {7, 8, 9}},
      {"f1 2,3", true, {1, 2}},
      {"f a b", false, {}},
      {"f ,1 2 3", false, {}},
      {"f 2147483647", true, {2147483647}},
      {"f 2147483648", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Starts filled, to show that the old content is replaced and not added to.
    std::vector<int> face = {99};
    EXPECT_EQ(zm_SMFParser::parseFaceLine(c.line, &face), c.ok);
    // What the vector holds after a failure is left open, so it is compared only on success.
    if (c.ok) {
      EXPECT_EQ(face, c.face);
    }
  }
}

}  // namespace
