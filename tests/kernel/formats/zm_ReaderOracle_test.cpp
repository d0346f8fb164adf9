// The model readers against independent tools of the system's package
// set: on files written here, the counts and bounding boxes of what we read
// agree with what admesh, assimp's command line tool, the ezdxf Python
// module and meshlab's command line server report. A tool that is not
// installed skips its checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/formats/zm_ToolTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "support/virtual_display.h"

namespace {

using zm_readertest::TextFile;
using namespace zm_tooltest;

// Corners of an axis-aligned box, indexed x, y, z. A mesh without vertices keeps the zeros, so its
// box looks like that of a single point at the origin.
struct Box {
  double min[3] = {0, 0, 0};
  double max[3] = {0, 0, 0};
};

struct Counts {
  int vertices = 0;
  int faces = 0;
  Box box;
};

// Counts each vertex the set holds and bounds all their positions, whether or not a face uses
// them. A stray vertex left by a reader therefore shows up in the comparison.
Counts ours(const zm_IndexFaceSet& set) {
  Counts counts;
  counts.vertices = set.getVertexSize();
  counts.faces = set.getFaceSize();
  for (int v = 0; v < counts.vertices; ++v) {
    const zm_Vector p = set.getPosition(v);
    const double xyz[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      // The first vertex seeds both bounds. Starting from the zeros of Box instead would keep the
      // origin inside the box: x values from 2 to 4 would give a minimum of 0.
      counts.box.min[i] = v == 0 ? xyz[i] : std::min(counts.box.min[i], xyz[i]);
      counts.box.max[i] = v == 0 ? xyz[i] : std::max(counts.box.max[i], xyz[i]);
    }
  }
  return counts;
}

// The size checks guard the indexing below against a report without its three numbers. ASSERT
// leaves only this helper, so the calling test goes on after such a failure. The tolerance covers
// both roundings: at the torus's largest coordinate, 4, printing is off by up to 5e-7 and a float
// by up to 2.4e-7.
void expectBox(const Box& box, const std::vector<double>& min, const std::vector<double>& max) {
  ASSERT_EQ(min.size(), 3u);
  ASSERT_EQ(max.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The tools print six decimals; our positions are floats.
    EXPECT_NEAR(box.min[i], min[i], 2e-6) << "axis " << i;
    EXPECT_NEAR(box.max[i], max[i], 2e-6) << "axis " << i;
  }
}

// A closed torus of rings x segments quads, two triangles each, written with
// "%e" and zero facet normals.
std::string torusSTL(int rings, int segments) {
  std::string text = "solid torus\n";
  char line[160];
  // The modulo makes the last ring and segment print the very text of the first, so the seam
  // closes exactly. Without it sin(2 pi) would come out near -2.4e-16 instead of 0, and the seam's
  // corners would no longer be equal positions.
  auto corner = [&](int i, int j) {
    const double u = 2.0 * M_PI * (i % rings) / rings;
    const double v = 2.0 * M_PI * (j % segments) / segments;
    std::snprintf(line, sizeof line, "  vertex %e %e %e\n", (3.0 + std::cos(v)) * std::cos(u),
                  (3.0 + std::cos(v)) * std::sin(u), std::sin(v));
    text += line;
  };
  auto facet = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
    text += "facet normal 0.000000e+00 0.000000e+00 0.000000e+00\n outer loop\n";
    corner(i0, j0);
    corner(i1, j1);
    corner(i2, j2);
    text += " endloop\nendfacet\n";
  };
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      // The two triangles run along their common diagonal in opposite directions, so the winding
      // is consistent and faces outward. 24 rings of 12 segments give 576 triangles on 288
      // distinct corners.
      facet(i, j, i + 1, j, i + 1, j + 1);
      facet(i, j, i + 1, j + 1, i, j + 1);
    }
  }
  return text + "endsolid torus\n";
}

// Four facets with twelve corners on four distinct points. The extents 1, 2 and 3 differ, so
// swapped axes would show in the box.
const std::string tetrahedron =
    "solid tetra\n"
    "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 0 2 0\nvertex 1 0 0\nendloop\nendfacet\n"
    "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 3\nendloop\nendfacet\n"
    "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 3\nvertex 0 2 0\nendloop\nendfacet\n"
    "facet normal 0 0 0\nouter loop\nvertex 1 0 0\nvertex 0 2 0\nvertex 0 0 3\nendloop\nendfacet\n"
    "endsolid tetra\n";

