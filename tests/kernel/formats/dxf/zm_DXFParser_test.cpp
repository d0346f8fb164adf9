/*
 * Feeds DXF texts to the parser and checks the positions and faces that reach the target shape. A
 * DXF text is a run of line pairs, a group code and then its value, and the helpers write 3DFACE
 * entities and the section around them in that form. readInto passes a text through a file into a
 * recording shape, whose faces count from 1. The failure table requires that a broken or shortened
 * file changes nothing in the shape, and the last test checks the same for a face set that already
 * holds faces.
 */
#include "kernel/formats/dxf/zm_DXFParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using zm_readertest::Faces;
using zm_readertest::RecordingShape;
using zm_readertest::TextFile;

// Six decimals, so 1 becomes "1.000000"; exact for the whole numbers used as corners here.
std::string number(double value) { return std::to_string(value); }

// One 3DFACE entity with the given corners (three or four), as group-code and
// value lines.
std::string face(const std::vector<zm_Vector>& corners, const std::string& codeIndent = "") {
  std::string text = "  0\n3DFACE\n  8\n0\n";
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const std::string digit = std::to_string(i);
    // The first digit of a code is the axis, the second the corner: corner 2 is written under 12,
    // 22 and 32. The indent goes before the codes only, to try different leading blanks.
    text += codeIndent + "1" + digit + "\n" + number(corners[i].x) + "\n";
    text += codeIndent + "2" + digit + "\n" + number(corners[i].y) + "\n";
    text += codeIndent + "3" + digit + "\n" + number(corners[i].z) + "\n";
  }
  return text;
}

// Opens and closes the ENTITIES section and ends with EOF, both of which a complete file needs
// once a section is open.
std::string document(const std::string& entities) {
  return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

// Corners of the unit square, used by name throughout. Going round it the order is a, b, d, c,
// which is why the quads below are written that way.
const zm_Vector a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);

bool readInto(RecordingShape* shape, const std::string& text, bool merge) {
  TextFile file(text, ".dxf");
  zm_DXFParser parser;
  parser.setTarget(shape);
  return parser.readFile(file.path(), merge);
}

TEST(DXFParser, TwoTrianglesSharingAnEdgeMergeIntoFourVertices) {
  const std::string text = document(face({a, b, c}) + face({c, b, d}));
  RecordingShape merged;
  ASSERT_TRUE(readInto(&merged, text, true));
  // Positions are numbered at first use: the first face gives a, b, c as 1, 2, 3, and the second,
  // c, b, d, reuses 3 and 2 and adds only 4.
  EXPECT_EQ(merged.positions, (std::vector<zm_Vector>{a, b, c, d}));
  EXPECT_EQ(merged.faces, (Faces{{1, 2, 3}, {3, 2, 4}}));
  EXPECT_TRUE(merged.checkFlag);
  EXPECT_EQ(merged.clears, 1);
  EXPECT_EQ(merged.builds, 1);
  EXPECT_TRUE(merged.builtAfterClear);
  EXPECT_FALSE(merged.materialIdsGiven);

  RecordingShape apart;
  ASSERT_TRUE(readInto(&apart, text, false));
  // Without merging each of the two faces brings its own three corners, shared edge or not.
  EXPECT_EQ(apart.positions.size(), 6u);
  EXPECT_EQ(apart.faces, (Faces{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_FALSE(apart.checkFlag);
}

TEST(DXFParser, FilesThatRead) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<zm_Vector> positions;
    Faces faces;
  };
  // In the omitted-corner case the first face gives (1,0,0) and (0,1,0), and its third corner
  // stays at the origin: b, c, a. The second gives (1,1,0) and (1,0,0) and keeps that origin, so
  // it becomes {4, 1, 3}. Several cases have no SECTION at all, which is accepted as long as EOF
  // is there. A 0 on a value line, as after 8 or 62, belongs to its code and starts no entity.
  const std::vector<Case> cases = {
      {"group codes with one, two or no leading blanks",
       document(face({a, b, c}, "") + face({b, d, c}, " ")), {a, b, c, d}, {{1, 2, 3}, {2, 4, 3}}},
      {"a fourth corner equal to the third gives a triangle", document(face({a, b, c, c})),
       {a, b, c}, {{1, 2, 3}}},
      {"a distinct fourth corner gives a quad in corner order", document(face({a, b, d, c})),
       {a, b, d, c}, {{1, 2, 3, 4}}},
      {"edge flags, layer and colour lines are passed over; a value 0 ends nothing",
       "0\n3dface\n8\n0\n62\n0\n70\n0\n10\n1\n20\n0\n30\n0\n11\n0\n21\n1\n31\n0\n12\n0\n22\n0\n"
       "32\n0\n0\nEOF\n",
       {b, c, a}, {{1, 2, 3}}},
      {"an omitted corner keeps the previous entity's; the first ones start at the origin",
       "0\n3DFACE\n10\n1\n20\n0\n30\n0\n11\n0\n21\n1\n31\n0\n0\n3DFACE\n10\n1\n20\n1\n30\n0\n"
       "11\n1\n21\n0\n31\n0\n0\nEOF\n",
       {b, c, a, d}, {{1, 2, 3}, {4, 1, 3}}},
      {"what follows EOF is not read", document(face({a, b, c})) + "garbage\n\x1a",
       {a, b, c}, {{1, 2, 3}}},
      {"other entities around the faces",
       "0\nLINE\n10\n5\n20\n5\n30\n5\n11\n6\n21\n6\n31\n6\n" + face({a, b, c}) +
           "0\nPOINT\n10\n9\n20\n9\n30\n9\n0\nEOF\n",
       {a, b, c}, {{1, 2, 3}}},
      {"lower-case 3dface, CR LF lines", "0\r\n3dface\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n11\r\n1\r\n"
                                        "21\r\n0\r\n31\r\n0\r\n12\r\n0\r\n22\r\n1\r\n32\r\n0\r\n0\r\neof\r\n",
       {a, b, c}, {{1, 2, 3}}},
  };
  // Inside this loop c is the case and hides the corner c; the table above still uses the corner.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape shape;
    ASSERT_TRUE(readInto(&shape, c.text, true));
    EXPECT_EQ(shape.positions, c.positions);
    EXPECT_EQ(shape.faces, c.faces);
  }
}

