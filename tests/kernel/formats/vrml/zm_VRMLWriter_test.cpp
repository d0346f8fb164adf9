/*
 * These tests write solids and face sets as VRML 2.0 and check the files in three ways: against
 * exact text, by reading them back with zm_VRMLParser, and by letting meshlabserver convert them
 * to OFF. They cover plain files and animated ones, in which an interpolator moves the points of
 * the written Shape. The exact texts are built on head, the fixed part that comes before the first
 * node that depends on the shape. Failing writes, refused animation data and a locale with decimal
 * commas have tests of their own.
 */
#include "kernel/formats/vrml/zm_VRMLWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_Material.h"
#include "kernel/formats/vrml/zm_VRMLParser.h"
#include "kernel/formats/zm_WriterTestSupport.h"
#include "support/virtual_display.h"

namespace {

using namespace zm_writertest;

// Everything up to the first node that varies. The animation test also uses its length as the
// offset at which the interpolator must start, so a change to the writer's fixed nodes has to be
// repeated here.
const std::string head =
    "#VRML V2.0 utf8\n\nTransform {\n\tchildren [\n"
    "\t\tDirectionalLight {\n\t\t\tambientIntensity 1.0\n\t\t\tdirection -1.0 -1.0 1.0\n\t\t}\n\n"
    "\t\tNavigationInfo {\n\t\t\tspeed 5.0\n\t\t\ttype \"EXAMINE\"\n\t\t}\n\n";

// Coordinates of 0 and 1 print as single digits, so the expected files can be spelled out in full.
std::vector<zm_Vector> unitTetrahedron() {
  return {zm_Vector(0, 0, 0), zm_Vector(1, 0, 0), zm_Vector(0, 1, 0), zm_Vector(0, 0, 1)};
}

struct ReadBack {
  std::vector<Polygon> polygons;
  std::vector<zm_Material> palette;
};

// Reads with materials and merging switched on. Polygons and palette are returned by value,
// because the recording shape they come from ends with this function.
ReadBack readBack(const std::string& path) {
  zm_readertest::RecordingShape shape;
  zm_VRMLParser parser;
  parser.setTarget(&shape);
  EXPECT_TRUE(parser.readFile(path, true, true));
  return {polygonsOf(shape), *shape.palette.getPalette()};
}

TEST(zm_VRMLWriter, TetrahedronLayoutWithoutMaterial) {
  zm_Solid solid;
  build(&solid, unitTetrahedron(), tetrahedronFaces());
  OutputFile out(".wrl");
  ASSERT_TRUE(solid.writeVRMLFile(out.path(), nullptr, false));
  // Point indices in the file start at 0 while vertex ids start at 1. Points and faces are
  // separated by commas with none after the last one, and "convex TRUE" appears because all four
  // faces are triangles. Without a material there is no appearance node.
  EXPECT_EQ(out.text(), head +
                            "\t\tShape {\n"
                            "\t\t\tgeometry IndexedFaceSet {\n"
                            "\t\t\t\tcoord DEF C Coordinate {\n"
                            "\t\t\t\t\tpoint [\n"
                            "\t\t\t\t\t\t0 0 0,\n"
                            "\t\t\t\t\t\t1 0 0,\n"
                            "\t\t\t\t\t\t0 1 0,\n"
                            "\t\t\t\t\t\t0 0 1\n"
                            "\t\t\t\t\t]\n"
                            "\t\t\t\t}\n"
                            "\t\t\t\tcoordIndex [\n"
                            "\t\t\t\t\t\t0, 2, 1, -1,\n"
                            "\t\t\t\t\t\t0, 1, 3, -1,\n"
                            "\t\t\t\t\t\t1, 2, 3, -1,\n"
                            "\t\t\t\t\t\t0, 3, 2, -1\n"
                            "\t\t\t\t]\n"
                            "\t\t\t\tcolorPerVertex TRUE\n"
                            "\t\t\t\tconvex TRUE\n"
                            "\t\t\t}\n"
                            "\t\t}\n"
                            "\t]\n"
                            "}\n");
}

TEST(zm_VRMLWriter, MaterialLines) {
  zm_Material material;
  material.init();
  // The format has a single ambient number, so the three channels are averaged: (0.25 + 0.5 +
  // 0.75) / 3 = 0.5. Shininess is divided by 128, so 128 is written as 1. The values are exact in
  // binary and print without rounding.
  material.setAmbient(0.25, 0.5, 0.75);
  material.setDiffuse(1, 0.5, 0);
  material.setSpecular(0.125, 0.25, 1);
  material.setEmission(0, 0, 0.5);
  material.setShininess(128);
  zm_IndexFaceSet set;
  build(&set, unitTetrahedron(), tetrahedronFaces());
  OutputFile out(".wrl");
  ASSERT_TRUE(set.writeVRMLFile(out.path(), &material, false));
  const std::string text = out.text();
  EXPECT_NE(text.find("\t\tShape {\n"
                      "\t\t\tappearance Appearance {\n"
                      "\t\t\t\tmaterial Material {\n"
                      "\t\t\t\t\tambientIntensity\t0.5\n"
                      "\t\t\t\t\tdiffuseColor\t1 0.5 0\n"
                      "\t\t\t\t\tspecularColor\t0.125 0.25 1\n"
                      "\t\t\t\t\temissiveColor\t0 0 0.5\n"
                      "\t\t\t\t\tshininess\t1\n"
                      "\t\t\t\t}\n"
                      "\t\t\t}\n"
                      "\t\t\tgeometry IndexedFaceSet {\n"),
            std::string::npos)
      << text;
}

TEST(zm_VRMLWriter, EmptyFaceSetWritesEmptyLists) {
  zm_IndexFaceSet set;
  OutputFile out(".wrl");
  ASSERT_TRUE(set.writeVRMLFile(out.path(), nullptr, false));
  // Both lists keep their brackets when there is nothing to put in them, so the node stays
  // complete.
  EXPECT_NE(out.text().find("\t\t\t\t\tpoint [\n\t\t\t\t\t]\n\t\t\t\t}\n"
                            "\t\t\t\tcoordIndex [\n\t\t\t\t]\n"),
            std::string::npos)
      << out.text();
}

// Split quads a b c d become (a, b, d) and (d, b, c); only an all-triangle
// face list is declared convex.
TEST(zm_VRMLWriter, SplitQuadsAndTheConvexFlag) {
  zm_Solid cube;
  build(&cube, cubePoints(), cubeFaces());
  OutputFile split(".wrl");
  ASSERT_TRUE(cube.writeVRMLFile(split.path(), nullptr, true));
  const std::string text = split.text();
  // The first quad is written whole as 0, 3, 2, 1, so a = 0, b = 3, c = 2 and d = 1. Splitting
  // gives (a, b, d) = 0, 3, 1 and (d, b, c) = 1, 3, 2.
  EXPECT_NE(text.find("\t\t\t\t\t\t0, 3, 1, -1,\n\t\t\t\t\t\t1, 3, 2, -1,\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("convex TRUE\n"), std::string::npos);
  EXPECT_EQ(readBack(split.path()).polygons.size(), 12u);

  OutputFile whole(".wrl");
  ASSERT_TRUE(cube.writeVRMLFile(whole.path(), nullptr, false));
  EXPECT_NE(whole.text().find("\t\t\t\t\t\t0, 3, 2, 1, -1,\n"), std::string::npos);
  // One flag covers the whole face list, and the unsplit quads make it FALSE.
  EXPECT_NE(whole.text().find("convex FALSE\n"), std::string::npos);

  // The split flag does nothing to a face set.
  zm_IndexFaceSet set;
  build(&set, cubePoints(), cubeFaces());
  OutputFile faceSet(".wrl");
  ASSERT_TRUE(set.writeVRMLFile(faceSet.path(), nullptr, true));
  EXPECT_NE(faceSet.text().find("convex FALSE\n"), std::string::npos);
  // Six polygons come back, so the quads were written uncut although the flag was set.
  EXPECT_EQ(readBack(faceSet.path()).polygons.size(), 6u);
}

// Points are numbered by rank among the live vertex ids.
TEST(zm_VRMLWriter, GapsInVertexIdsAreClosedUp) {
  // The slots not overwritten below are fillers at (9, 9, 9). They take the ids 3, 4 and 6 and
  // belong to no face, so they can be erased again.
  std::vector<zm_Vector> points(7, zm_Vector(9, 9, 9));
  const std::vector<zm_Vector> tetra = unitTetrahedron();
  points[0] = tetra[0];
  points[1] = tetra[1];
  points[4] = tetra[2];
  points[6] = tetra[3];
  zm_Solid solid;
  // Of the ids 1, 2, 5 and 7 that stay, the ranks are 0, 1, 2 and 3. The face 1, 5, 2 must
  // therefore be written as 0, 2, 1; writing id - 1 would give 0, 4, 1 and point past the four
  // points.
  build(&solid, points, {{1, 5, 2}, {1, 2, 7}, {2, 5, 7}, {1, 7, 5}});
  for (int id : {3, 4, 6}) {
    ASSERT_TRUE(solid.hasVertexId(id));
    ASSERT_TRUE(solid.eraseVertex(solid.vertexById(id)));
  }
  // Confirms that erasing did not renumber the vertices. If the last id were 4 there would be no
  // gaps left to close.
  ASSERT_EQ(solid.lastVertex()->getID(), 7);
  OutputFile out(".wrl");
  ASSERT_TRUE(solid.writeVRMLFile(out.path(), nullptr, false));
  EXPECT_NE(out.text().find("\t\t\t\t\t\t0, 2, 1, -1,\n\t\t\t\t\t\t0, 1, 3, -1,\n"
                            "\t\t\t\t\t\t1, 2, 3, -1,\n\t\t\t\t\t\t0, 3, 2, -1\n"),
            std::string::npos)
      << out.text();
  expectSamePolygons(polygonsOf(solid), readBack(out.path()).polygons);
}

TEST(zm_VRMLWriter, SolidAndFaceSetReadBackWithTheirMaterial) {
  zm_Material material;
  material.init();
  material.setAmbient(0.3, 0.6, 0.9);
  // Values such as 1/3 have no short decimal form, and the shininess 17.3 is also divided by 128
  // on the way out and multiplied on the way in. The comparisons below ask for exact equality, so
  // the file must carry enough digits to restore each float.
  material.setDiffuse(0.1, 0.7, 1.0 / 3.0);
  material.setSpecular(0.2, 0.4, 0.6);
  material.setEmission(0.05, 0, 0.01);
  material.setShininess(17.3);
  zm_Solid solid;
  build(&solid, tetrahedronPoints(), tetrahedronFaces());
  zm_IndexFaceSet set;
  build(&set, tetrahedronPoints(), tetrahedronFaces());
  for (zm_ParserData* shape : std::vector<zm_ParserData*>{&solid, &set}) {
    OutputFile out(".wrl");
    ASSERT_TRUE(shape->writeVRMLFile(out.path(), &material, false));
    // The mean of 0.3, 0.6 and 0.9, taken in double: 0.6 exactly as a float.
    EXPECT_NE(out.text().find("\t\t\t\t\tambientIntensity\t0.6\n"), std::string::npos)
        << out.text();
    const ReadBack back = readBack(out.path());
    if (shape == &solid) {
      expectSamePolygons(polygonsOf(solid), back.polygons);
    } else {
      expectSamePolygons(polygonsOf(set), asFloats(back.polygons));
    }
    ASSERT_EQ(back.palette.size(), 1u);
    const zm_Material& read = back.palette[0];
    // The one ambient number of the file comes back in all three channels, so the original 0.3,
    // 0.6, 0.9 cannot be recovered and the mean is expected instead.
    for (const zm_Color* c : {read.getAmbient()}) {
      EXPECT_EQ(c->getR(), 0.6f);
      EXPECT_EQ(c->getG(), 0.6f);
      EXPECT_EQ(c->getB(), 0.6f);
    }
    const zm_Color* pairs[3][2] = {{read.getDiffuse(), material.getDiffuse()},
                                   {read.getSpecular(), material.getSpecular()},
                                   {read.getEmission(), material.getEmission()}};
    for (auto& pair : pairs) {
      EXPECT_EQ(pair[0]->getR(), pair[1]->getR());
      EXPECT_EQ(pair[0]->getG(), pair[1]->getG());
      EXPECT_EQ(pair[0]->getB(), pair[1]->getB());
    }
    EXPECT_EQ(read.getShininess(), material.getShininess());
  }
}

TEST(zm_VRMLWriter, AnimationWritesTheInterpolatorAndItsRoutes) {
  zm_IndexFaceSet set;
  build(&set, unitTetrahedron(), tetrahedronFaces());
  const std::vector<double> keys = {0, 0.5, 1};
  std::vector<zm_Vector> values;
  // The values are grouped by key: all four points for key 0, then all for 0.5, then all for 1,
  // twelve in total. The points are scaled by 1, 1.5 and 2.
  for (double k : keys) {
    for (const zm_Vector& p : unitTetrahedron()) values.push_back(p * (1 + k));
  }
  OutputFile out(".wrl");
  ASSERT_TRUE(set.writeVRMLAnimationFile(out.path(), &keys, &values, nullptr, false));
  const std::string text = out.text();
  std::string interpolator =
      "\t\tDEF CI CoordinateInterpolator {\n\t\t\tkey [\n\t\t\t\t0,\n\t\t\t\t0.5,\n\t\t\t\t1\n"
      "\t\t\t]\n\t\t\tkeyValue [\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    char line[64];
    // The coordinates are 0, 1, 1.5 or 2, which %g prints exactly. As in the other lists, the last
    // entry has no comma.
    std::snprintf(line, sizeof line, "\t\t\t\t%g %g %g%s\n", values[i].x, values[i].y, values[i].z,
                  i + 1 < values.size() ? "," : "");
    interpolator += line;
  }
  interpolator += "\t\t\t]\n\t\t}\n\t\tShape {\n";
  // Checks that the interpolator follows the fixed head directly and that the Shape comes right
  // after it.
  EXPECT_EQ(text.substr(head.size(), interpolator.size()), interpolator);
  // The routes stand outside the Transform, at the very end. The timer's fraction drives CI, and
  // CI's result replaces the points of the Coordinate node that the writer names C.
  const std::string end =
      "\t\t\t}\n\t\t}\n"
      "\t\tDEF TS TimeSensor {\n\t\t\tcycleInterval 5.0\n\t\t\tloop TRUE\n\t\t}\n"
      "\t]\n}\n"
      "ROUTE CI.value_changed TO C.point\n"
      "ROUTE TS.fraction_changed TO CI.set_fraction\n";
  // The sizes are unsigned, so a text shorter than the expected end would wrap the subtraction
  // below to a huge offset.
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// Keys that do not fit the points are refused before any file exists.
TEST(zm_VRMLWriter, AnimationRefusesMissingOrMismatchedKeys) {
  zm_Solid solid;
  build(&solid, unitTetrahedron(), tetrahedronFaces());
  const std::vector<double> twoKeys = {0, 1};
  const std::vector<double> noKeys;
  // Two keys for four points need 2 x 4 = 8 values, so seven are one too few.
  const std::vector<zm_Vector> eight(8, zm_Vector(1, 2, 3));
  const std::vector<zm_Vector> seven(7, zm_Vector(1, 2, 3));
  const std::vector<zm_Vector> none;
  struct Case {
    const std::vector<double>* keys;
    const std::vector<zm_Vector>* values;
    bool written;
  } cases[] = {{nullptr, &eight, false}, {&twoKeys, nullptr, false}, {nullptr, nullptr, false},
               {&twoKeys, &seven, false}, {&twoKeys, &none, false},  {&noKeys, &none, false},
               {&twoKeys, &eight, true}};
  // An empty key list with no values would satisfy 0 x 4 = 0 and is still refused. The last case
  // has matching sizes and shows that the others fail because of their data.
  for (const Case& c : cases) {
    OutputFile out(".wrl");
    EXPECT_EQ(solid.writeVRMLAnimationFile(out.path(), c.keys, c.values, nullptr, false),
              c.written);
    EXPECT_EQ(out.exists(), c.written);
  }
}

TEST(zm_VRMLWriter, NumbersIgnoreTheProcessLocale) {
  CommaLocale locale;
  if (!locale.ok()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  zm_Material material;
  material.init();
  material.setDiffuse(0.1, 0.7, 0.3);
  zm_Solid solid;
  build(&solid, tetrahedronPoints(), tetrahedronFaces());
  OutputFile out(".wrl");
  ASSERT_TRUE(solid.writeVRMLFile(out.path(), &material, false));
  // Commas are ordinary separators in this format, so their absence cannot be the test. A line
  // with known decimals is looked for instead: under a decimal comma it would start with 0,1.
  EXPECT_NE(out.text().find("diffuseColor\t0.1 0.7 0.3\n"), std::string::npos) << out.text();
  expectSamePolygons(polygonsOf(solid), readBack(out.path()).polygons);
}

TEST(zm_VRMLWriter, NoShapeNoFileAndWriteErrorsAnswerFalse) {
  // The cast gives the null pointer the solid's type, which picks the constructor to call.
  EXPECT_FALSE(zm_VRMLWriter(static_cast<zm_Solid*>(nullptr)).writeFile("/tmp/n.wrl", nullptr, 0));
  zm_Solid solid;
  build(&solid, cubePoints(), cubeFaces());
  EXPECT_FALSE(solid.writeVRMLFile("/nonexistent-folder/out.wrl", nullptr, false));
  if (!haveFullDevice()) GTEST_SKIP() << "/dev/full is not writable here";
  zm_IndexFaceSet set;
  build(&set, cubePoints(), cubeFaces());
  EXPECT_FALSE(set.writeVRMLFile("/dev/full", nullptr, false));
  EXPECT_FALSE(solid.writeVRMLFile("/dev/full", nullptr, true));
  // One key goes with exactly one set of the cube's points, so the sizes match and the false
  // answer comes from the full device, not from the refusal of mismatched keys.
  const std::vector<double> keys = {0};
  const std::vector<zm_Vector> values = cubePoints();
  EXPECT_FALSE(solid.writeVRMLAnimationFile("/dev/full", &keys, &values, nullptr, false));
}

// What the tests need from an OFF file: the counts from its head and the points. The faces are
// counted but not read.
struct OffMesh {
  bool read = false;
  int vertices = 0;
  int faces = 0;
  std::vector<zm_Vector> points;
};

OffMesh readOff(const std::string& path) {
  OffMesh mesh;
  std::FILE* stream = std::fopen(path.c_str(), "r");
  if (!stream) return mesh;
  char magic[8] = {0};
  int edges = 0;
  // The field width 7 leaves room for the terminating zero in the 8-byte buffer. The mesh counts
  // as read when all four items of the head are found; otherwise the loop below does not start.
  mesh.read =
      std::fscanf(stream, "%7s %d %d %d", magic, &mesh.vertices, &mesh.faces, &edges) == 4;
  for (int v = 0; mesh.read && v < mesh.vertices; ++v) {
    double xyz[3];
    // A file that ends early leaves fewer points than its head announces. The caller's check of
    // points.size() catches that.
    if (std::fscanf(stream, "%lf %lf %lf", &xyz[0], &xyz[1], &xyz[2]) != 3) break;
    mesh.points.push_back(zm_Vector(xyz[0], xyz[1], xyz[2]));
  }
  std::fclose(stream);
  return mesh;
}

// meshlab's server (under a virtual display) reads both forms of the file:
// the same number of points and faces, the points where we put them.
TEST(zm_VRMLWriter, MeshlabReadsTheFile) {
  if (!haveTool("command -v meshlabserver")) GTEST_SKIP() << "meshlabserver is not installed";
  // Made before the loop and kept until the test ends, because each run of the tool below is given
  // its display name.
  testsupport::VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no virtual display (Xvfb) started";
  zm_Solid cube;
  build(&cube, cubePoints(), cubeFaces());
  zm_IndexFaceSet tetra;
  build(&tetra, tetrahedronPoints(), tetrahedronFaces());
  zm_Material material;
  material.init();
  const std::vector<double> keys = {0, 1};
  std::vector<zm_Vector> values = tetrahedronPoints();
  // The second key holds the points at double size. The expected result is still the unscaled
  // tetrahedron: the tool is to read the Coordinate node's own points, not the animation's.
  for (const zm_Vector& p : tetrahedronPoints()) values.push_back(p * 2);
  struct Case {
    zm_ParserData* shape;
    bool animated;
    int faces;
    // The cube is written with the split flag, hence 12 faces for its six quads. The points are
    // expected in the order in which they were given to build, since the comparison goes index by
    // index.
    std::vector<zm_Vector> points;
  } cases[] = {{&cube, false, 12, cubePoints()}, {&tetra, true, 4, tetrahedronPoints()}};
  for (const Case& c : cases) {
    OutputFile out(".wrl");
    ASSERT_TRUE(c.animated ? c.shape->writeVRMLAnimationFile(out.path(), &keys, &values,
                                                             &material, false)
                           : c.shape->writeVRMLFile(out.path(), nullptr, true));
    OutputFile off(".off");
    // The tool's output is kept and attached to the checks below, so that a failed conversion can
    // be understood from the test's report.
    const std::string log = run("DISPLAY=" + display.name() + " meshlabserver -i '" + out.path() +
                                "' -o '" + off.path() + "'");
    const OffMesh mesh = readOff(off.path());
    ASSERT_TRUE(mesh.read) << log;
    EXPECT_EQ(mesh.vertices, static_cast<int>(c.points.size()));
    EXPECT_EQ(mesh.faces, c.faces);
    ASSERT_EQ(mesh.points.size(), c.points.size()) << log;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      const zm_Vector& e = c.points[i];
      const zm_Vector& a = mesh.points[i];
      // The allowed error grows with the size of the coordinates, to leave room for rounding in
      // the tool's output. For the point (1, 2, 3) it would be 1e-6 x 7, and at the origin it is
      // 1e-6 rather than zero.
      const double tolerance = 1e-6 * (1 + std::abs(e.x) + std::abs(e.y) + std::abs(e.z));
      EXPECT_NEAR(a.x, e.x, tolerance) << "point " << i;
      EXPECT_NEAR(a.y, e.y, tolerance) << "point " << i;
      EXPECT_NEAR(a.z, e.z, tolerance) << "point " << i;
    }
  }
}

}  // namespace