TEST(ReaderOracle, STLAgainstAdmeshAndAssimp) {
  const bool admesh = haveTool("command -v admesh");
  const bool assimp = haveTool("command -v assimp");
  // One tool is enough to run the test; the checks of the other are then left out without a skip
  // being reported.
  if (!admesh && !assimp) GTEST_SKIP() << "neither admesh nor assimp is installed";
  for (const std::string& text : {tetrahedron, torusSTL(24, 12)}) {
    TextFile file(text, ".stl");
    zm_IndexFaceSet merged;
    zm_IndexFaceSet apart;
    ASSERT_TRUE(merged.readSTLFile(file.path(), true, 0.0));
    ASSERT_TRUE(apart.readSTLFile(file.path(), false, 0.0));
    const Counts on = ours(merged);
    const Counts off = ours(apart);
    // Unmerged, each triangle keeps its own three corners: 12 for the tetrahedron's 4 faces.
    // Taking the face count from the merged read also ties the two reads together.
    EXPECT_EQ(off.vertices, 3 * on.faces);
    if (admesh) {
      const AdmeshCounts theirs = admeshInfo(file.path());
      EXPECT_EQ(on.faces, theirs.facets);
      expectBox(on.box, theirs.min, theirs.max);
    }
    if (assimp) {
      // The raw report is set against the unmerged read, the joined one below against the merged
      // read.
      const AssimpCounts raw = assimpInfo(file.path(), true);
      EXPECT_EQ(off.vertices, raw.vertices);
      EXPECT_EQ(off.faces, raw.faces);
      expectBox(off.box, raw.min, raw.max);
      // Zero normals: assimp's join then merges exactly the equal positions.
      const AssimpCounts joined = assimpInfo(file.path(), false);
      EXPECT_EQ(on.vertices, joined.vertices);
      EXPECT_EQ(on.faces, joined.faces);
    }
  }
}

// Our (x, y, z) is assimp's (x, z, -y): it turns DXF's z-up into y-up.
void expectAssimpDXF(const std::string& path, const Counts& on) {
  const AssimpCounts theirs = assimpInfo(path, false);
  EXPECT_EQ(on.faces, theirs.faces);
  EXPECT_EQ(on.vertices, theirs.vertices);
  // Without a box in assimp's report only the counts are compared.
  if (theirs.min.size() != 3) return;
  // Our y is the negated third axis of assimp, and negation swaps the bounds: y from 0 to 3 is -3
  // to 0 there, so our minimum comes from its maximum.
  expectBox(on.box, {theirs.min[0], -theirs.max[2], theirs.min[1]},
            {theirs.max[0], -theirs.min[2], theirs.max[1]});
}

std::string dxfFace(const std::vector<zm_Vector>& corners) {
  std::string text = "  0\n3DFACE\n  8\nmesh\n";
  char line[160];
  for (std::size_t i = 0; i < 4; ++i) {
    // A 3DFACE has four corners, and a triangle repeats its last: with three given, i = 3 takes
    // corners[2]. The list must not be empty.
    const zm_Vector& c = corners[std::min(i, corners.size() - 1)];
    // The corner number completes the group code: corner 2 writes x, y and z under 12, 22 and 32.
    std::snprintf(line, sizeof line, " 1%zu\n%f\n 2%zu\n%f\n 3%zu\n%f\n", i, c.x, i, c.y, i, c.z);
    text += line;
  }
  return text;
}

TEST(ReaderOracle, DXFAgainstEzdxfAndAssimp) {
  // The import is tried with the same interpreter that runs the script below, since another Python
  // may have other modules.
  const bool ezdxf = haveTool("/usr/bin/python3 -c 'import ezdxf'");
  const bool assimp = haveTool("command -v assimp");
  if (!ezdxf && !assimp) GTEST_SKIP() << "neither ezdxf nor assimp is installed";
  const zm_Vector a(0, 0, 0), b(2, 0, 0), c(0, 1, 0), d(2, 1, 0.5), e(1, 3, -1);
  const std::string text = "  0\nSECTION\n  2\nENTITIES\n" + dxfFace({a, b, c}) +
                           dxfFace({c, b, d}) + dxfFace({c, d, e}) + "  0\nENDSEC\n  0\nEOF\n";
  TextFile file(text, ".dxf");
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.readDXFFile(file.path(), true));
  const Counts on = ours(set);
  // Nine triangle corners fall on five points, and the repeated fourth corners must add none.
  EXPECT_EQ(on.vertices, 5);
  if (ezdxf) {
    // Each printed line starts with the word that numbersAfter looks for. The repeated fourth
    // corners are among the points but cannot move the bounds.
    const std::string script =
        "import ezdxf\n"
        "faces = [f for f in ezdxf.readfile('" + file.path() + "').modelspace() if f.dxftype() == '3DFACE']\n"
        "points = [f.dxf.get('vtx%d' % i) for f in faces for i in range(4)]\n"
        "print('faces', len(faces))\n"
        "print('min', *[min(p[k] for p in points) for k in range(3)])\n"
        "print('max', *[max(p[k] for p in points) for k in range(3)])\n";
    TextFile program(script, ".py");
    const std::string report = run("/usr/bin/python3 '" + program.path() + "'");
    const std::vector<double> faces = numbersAfter(report, "faces", 1);
    ASSERT_EQ(faces.size(), 1u) << report;
    EXPECT_EQ(on.faces, static_cast<int>(faces[0]));
    expectBox(on.box, numbersAfter(report, "min", 3), numbersAfter(report, "max", 3));
  }
  if (assimp) expectAssimpDXF(file.path(), on);
}

