// The .x reader's front end: the header, the block outline, the choice of mesh,
// frame matrices and what a face set receives.
#include "kernel/formats/x/zm_D3DXParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/formats/x/zm_D3DXSkinData.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "tests/kernel/formats/x/zm_D3DXTestFiles.h"

namespace {

using x_test::Faces;
using x_test::RecordingShape;
using x_test::TextFile;

// Writes small .x texts, reads them through zm_D3DXParser and checks either the parser's block
// outline or what the target was given. The earlier tests use a RecordingShape, whose clears and
// builds counters tell whether a read got as far as touching its target; a refused read must leave
// both at 0. The later ones load through zm_IndexFaceSet, where a refused load must leave the
// previous mesh in place. The target has to be set before readFile, and the outline is read from
// the same parser afterwards.
const std::string firstMesh = x_test::inFrame("Left", x_test::mesh("LeftMesh", x_test::triangle));
const std::string secondMesh = x_test::inFrame(
    "Right", x_test::mesh("", "3;\n5;0;0;,\n6;0;0;,\n5;1;0;;\n1;\n3;0,1,2;;\n"));

// Each call uses a new parser with filter -1, which keeps all faces, and without a skin target.
// The shape belongs to the caller, so its counters add up when several reads share it.
bool readInto(RecordingShape* shape, const std::string& text, const std::string& object = "") {
  TextFile file(text);
  zm_D3DXParser parser;
  parser.setTarget(shape);
  return parser.readFile(file.path(), object, -1, false);
}

constexpr zm_BlockOutline::Block none = zm_BlockOutline::none;

TEST(D3DXParser, TheHeaderMustNameTheTextForm) {
  struct Case {
    const char* header;
    bool ok;
  };
  // The accepted rows vary the letter case, the version digits and the size 0032 or 0064. Each
  // refused row breaks one part: binary or compressed form, size 0016, a three-digit version, a
  // missing field, another keyword, or a letter too many after txt.
  const Case cases[] = {
      {"xof 0302txt 0032\n", true},   {"xof 0303TXT 0064\n", true},
      {"XOF 0302txt 0032\n", true},   {"xof 0302bin 0032\n", false},
      {"xof 0302tzip 0032\n", false}, {"xof 0302txt 0016\n", false},
      {"xof 030txt 0032\n", false},   {"xof 0302txt\n", false},
      {"xof\n", false},               {"mesh 0302txt 0032\n", false},
      {"", false},                    {"xof 0302txtx 0032\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    RecordingShape shape;
    EXPECT_EQ(readInto(&shape, c.header + firstMesh), c.ok);
    EXPECT_EQ(shape.builds, c.ok ? 1 : 0);
    EXPECT_EQ(shape.clears, c.ok ? 1 : 0);
  }
}

// The three reads fail in turn for having neither file nor target, a file but no target, and a
// target but no file. The last must fail before the target is cleared.
TEST(D3DXParser, MissingFileOrTargetReadsNothing) {
  zm_D3DXParser parser;
  EXPECT_FALSE(parser.readFile(testing::TempDir() + "no_such_file.x", "", -1, true));
  TextFile file(x_test::header + firstMesh);
  EXPECT_FALSE(parser.readFile(file.path(), "", -1, true));  // no target
  RecordingShape shape;
  parser.setTarget(&shape);
  EXPECT_FALSE(parser.readFile(testing::TempDir() + "no_such_file.x", "", -1, true));
  EXPECT_EQ(shape.clears, 0);
}

TEST(D3DXParser, TheMeshIsChosenByItsOwnOrAnEnclosingBlocksName) {
  struct Case {
    const char* object;
    bool ok;
    double firstX;
  };
  // The first vertex tells the meshes apart: x is 0 in the mesh under Left and 5 in the one under
  // Right. An empty name takes the first mesh, and "right" fails because names are compared with
  // their case.
  const Case cases[] = {
      {"", true, 0.0}, {"LeftMesh", true, 0.0}, {"Left", true, 0.0},
      {"Right", true, 5.0}, {"right", false, 0.0}, {"Nowhere", false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    RecordingShape shape;
    EXPECT_EQ(readInto(&shape, x_test::header + firstMesh + secondMesh, c.object), c.ok);
    if (!c.ok) continue;
    ASSERT_EQ(shape.positions.size(), 3u);
    EXPECT_EQ(shape.positions[0].x, c.firstX);
  }
}

TEST(D3DXParser, TheBuildFlagReachesTheTarget) {
  TextFile file(x_test::header + firstMesh);
  for (bool flag : {false, true}) {
    RecordingShape shape;
    zm_D3DXParser parser;
    parser.setTarget(&shape);
    ASSERT_TRUE(parser.readFile(file.path(), "", -1, flag));
    EXPECT_EQ(shape.checkFlag, flag);
  }
}

TEST(D3DXParser, TemplatesHeadersAndUnknownBlocksArePassedOver) {
  // The template is also called Mesh and comes first, so taking it for a mesh block would break
  // the read. The number lists of MeshNormals and the reference { Red }, a block without a type,
  // sit inside the real mesh and must not disturb it.
  const std::string text = std::string(x_test::header) +
                           "template Mesh {\n"
                           " <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n"
                           " DWORD nVertices;\n"
                           " array Vector vertices[nVertices];\n"
                           " [...]\n"
                           "}\n"
                           "Header {\n 1;\n 0;\n 1;\n}\n"
                           "Material Red {\n 1.0;0.0;0.0;1.0;;\n 5.0;\n 0;0;0;;\n 0;0;0;;\n}\n" +
                           x_test::inFrame("Body", x_test::mesh("", std::string(x_test::triangle) +
                                                                   "MeshNormals {\n 1;\n 0;0;1;;\n"
                                                                   " 1;\n 3;0,0,0;;\n}\n"
                                                                   "{ Red }\n"));
  RecordingShape shape;
  ASSERT_TRUE(readInto(&shape, text));
  EXPECT_EQ(shape.faces, (Faces{{1, 2, 3}}));
}

TEST(D3DXParser, ClosingBracesAndTheOutlineTheyLeave) {
  // "}}" closes two blocks, so Third sits at the top again.
  const std::string text = std::string(x_test::header) +
                           "Frame First {\nFrame Second {\n}}\n"
                           "Frame Third {\n" + x_test::mesh("", x_test::triangle) + "}\n";
  // The parser is kept here instead of calling readInto, because the outline is looked up after
  // the read.
  TextFile file(text);
  RecordingShape shape;
  zm_D3DXParser parser;
  parser.setTarget(&shape);
  ASSERT_TRUE(parser.readFile(file.path(), "", -1, true));
  const zm_BlockOutline& blocks = parser.getBlocks();
  // Blocks are found by type and name together, or by type alone for the unnamed mesh. The check
  // against none comes before the result is handed to parent().
  ASSERT_NE(blocks.find("Frame Second"), none);
  EXPECT_EQ(blocks.parent(blocks.find("Frame Second")), blocks.find("Frame First"));
  EXPECT_EQ(blocks.parent(blocks.find("Frame Third")), zm_BlockOutline::root);
  ASSERT_NE(blocks.find("Mesh"), none);
  EXPECT_EQ(blocks.parent(blocks.find("Mesh")), blocks.find("Frame Third"));

  RecordingShape other;
  // The surplus brace comes after a complete mesh, yet the read still fails with the target
  // untouched, so the outline is checked before anything is delivered.
  EXPECT_FALSE(readInto(&other, text + "}\n"));  // one "}" too many
  EXPECT_EQ(other.clears + other.builds, 0);
}

// The three texts hold a mesh with no frame around it, a frame with no mesh, and the header alone.
// They share one shape, so the final sum covers all three reads.
TEST(D3DXParser, AMeshOutsideEveryBlockOrNoMeshFails) {
  RecordingShape shape;
  EXPECT_FALSE(readInto(&shape, x_test::header + x_test::mesh("", x_test::triangle)));
  EXPECT_FALSE(readInto(&shape, std::string(x_test::header) + "Frame A {\n}\n"));
  EXPECT_FALSE(readInto(&shape, x_test::header));
  EXPECT_EQ(shape.clears + shape.builds, 0);
}

TEST(D3DXParser, ACountOnTheOpeningLineIsNotSeen) {
  // "Mesh { 3;" keeps its count on the opening line, so the first position
  // line is taken for the count, which fails.
  RecordingShape shape;
  EXPECT_FALSE(readInto(&shape, std::string(x_test::header) +
                                    "Frame A {\nMesh { 3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n"
                                    "1;\n3;0,1,2;;\n}\n}\n"));
}

const char* const translation123 =
    "FrameTransformMatrix {\n"
    " 1.0,0.0,0.0,0.0,\n"
    " 0.0,1.0,0.0,0.0,\n"
    " 0.0,0.0,1.0,0.0,\n"
    " 1.0,2.0,3.0,1.0;;\n"
    "}\n";

TEST(D3DXParser, AFrameMatrixIsStoredWithTheFilesRowsAsColumns) {
  TextFile file(x_test::header + x_test::inFrame("A", translation123 + firstMesh));
  RecordingShape shape;
  zm_D3DXSkinData skin;
  zm_D3DXParser parser;
  parser.setTarget(&shape);
  parser.setSkinTarget(&skin);
  ASSERT_TRUE(parser.readFile(file.path(), "", -1, true));
  ASSERT_EQ(skin.getFrameCount(), 2);
  // The file puts the translation 1, 2, 3 in its fourth row. Stored with rows as columns it lands
  // in the fourth column, which must equal the matrix makeTrans gives.
  zm_Matrix expected;
  expected.makeTrans(1, 2, 3);
  EXPECT_EQ(skin.findFrame("A")->getTransform(), expected);
  // The frame after the matrix block, inside the same frame, keeps the identity.
  EXPECT_EQ(skin.findFrame("Left")->getTransform(), zm_Matrix());
}

TEST(D3DXParser, AMatrixBlockClosedOnItsLastValueLineStaysOpen) {
  // The sixteen values and the "}" share one line, and that brace does not close the block in the
  // outline. The extra "}" after firstMesh pairs with the matrix block, leaving inFrame's own
  // brace for frame A.
  const std::string text = x_test::header +
                           x_test::inFrame("A",
                                           "FrameTransformMatrix {\n"
                                           "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1.000000;;}\n" +
                                               firstMesh + "}\n");
  TextFile file(text);
  RecordingShape shape;
  zm_D3DXParser parser;
  parser.setTarget(&shape);
  ASSERT_TRUE(parser.readFile(file.path(), "", -1, true));
  const zm_BlockOutline& blocks = parser.getBlocks();
  ASSERT_NE(blocks.find("Frame Left"), none);
  EXPECT_EQ(blocks.parent(blocks.find("Frame Left")), blocks.find("FrameTransformMatrix"));
  // A matrix block right inside the root has no frame to belong to.
  RecordingShape other;
  EXPECT_FALSE(readInto(&other, x_test::header + std::string(translation123) + firstMesh));
}

// Through a face set ------------------------------------------------------------

TEST(D3DXParser, AFaceSetLoadsTheMeshAsTriangles) {
  TextFile file(x_test::header + x_test::inFrame("Body", x_test::mesh("", x_test::quadAndTriangle)));
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.loadD3DX(file.path(), "", true));
  // The file has five vertices, one of them unused, and a triangle plus a quad: four vertices
  // remain, and the quad splits into two triangles, making three.
  EXPECT_EQ(set.getVertexSize(), 4);
  EXPECT_EQ(set.getFaceSize(), 3);
  EXPECT_EQ(set.getFaceType(), zm_IndexFaceSet::triangles);
  // The face set counts corners from 0, whereas the target is handed them from 1: the quad's
  // second half arrives as 1, 3, 4 and is stored as 0, 2, 3.
  EXPECT_EQ(set.getFaceIndices(2), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(set.getFaceNormal(0), zm_Vector(0, 0, 1));
}

TEST(D3DXParser, AFailedLoadLeavesTheFaceSetAndASecondLoadReplacesIt) {
  TextFile good(x_test::header + x_test::inFrame("Body", x_test::mesh("", x_test::quadAndTriangle)));
  // Three positions allow corners 0 to 2, so corner 3 is the first one out of range.
  TextFile badIndex(x_test::header +
                    x_test::inFrame("Body", x_test::mesh("", "3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n"
                                                             "1;\n3;0,1,3;;\n")));
  TextFile badHeader(std::string("xof 0302bin 0032\n") + firstMesh);
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.loadD3DX(good.path(), "", true));
  zm_ReportCapture reports;
  // The counts 4 and 3 come from the good file, so finding them after each refusal shows that the
  // old mesh was neither cleared nor partly overwritten.
  for (const std::string* path : {&badIndex.path(), &badHeader.path()}) {
    EXPECT_FALSE(set.loadD3DX(*path, "", -1, true));
    EXPECT_EQ(set.getVertexSize(), 4);
    EXPECT_EQ(set.getFaceSize(), 3);
  }
  EXPECT_EQ(reports.count(), 0u);  // refused before the set's build could complain

  TextFile second(x_test::header + secondMesh);
  ASSERT_TRUE(set.loadD3DX(second.path(), "", true));
  // One triangle on three vertices, not 4 + 3 vertices: the new mesh replaces the old one instead
  // of being appended.
  EXPECT_EQ(set.getVertexSize(), 3);
  EXPECT_EQ(set.getFaceSize(), 1);
  EXPECT_EQ(set.getPosition(1), zm_Vector(6, 0, 0));
}

TEST(D3DXParser, AFilterThatKeepsNoFaceLeavesTheFaceSet) {
  const std::string text = x_test::header +
                           x_test::inFrame("Body", x_test::mesh("", std::string(x_test::triangle) +
                                                                   "MeshMaterialList {\n2;\n1;\n0;;\n}\n"));
  TextFile file(text);
  zm_IndexFaceSet set;
  zm_ReportCapture reports;
  // The only face has material 0 out of two materials, so filter 1 is a valid choice that leaves
  // nothing to build, and the load fails. Filter 0 keeps the face.
  EXPECT_FALSE(set.loadD3DX(file.path(), "", 1, true));
  EXPECT_EQ(set.getFaceSize(), 0);
  EXPECT_TRUE(set.loadD3DX(file.path(), "", 0, true));
  EXPECT_EQ(set.getFaceSize(), 1);
}

// Cut short ---------------------------------------------------------------------

// A file that stops inside a block - here after the mesh's faces, before its
// material list - was cut short: it is refused, rather than read without the
// material list and with the material filter silently ignored.
TEST(D3DXParser, AFileThatEndsInsideABlockIsRefused) {
  const std::string whole =
      x_test::header +
      x_test::inFrame("Body", x_test::mesh("", std::string(x_test::quadAndTriangle) +
                                                   "MeshMaterialList {\n2;\n2;\n0,\n1;;\n}\n"));
  TextFile file(whole);
  zm_IndexFaceSet set;
  // The triangle has material 0 and the quad material 1, so filter 1 leaves the quad's two
  // triangles. Ignoring the filter would give 3.
  ASSERT_TRUE(set.loadD3DX(file.path(), "", 1, true));
  ASSERT_EQ(set.getFaceSize(), 2);
  // The cuts fall before the material list, between its two ids, and before the closing braces at
  // the end. Since rfind takes the last match, "}\n" removes just the final brace.
  for (const char* cutBefore : {"MeshMaterialList", "1;;", "}\n}\n", "}\n"}) {
    SCOPED_TRACE(cutBefore);
    TextFile cut(whole.substr(0, whole.rfind(cutBefore)));
    // Each cut is tried on an empty face set and on the loaded one, which must keep its two
    // triangles.
    zm_IndexFaceSet other;
    EXPECT_FALSE(other.loadD3DX(cut.path(), "", 1, true));
    EXPECT_FALSE(set.loadD3DX(cut.path(), "", 1, true));
    EXPECT_EQ(set.getFaceSize(), 2);
  }
  // A block whose "}" stands on its last value line still closes.
  TextFile closedOnValues(x_test::header +
                          x_test::inFrame("A", "FrameTransformMatrix {\n"
                                               "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1.000000;;}\n" +
                                               firstMesh));
  // Unlike the text in AMatrixBlockClosedOnItsLastValueLineStaysOpen, this one has no spare "}"
  // for the matrix block, and the load must succeed all the same.
  EXPECT_TRUE(set.loadD3DX(closedOnValues.path(), "", -1, true));
}

// A long list on one line --------------------------------------------------------

// A grid of n x n vertices and its triangles, one value per line or every
// list on a line of its own.
std::string grid(int n, bool oneLine) {
  const char* const next = oneLine ? "" : "\n";
  std::string text = std::to_string(n * n) + ";\n";
  for (int i = 0; i < n * n; ++i) {
    // Vertex i sits at column i % n and row i / n: with n = 3, vertex 5 is at (2, 1, 0). Entries
    // are separated by a comma, and the last one ends in a semicolon instead.
    text += std::to_string(i % n) + ";" + std::to_string(i / n) + ";0;" +
            (i + 1 < n * n ? "," : ";") + next;
  }
  const int faces = 2 * (n - 1) * (n - 1);
  // In the one-line form the positions end without a line break, so one is added here to start the
  // face count on its own line.
  text += std::string(oneLine ? "\n" : "") + std::to_string(faces) + ";\n";
  for (int row = 0; row + 1 < n; ++row) {
    for (int column = 0; column + 1 < n; ++column) {
      // Vertex a is the cell's corner with the lowest index. For n = 3, row 0 and column 1, a is
      // 1, and the cell splits into triangles 1, 2, 4 and 2, 5, 4.
      const int a = row * n + column;
      const bool last = row + 2 == n && column + 2 == n;
      text += "3;" + std::to_string(a) + "," + std::to_string(a + 1) + "," +
              std::to_string(a + n) + ";," + next;
      text += "3;" + std::to_string(a + 1) + "," + std::to_string(a + n + 1) + "," +
              std::to_string(a + n) + (last ? ";;" : ";,") + next;
    }
  }
  return x_test::header + x_test::inFrame("Grid", x_test::mesh("", text + "\n"));
}

// Each value of a list is taken once: a list of a hundred thousand values on
// one line reads as the same list over many lines does, in time that grows
// with its length (taken from the front of the line, it took minutes).
TEST(D3DXParser, ListsOnOneLineReadAsListsOverManyLines) {
  // This gives 320 * 320 = 102400 positions and 2 * 319 * 319 = 203522 triangles.
  const int n = 320;
  RecordingShape lines;
  RecordingShape oneLine;
  ASSERT_TRUE(readInto(&lines, grid(n, false)));
  ASSERT_TRUE(readInto(&oneLine, grid(n, true)));
  // The many-line read is checked against the computed counts first, so that it can then serve as
  // the reference for the one-line read.
  EXPECT_EQ(lines.positions.size(), static_cast<std::size_t>(n * n));
  EXPECT_EQ(lines.faces.size(), static_cast<std::size_t>(2 * (n - 1) * (n - 1)));
  EXPECT_EQ(oneLine.positions, lines.positions);
  EXPECT_EQ(oneLine.faces, lines.faces);
}

}  // namespace
