/*
 * These tests write solids and face sets as text STL and check what lands on disk. Small shapes
 * are compared with the expected text line by line. Larger ones are parsed again with zm_STLParser
 * and compared as polygons, or handed to external tools that report counts and bounds. Further
 * tests make a write fail and check that the answer is false and that an earlier file keeps its
 * contents. Shapes are filled by build, and each OutputFile supplies the path that the writer gets
 * and the text that is checked.
 */
#include "kernel/formats/stl/zm_STLWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/formats/stl/zm_STLParser.h"
#include "kernel/formats/zm_WriterTestSupport.h"

namespace {

using namespace zm_writertest;

// A wrong label is reported but does not stop the helper, so a caller must check that three
// numbers came back before it indexes them.
std::vector<double> numbersOf(const std::string& line, const std::string& label) {
  EXPECT_EQ(line.compare(0, label.size(), label), 0) << line;
  return numbersAfter(line, label, 3);
}

// What our reader makes of the file, merging equal corners.
std::vector<Polygon> readBack(const std::string& path) {
  zm_readertest::RecordingShape shape;
  zm_STLParser parser;
  parser.setTarget(&shape);
  // EXPECT is used because gtest's ASSERT macros return without a value and so do not compile in a
  // function that returns one. After a failed read the comparison in the caller still runs.
  EXPECT_TRUE(parser.readFile(path, true));
  return rotated(polygonsOf(shape));
}

TEST(zm_STLWriter, TetrahedronSolidLayoutHasOneTriangleFacetPerLoopWithItsNormal) {
  const std::vector<zm_Vector> points = {zm_Vector(0, 0, 0), zm_Vector(1, 0, 0),
                                         zm_Vector(0, 1, 0), zm_Vector(0, 0, 1)};
  zm_Solid solid;
  build(&solid, points, tetrahedronFaces());
  OutputFile out(".stl");
  ASSERT_TRUE(solid.writeSTLFile(out.path()));
  const std::vector<std::string> lines = out.lines();
  // Two lines for head and end, and seven per facet: the normal, the loop's opening, three
  // vertices and two closing lines. Four facets give 2 + 28 = 30.
  ASSERT_EQ(lines.size(), 2u + 4u * 7u);
  EXPECT_EQ(lines.front(), "solid design");
  EXPECT_EQ(lines.back(), "endsolid design");
  std::vector<zm_Vector> normals;
  // The normals are collected in the solid's loop order, because facet f of the file is compared
  // with normals[f] below.
  for (zm_Loop* loop = solid.nextLoop(nullptr); loop; loop = solid.nextLoop(loop)) {
    normals.push_back(*loop->getNormal());
  }
  for (int f = 0; f < 4; ++f) {
    const std::size_t at = 1 + 7 * f;
    const std::vector<double> n = numbersOf(lines[at], " facet normal ");
    ASSERT_EQ(n.size(), 3u);
    EXPECT_DOUBLE_EQ(n[0], normals[f].x);
    EXPECT_DOUBLE_EQ(n[1], normals[f].y);
    EXPECT_DOUBLE_EQ(n[2], normals[f].z);
    EXPECT_EQ(lines[at + 1], "  outer loop");
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(lines[at + 2 + k].compare(0, 10, "   vertex "), 0) << lines[at + 2 + k];
    }
    EXPECT_EQ(lines[at + 5], "  endloop");
    EXPECT_EQ(lines[at + 6], " endfacet");
  }
  // Coordinates go out with an exponent, as the format's writers do.
  EXPECT_EQ(lines[1], " facet normal 0e+00 0e+00 -1e+00");
  // The first facet begins at (1, 0, 0), not at the origin that is also one of its corners. A
  // triangle's starting corner is not fixed by its loop, which is why the polygon comparisons pass
  // both sides through rotated.
  EXPECT_EQ(lines[3], "   vertex 1e+00 0e+00 0e+00");
}

// Face-set triangles get the unit normal (p1 - p0) x (p2 - p1).
TEST(zm_STLWriter, FaceSetTriangleNormalComesFromItsCorners) {
  zm_IndexFaceSet set;
  // Here p1 - p0 is (1, 0, 0) and p2 - p1 is (-1, 1, 0). Their cross product is (0, 0, 1), which
  // already has length 1.
  build(&set, {zm_Vector(0, 0, 0), zm_Vector(1, 0, 0), zm_Vector(0, 1, 0)}, {{1, 2, 3}});
  OutputFile out(".stl");
  ASSERT_TRUE(set.writeSTLFile(out.path()));
  EXPECT_EQ(out.text(),
            "solid design\n facet normal 0e+00 0e+00 1e+00\n  outer loop\n"
            "   vertex 0e+00 0e+00 0e+00\n   vertex 1e+00 0e+00 0e+00\n"
            "   vertex 0e+00 1e+00 0e+00\n  endloop\n endfacet\nendsolid design\n");
}