// admesh writes a release 12 DXF of 3DFACE triangles from an STL file: read
// back, it gives the same mesh as the STL file.
TEST(ReaderOracle, DXFWrittenByAdmesh) {
  if (!haveTool("command -v admesh")) GTEST_SKIP() << "admesh is not installed";
  TextFile stl(torusSTL(16, 8), ".stl");
  const std::string dxf = stl.path() + ".dxf";
  run("admesh --write-dxf='" + dxf + "' '" + stl.path() + "'");
  zm_IndexFaceSet fromSTL;
  zm_IndexFaceSet fromDXF;
  ASSERT_TRUE(fromSTL.readSTLFile(stl.path(), true, 0.0));
  const bool read = fromDXF.readDXFFile(dxf, true);
  // Removed before the assertion, which would otherwise leave the test with the file still on
  // disk.
  std::remove(dxf.c_str());
  ASSERT_TRUE(read);
  const Counts a = ours(fromSTL);
  const Counts b = ours(fromDXF);
  EXPECT_EQ(a.faces, b.faces);
  EXPECT_EQ(a.vertices, b.vertices);
  expectBox(a.box, std::vector<double>(b.box.min, b.box.min + 3),
            std::vector<double>(b.box.max, b.box.max + 3));
}

// meshlab reads VRML 2.0 into one indexed mesh, each Shape's points kept
// apart, which is our read without merging. Its server needs a display.
TEST(ReaderOracle, VRMLAgainstMeshlab) {
  if (!haveTool("command -v meshlabserver")) GTEST_SKIP() << "meshlabserver is not installed";
  // Must outlive the meshlabserver run, which is given this display's name.
  testsupport::VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no virtual display (Xvfb) started";
  // The second Shape separates its numbers by white space alone and breaks lines within the list.
  // Together the Shapes have 8 points and 4 triangles, within (0, 0, -3) and (2, 1, 2).
  const std::string text =
      "#VRML V2.0 utf8\n"
      "Shape {\n  appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
      "  geometry IndexedFaceSet {\n    coord Coordinate { point [ 0 0 0, 2 0 0, 2 1 0, 0 1 0 ] }\n"
      "    coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ]\n  }\n}\n"
      "Transform { translation 0 0 0 children [\n"
      "Shape {\n geometry IndexedFaceSet {\n  coord Coordinate {\n   point [\n"
      "    0 0 1 1 0 1\n    0 1 -3\n    1 1 2\n   ]\n  }\n"
      "  coordIndex [\n\t\t0, 1, 2, -1,\n\t\t1, 3, 2, -1\n  ]\n }\n}\n] }\n";
  TextFile file(text, ".wrl");
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.readVRMLFile(file.path(), true, false));
  const Counts on = ours(set);
  const std::string off = file.path() + ".off";
  const std::string log = run("DISPLAY=" + display.name() + " meshlabserver -i '" + file.path() +
                              "' -o '" + off + "'");
  // The output file is the sign that the conversion worked; the log is shown if it is absent.
  std::FILE* stream = std::fopen(off.c_str(), "r");
  ASSERT_NE(stream, nullptr) << log;
  char magic[8] = {0};
  int vertices = 0, faces = 0, edges = 0;
  // Kept for later instead of asserted here, so that the stream is closed and the file removed
  // first. A bad header also skips the vertex loop.
  const bool header = std::fscanf(stream, "%7s %d %d %d", magic, &vertices, &faces, &edges) == 4;
  Box box;
  for (int v = 0; header && v < vertices; ++v) {
    double xyz[3];
    // Expects exactly three numbers per vertex; further values would be taken for the next vertex.
    // A short file ends the loop, with the box covering what was read.
    if (std::fscanf(stream, "%lf %lf %lf", &xyz[0], &xyz[1], &xyz[2]) != 3) break;
    for (int i = 0; i < 3; ++i) {
      box.min[i] = v == 0 ? xyz[i] : std::min(box.min[i], xyz[i]);
      box.max[i] = v == 0 ? xyz[i] : std::max(box.max[i], xyz[i]);
    }
  }
  std::fclose(stream);
  std::remove(off.c_str());
  ASSERT_TRUE(header) << log;
  EXPECT_EQ(on.vertices, vertices);
  EXPECT_EQ(on.faces, faces);
  expectBox(on.box, std::vector<double>(box.min, box.min + 3),
            std::vector<double>(box.max, box.max + 3));
}

}  // namespace
