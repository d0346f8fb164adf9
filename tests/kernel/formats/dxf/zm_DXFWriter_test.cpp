/*
 * Writes solids and face sets as DXF and checks the result in three ways: against the expected
 * text, by reading it back with the DXF parser, and with outside tools where they are installed.
 * Triangles can be written with their third corner repeated as a fourth, or without it; the
 * boolean given to writeDXFFile leaves the repeat out. Failed writes must answer false, and one
 * that stops at an unsupported face must leave an existing file unchanged. Polygons are compared
 * as lists of points, so the numbering of vertices does not matter.
 */
#include "kernel/formats/dxf/zm_DXFWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/formats/dxf/zm_DXFParser.h"
#include "kernel/formats/zm_WriterTestSupport.h"

namespace {

using namespace zm_writertest;

// Six lines, with the four of the tail below. The size and line sums in the tests rest on these
// two strings, so a change in the writer's frame has to be made here as well.
const std::string head = " 0\nSECTION\n 2\nENTITIES\n 999\nCreated By Trevalon ToolKit\n";
const std::string tail = " 0\nENDSEC\n 0\nEOF\n";

// Reads with merging on. A failed read is recorded but does not stop the caller, which then
// compares whatever polygons the shape holds.
std::vector<Polygon> readBack(const std::string& path) {
  zm_readertest::RecordingShape shape;
  zm_DXFParser parser;
  parser.setTarget(&shape);
  EXPECT_TRUE(parser.readFile(path, true));
  return polygonsOf(shape);
}

// The tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1): its first face and
// the whole file, padded or not.
TEST(zm_DXFWriter, TetrahedronLayoutWithAndWithoutTheRepeatedThirdCorner) {
  const std::vector<zm_Vector> points = {zm_Vector(0, 0, 0), zm_Vector(1, 0, 0),
                                         zm_Vector(0, 1, 0), zm_Vector(0, 0, 1)};
  zm_Solid solid;
  build(&solid, points, tetrahedronFaces());
  // The first face runs through (0,0,0), (0,1,0), (1,0,0). Its padding repeats the last of these
  // under the codes 13, 23 and 33.
  const std::string firstFace = " 0\n3DFACE\n 8\nlayer1\n"
                                " 10\n0\n 20\n0\n 30\n0\n"
                                " 11\n0\n 21\n1\n 31\n0\n"
                                " 12\n1\n 22\n0\n 32\n0\n";
  const std::string padding = " 13\n1\n 23\n0\n 33\n0\n";
  OutputFile padded(".dxf");
  ASSERT_TRUE(solid.writeDXFFile(padded.path(), false));
  const std::string text = padded.text();
  EXPECT_EQ(text.substr(0, head.size() + firstFace.size() + padding.size()),
            head + firstFace + padding);
  // Multiplying one face by 4 works because every coordinate is 0 or 1, a single character, so all
  // faces have the same length.
  EXPECT_EQ(text.size() - head.size() - tail.size(),
            4 * (firstFace.size() + padding.size()));
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  OutputFile bare(".dxf");
  ASSERT_TRUE(solid.writeDXFFile(bare.path(), true));
  const std::string bareText = bare.text();
  // The 5 extra characters are the start of the next entity, " 0", a line break and "3D", which
  // shows that no padding follows the first face.
  EXPECT_EQ(bareText.substr(0, head.size() + firstFace.size() + 5), head + firstFace + " 0\n3D");
  EXPECT_EQ(bareText.size(), head.size() + tail.size() + 4 * firstFace.size());
}

// Padded triangles read back as triangles, quads as quads, and every
// coordinate as it was stored.
TEST(zm_DXFWriter, SolidAndFaceSetReadBackAsTheSameFaces) {
  // The flag must make no difference after reading: a repeated corner is dropped by the parser,
  // and a cube's quads have a real fourth corner that stays either way.
  for (bool noFourthCorner : {false, true}) {
    zm_Solid tetra;
    build(&tetra, tetrahedronPoints(), tetrahedronFaces());
    OutputFile solidFile(".dxf");
    ASSERT_TRUE(tetra.writeDXFFile(solidFile.path(), noFourthCorner));
    expectSamePolygons(polygonsOf(tetra), readBack(solidFile.path()));

    zm_Solid cube;
    build(&cube, cubePoints(), cubeFaces());
    OutputFile cubeFile(".dxf");
    ASSERT_TRUE(cube.writeDXFFile(cubeFile.path(), noFourthCorner));
    expectSamePolygons(polygonsOf(cube), readBack(cubeFile.path()));

    zm_IndexFaceSet set;
    build(&set, tetrahedronPoints(), tetrahedronFaces());
    OutputFile setFile(".dxf");
    ASSERT_TRUE(set.writeDXFFile(setFile.path(), noFourthCorner));
    // The values read are brought to float before comparing. Decimal text written from a float
    // need not parse to exactly the double that the float widens to.
    expectSamePolygons(polygonsOf(set), asFloats(readBack(setFile.path())));
  }
}

// A face set of quads: every 3DFACE carries the codes 10 to 33 once each.
TEST(zm_DXFWriter, FaceSetQuadsUseAllFourCorners) {
  zm_IndexFaceSet set;
  build(&set, cubePoints(), cubeFaces());
  OutputFile out(".dxf");
  ASSERT_TRUE(set.writeDXFFile(out.path(), true));
  const std::vector<std::string> lines = out.lines();
  // Each face takes 4 lines for its name and layer, then 24 for 4 corners of 3 code and value
  // pairs: 28 lines per face, 178 with head and tail.
  ASSERT_EQ(lines.size(), 6u + 4u + 6u * (4u + 24u));
  for (std::size_t f = 0; f < 6; ++f) {
    const std::size_t at = 6 + f * 28;
    EXPECT_EQ(lines[at + 1], "3DFACE");
    for (int k = 0; k < 4; ++k) {
      for (int axis = 0; axis < 3; ++axis) {
        // Only the code lines are checked, every second one. For corner 1 and axis 2 that is line
        // at + 14, which must read " 31".
        EXPECT_EQ(lines[at + 4 + 6 * k + 2 * axis],
                  " " + std::to_string(axis + 1) + std::to_string(k));
      }
    }
  }
}

// A loop that is neither triangle nor quad stops the write; the unfinished
// file is not saved, and the file that was there stays as it was.
TEST(zm_DXFWriter, PentagonStopsTheWriteAndKeepsTheOldFile) {
  zm_Solid solid;
  // A triangle comes first and the five-cornered loop second, so the write fails after a valid
  // face and not at the very start.
  build(&solid,
        {zm_Vector(0, 0, 0), zm_Vector(1, 0, 0), zm_Vector(0, 1, 0), zm_Vector(5, 0, 0),
         zm_Vector(6, 0, 0), zm_Vector(7, 1, 0), zm_Vector(6, 2, 0), zm_Vector(5, 2, 0)},
        {{1, 2, 3}, {4, 5, 6, 7, 8}}, false);
  OutputFile out(".dxf");
  EXPECT_FALSE(solid.writeDXFFile(out.path(), false));
  // With no earlier file there must be none afterwards either, not even a partial one.
  EXPECT_FALSE(out.exists());
  zm_Solid cube;
  build(&cube, cubePoints(), cubeFaces());
  ASSERT_TRUE(cube.writeDXFFile(out.path(), false));
  const std::string good = out.text();
  // The same failing solid aimed at a good file; the text must stay identical to the last
  // character.
  EXPECT_FALSE(solid.writeDXFFile(out.path(), false));
  EXPECT_EQ(out.text(), good);
}

TEST(zm_DXFWriter, NumbersIgnoreTheProcessLocale) {
  // Stays in force to the end of the test, so both the writing and the reading back happen under a
  // decimal comma.
  CommaLocale locale;
  if (!locale.ok()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  zm_Solid solid;
  build(&solid, tetrahedronPoints(), tetrahedronFaces());
  OutputFile out(".dxf");
  ASSERT_TRUE(solid.writeDXFFile(out.path(), false));
  // A comma anywhere would mean that a number had been written in the locale's form.
  EXPECT_EQ(out.text().find(','), std::string::npos);
  expectSamePolygons(polygonsOf(solid), readBack(out.path()));
}

TEST(zm_DXFWriter, NoShapeNoFileAndWriteErrorsAnswerFalse) {
  // The cast picks the face set constructor; a bare nullptr does not say which shape is meant.
  EXPECT_FALSE(zm_DXFWriter(static_cast<zm_IndexFaceSet*>(nullptr)).writeFile("/tmp/n.dxf", false));
  zm_Solid solid;
  build(&solid, cubePoints(), cubeFaces());
  EXPECT_FALSE(solid.writeDXFFile("/nonexistent-folder/out.dxf", false));
  // /dev/full opens normally but fails every write for lack of space, so false can come only from
  // checking the writes themselves. The checks above have already run if the test is skipped here.
  if (!haveFullDevice()) GTEST_SKIP() << "/dev/full is not writable here";
  zm_IndexFaceSet set;
  build(&set, cubePoints(), cubeFaces());
  EXPECT_FALSE(set.writeDXFFile("/dev/full", false));
  EXPECT_FALSE(solid.writeDXFFile("/dev/full", false));
}

// ezdxf's 3DFACE corners are ours, the fourth repeating a triangle's third;
// assimp counts the faces and finds the box (its y-up axes are our
// (x, z, -y)).
TEST(zm_DXFWriter, EzdxfAndAssimpReadTheFile) {
  const bool ezdxf = haveTool("/usr/bin/python3 -c 'import ezdxf'");
  const bool assimp = haveTool("command -v assimp");
  // One of the two tools is enough; each block below runs only if its own tool is there.
  if (!ezdxf && !assimp) GTEST_SKIP() << "neither ezdxf nor assimp is installed";
  zm_Solid solid;
  build(&solid, tetrahedronPoints(), tetrahedronFaces());
  OutputFile out(".dxf");
  ASSERT_TRUE(solid.writeDXFFile(out.path(), false));
  const std::vector<Polygon> polygons = polygonsOf(solid);
  if (ezdxf) {
    // Prints one line per face, the word "face" and 12 numbers: x, y and z of corners 0 to 3. repr
    // writes each number with enough digits to give the same double again.
    const std::string script =
        "import ezdxf\n"
        "for f in ezdxf.readfile('" + out.path() + "').modelspace().query('3DFACE'):\n"
        "    print('face', ' '.join(repr(c) for i in range(4) for c in f.dxf.get('vtx%d' % i)))\n";
    zm_readertest::TextFile program(script, ".py");
    const std::string report = run("/usr/bin/python3 '" + program.path() + "'");
    std::vector<Polygon> theirs;
    // The search moves past each "face" by its 4 letters, so the next round finds the following
    // line.
    for (std::size_t at = 0; (at = report.find("face", at)) != std::string::npos; at += 4) {
      const std::vector<double> v = numbersAfter(report.substr(at), "face", 12);
      // Checked before the indexing below; the whole report is shown because it may hold the
      // script's error text.
      ASSERT_EQ(v.size(), 12u) << report;
      theirs.push_back({zm_Vector(v[0], v[1], v[2]), zm_Vector(v[3], v[4], v[5]),
                        zm_Vector(v[6], v[7], v[8]), zm_Vector(v[9], v[10], v[11])});
    }
    std::vector<Polygon> padded = polygons;
    // Our triangles get the repeated corner too, for a comparison of four points with four.
    // Passing push_back an element of its own vector is allowed, even if the vector has to grow.
    for (Polygon& p : padded) p.push_back(p[2]);
    expectSamePolygons(padded, theirs);
  }
  if (assimp) {
    const AssimpCounts counts = assimpInfo(out.path());
    EXPECT_EQ(counts.faces, 4);
    const Box box = boxOf(polygons);
    // Both bounds must have three numbers before they are indexed, for instance when the tool's
    // output could not be read.
    ASSERT_EQ(counts.min.size(), 3u);
    ASSERT_EQ(counts.max.size(), 3u);
    // Our y is the negated third axis of the tool, and negating swaps the ends: our lowest y is
    // -max[2] and our highest -min[2].
    expectBox(box, {counts.min[0], -counts.max[2], counts.min[1]},
              {counts.max[0], -counts.min[2], counts.max[1]});
  }
}

}  // namespace