TEST(zm_STLWriter, EmptyShapesWriteHeadAndEndOnly) {
  zm_IndexFaceSet set;
  zm_Solid solid;
  for (zm_ParserData* shape : std::vector<zm_ParserData*>{&set, &solid}) {
    OutputFile out(".stl");
    ASSERT_TRUE(shape->writeSTLFile(out.path()));
    EXPECT_EQ(out.text(), "solid design\nendsolid design\n");
  }
}

// Every facet is a triangle: quads of a face set and of a solid, and a
// solid's pentagon, go out as triangles that cover them.
TEST(zm_STLWriter, QuadsAndPolygonsGoOutAsTriangles) {
  zm_IndexFaceSet set;
  build(&set, cubePoints(), cubeFaces());
  zm_Solid cube;
  build(&cube, cubePoints(), cubeFaces());
  zm_Solid pentagon;
  build(&pentagon,
        {zm_Vector(0, 0, 0), zm_Vector(2, 0, 0), zm_Vector(3, 1, 0), zm_Vector(1, 2, 0),
         zm_Vector(-1, 1, 0)},
        {{1, 2, 3, 4, 5}}, false);
  struct Case {
    zm_ParserData* shape;
    // Six quads give two triangles each, so 12; a polygon of five corners gives 5 - 2 = 3.
    std::size_t facets;
  } cases[] = {{&set, 12}, {&cube, 12}, {&pentagon, 3}};
  for (const Case& c : cases) {
    OutputFile out(".stl");
    ASSERT_TRUE(c.shape->writeSTLFile(out.path()));
    const std::vector<std::string> lines = out.lines();
    ASSERT_EQ(lines.size(), 2 + 7 * c.facets);
    // A facet with a fourth vertex would push its closing line down, so finding it at offset 5 of
    // each block shows that the facets have three.
    for (std::size_t f = 0; f < c.facets; ++f) EXPECT_EQ(lines[1 + 7 * f + 5], "  endloop");
  }
  OutputFile out(".stl");
  ASSERT_TRUE(set.writeSTLFile(out.path()));
  // The face set is the one shape compared corner by corner here, against its quads cut into fans.
  // For the two solids this test fixes the number of facets but not where the cuts run.
  expectSamePolygons(rotated(fanned(polygonsOf(set))), asFloats(readBack(out.path())));
}

TEST(zm_STLWriter, SolidAndFaceSetReadBackAsTheSameTriangles) {
  zm_Solid solid;
  build(&solid, tetrahedronPoints(), tetrahedronFaces());
  OutputFile solidFile(".stl");
  ASSERT_TRUE(solid.writeSTLFile(solidFile.path()));
  expectSamePolygons(rotated(polygonsOf(solid)), readBack(solidFile.path()));

  zm_IndexFaceSet set;
  build(&set, tetrahedronPoints(), tetrahedronFaces());
  OutputFile setFile(".stl");
  ASSERT_TRUE(set.writeSTLFile(setFile.path()));
  expectSamePolygons(rotated(polygonsOf(set)), asFloats(readBack(setFile.path())));
}

// A loop without a normal stops the write; the unfinished file is not
// saved, and the file that was there stays as it was.
TEST(zm_STLWriter, LoopWithoutNormalStopsTheWriteAndKeepsTheOldFile) {
  zm_Solid solid;
  // The second triangle's corners lie on one line, so its cross product is zero and no normal
  // exists. The first triangle is sound, so the failure does not come from the first loop.
  build(&solid,
        {zm_Vector(0, 0, 0), zm_Vector(1, 0, 0), zm_Vector(0, 1, 0), zm_Vector(5, 0, 0),
         zm_Vector(6, 0, 0), zm_Vector(7, 0, 0)},
        {{1, 2, 3}, {4, 5, 6}}, false);
  OutputFile out(".stl");
  EXPECT_FALSE(solid.writeSTLFile(out.path()));
  EXPECT_FALSE(out.exists());
  zm_Solid cube;
  build(&cube, cubePoints(), cubeFaces());
  // The same path now receives a complete file, so that the next failing write has something it
  // could damage.
  ASSERT_TRUE(cube.writeSTLFile(out.path()));
  const std::string good = out.text();
  EXPECT_FALSE(solid.writeSTLFile(out.path()));
  EXPECT_EQ(out.text(), good);
}