TEST(DXFParser, FilesThatFailLeaveTheShapeUntouched) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The first cut keeps as many characters as a one-face document has. Its 19 characters of
  // closing lines are then taken up by the second face, so the text ends right after that face's
  // code 10. Taking 2 characters off a full document leaves "EO". A file is complete only with its
  // EOF, and with ENDSEC before it if a section was opened.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"no 3DFACE", "0\nLINE\n10\n0\n20\n0\n30\n0\n0\nEOF\n"},
      {"3DFACE without code 10", "0\n3DFACE\n8\n0\n"},
      {"20 not two lines after 10", "0\n3DFACE\n10\n0\n30\n0\n20\n0\n0\n"},
      {"30 missing", "0\n3DFACE\n10\n0\n20\n0\n0\n"},
      {"a face named 3DFACES only", "0\n3DFACES\n10\n0\n20\n0\n30\n0\n0\n"},
      {"a coordinate too large", "0\n3DFACE\n10\n1e999\n20\n0\n30\n0\n0\nEOF\n"},
      {"a coordinate nan", "0\n3DFACE\n10\nnan\n20\n0\n30\n0\n0\nEOF\n"},
      {"a coordinate -inf", "0\n3DFACE\n10\n0\n20\n-inf\n30\n0\n0\nEOF\n"},
      {"a coordinate Infinity", "0\n3DFACE\n10\n0\n20\n0\n30\nInfinity\n0\nEOF\n"},
      // Cut short: a full disk or an interrupted copy.
      {"cut inside the last face",
       document(face({a, b, c}) + face({b, d, c})).substr(0, document(face({a, b, c})).size())},
      {"cut before a value line", "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n"},
      {"cut after the last face", document(face({a, b, c})).substr(0, document(face({a, b, c})).find("  0\nENDSEC"))},
      {"cut after ENDSEC", document(face({a, b, c})).substr(0, document(face({a, b, c})).find("  0\nEOF"))},
      {"cut inside EOF", document(face({a, b, c})).substr(0, document(face({a, b, c})).size() - 2)},
      {"a section left open", "  0\nSECTION\n  2\nENTITIES\n" + face({a, b, c}) + "  0\nEOF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingShape shape;
    EXPECT_FALSE(readInto(&shape, c.text, true));
    EXPECT_TRUE(shape.untouched());
  }
  // No target is set here; a file that cannot be opened has to give false all the same.
  zm_DXFParser parser;
  EXPECT_FALSE(parser.readFile("/nonexistent.dxf", true));
}

TEST(DXFParser, ReadsThroughAFaceSetAndAFailedReadKeepsIt) {
  zm_IndexFaceSet set;
  // The second face repeats its fourth corner, so it is read as a triangle.
  TextFile mixed(document(face({a, b, d, c}) + face({a, c, zm_Vector(0, 0, 1), zm_Vector(0, 0, 1)})),
                 ".dxf");
  // A triangle after a quad: the face set holds no mixed faces.
  EXPECT_FALSE(set.readDXFFile(mixed.path(), true));
  // The two quads share the edge from b to d, so 8 corners merge into 6 vertices.
  TextFile quads(document(face({a, b, d, c}) + face({b, zm_Vector(2, 0, 0), zm_Vector(2, 1, 0), d})),
                 ".dxf");
  ASSERT_TRUE(set.readDXFFile(quads.path(), true));
  EXPECT_EQ(set.getVertexSize(), 6);
  EXPECT_EQ(set.getFaceSize(), 2);
  // Counted from 0: the first quad made a, b, d, c into 0 to 3, so b, the two new points and d are
  // 1, 4, 5, 2.
  EXPECT_EQ(set.getFaceIndices(1), (std::vector<int>{1, 4, 5, 2}));
  // Holds no face and no EOF; the six vertices and both quads from before must survive it.
  TextFile bad("0\nLINE\n", ".dxf");
  EXPECT_FALSE(set.readDXFFile(bad.path(), true));
  EXPECT_EQ(set.getVertexSize(), 6);
  EXPECT_EQ(set.getFaceIndices(1), (std::vector<int>{1, 4, 5, 2}));
}

}  // namespace