// So does a loop that has a normal but no triangles (its cutting failed
// before and stays off until the operators turn it on again).
TEST(zm_STLWriter, LoopWithoutTessellationStopsTheWriteAndKeepsTheOldFile) {
  zm_Solid solid;
  build(&solid, cubePoints(), cubeFaces());
  OutputFile out(".stl");
  ASSERT_TRUE(solid.writeSTLFile(out.path()));
  const std::string good = out.text();
  // The same cube was written successfully just above, so the switched-off loop is the one
  // difference between the two writes.
  solid.loopById(3)->setTessEnabled(0);
  EXPECT_FALSE(solid.writeSTLFile(out.path()));
  EXPECT_EQ(out.text(), good);
}

TEST(zm_STLWriter, NumbersIgnoreTheProcessLocale) {
  // The locale object is made before the write and lives to the end of the test, so writing and
  // reading back both run under it.
  CommaLocale locale;
  if (!locale.ok()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  zm_Solid solid;
  build(&solid, tetrahedronPoints(), tetrahedronFaces());
  OutputFile out(".stl");
  ASSERT_TRUE(solid.writeSTLFile(out.path()));
  // The format has no commas of its own, so one in the text could come from a decimal comma.
  EXPECT_EQ(out.text().find(','), std::string::npos);
  expectSamePolygons(rotated(polygonsOf(solid)), readBack(out.path()));
}

TEST(zm_STLWriter, NoShapeNoFileAndWriteErrorsAnswerFalse) {
  // The cast gives the null pointer the solid's type, which picks the constructor to call.
  EXPECT_FALSE(zm_STLWriter(static_cast<zm_Solid*>(nullptr)).writeFile("/tmp/never.stl"));
  zm_IndexFaceSet set;
  build(&set, cubePoints(), cubeFaces());
  EXPECT_FALSE(set.writeSTLFile("/nonexistent-folder/out.stl"));
  // On Linux /dev/full can be opened, but writes to it fail with "no space left". It thus tests
  // errors after opening, while the missing folder above tests the opening itself. The skip comes
  // this late so that the earlier checks run on any machine.
  if (!haveFullDevice()) GTEST_SKIP() << "/dev/full is not writable here";
  zm_Solid solid;
  build(&solid, cubePoints(), cubeFaces());
  EXPECT_FALSE(set.writeSTLFile("/dev/full"));
  EXPECT_FALSE(solid.writeSTLFile("/dev/full"));
}

// admesh and assimp read what we write: the triangle count and the box.
TEST(zm_STLWriter, AdmeshAndAssimpReadTheFile) {
  const bool admesh = haveTool("command -v admesh");
  const bool assimp = haveTool("command -v assimp");
  // One tool is enough to run the test; each block below is guarded by its own flag.
  if (!admesh && !assimp) GTEST_SKIP() << "neither admesh nor assimp is installed";
  zm_Solid cube;
  build(&cube, cubePoints(), cubeFaces());
  zm_IndexFaceSet tetra;
  build(&tetra, tetrahedronPoints(), tetrahedronFaces());
  struct Case {
    zm_ParserData* shape;
    // These polygons serve to compute the expected box; the facet count is given separately.
    std::vector<Polygon> polygons;
    int triangles;
  } cases[] = {{&cube, fanned(polygonsOf(cube)), 12}, {&tetra, polygonsOf(tetra), 4}};
  for (Case& c : cases) {
    OutputFile out(".stl");
    ASSERT_TRUE(c.shape->writeSTLFile(out.path()));
    const Box box = boxOf(c.polygons);
    if (admesh) {
      const AdmeshCounts counts = admeshInfo(out.path());
      EXPECT_EQ(counts.facets, c.triangles);
      expectBox(box, counts.min, counts.max);
    }
    if (assimp) {
      const AssimpCounts counts = assimpInfo(out.path());
      EXPECT_EQ(counts.faces, c.triangles);
      // The corners are counted per triangle, without merging: 36 for the cube although it has
      // eight points.
      EXPECT_EQ(counts.vertices, 3 * c.triangles);
      expectBox(box, counts.min, counts.max);
    }
  }
}

}  // namespace
