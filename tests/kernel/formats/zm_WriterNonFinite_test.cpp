// No model writer saves a number that no reader takes back: a shape with an
// infinite or undefined coordinate (or animation key) is refused before the
// file is touched, and the readers refuse the "nan" and "inf" that a writer
// once printed, rather than reading them as 0.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kernel/formats/zm_WriterTestSupport.h"

namespace {

using zm_writertest::OutputFile;

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// The callback takes the base class zm_ParserData, so one list of writers serves both solids and
// face sets.
struct Writer {
  const char* name;
  std::function<bool(zm_ParserData&, const std::string&)> write;
};

std::vector<Writer> writers() {
  return {
      {"STL", [](zm_ParserData& s, const std::string& p) { return s.writeSTLFile(p); }},
      {"DXF", [](zm_ParserData& s, const std::string& p) { return s.writeDXFFile(p, false); }},
      {"VRML", [](zm_ParserData& s, const std::string& p) { return s.writeVRMLFile(p, nullptr, false); }},
  };
}

// The tetrahedron with one coordinate of one vertex replaced.
void spoil(zm_Solid* solid, double value) {
  // Vertex ids start at 1, so this is the second point. It is changed only after the solid was
  // built, which means the build itself saw finite coordinates.
  zm_Vector p = solid->vertexById(2)->getPos();
  p.y = value;
  solid->vertexById(2)->setPos(p);
}

// Index 2 is the third point, and here z is replaced where spoil replaces y, so the two shapes are
// bad in different coordinates.
std::vector<zm_Vector> spoiledPoints(double value) {
  std::vector<zm_Vector> points = zm_writertest::tetrahedronPoints();
  points[2].z = value;
  return points;
}

// Tries the write twice: on a path where nothing exists, which must stay that way, and over a file
// with known text, which must keep it. A writer that opened its target before checking the numbers
// would fail one or the other.
void expectRefusedAndUntouched(const std::function<bool(const std::string&)>& write) {
  OutputFile fresh(".out");
  EXPECT_FALSE(write(fresh.path()));
  EXPECT_FALSE(fresh.exists());
  OutputFile older(".out");
  std::FILE* file = std::fopen(older.path().c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("what was there\n", file);
  std::fclose(file);
  EXPECT_FALSE(write(older.path()));
  EXPECT_EQ(older.text(), "what was there\n");
}

}  // namespace

TEST(WriterNonFinite, AShapeWithAnInfiniteOrUndefinedCoordinateIsRefused) {
  for (const Writer& writer : writers()) {
    // NaN needs its own round, because it compares false with everything and can slip through a
    // plain range check that stops the infinities.
    for (double value : {notANumber, inf, -inf}) {
      SCOPED_TRACE(std::string(writer.name) + " " + std::to_string(value));
      zm_Solid solid;
      zm_writertest::build(&solid, zm_writertest::tetrahedronPoints(),
                           zm_writertest::tetrahedronFaces());
      spoil(&solid, value);
      expectRefusedAndUntouched([&](const std::string& path) { return writer.write(solid, path); });

      // A face set refuses to be built from such a point, so it gets it
      // afterwards.
      zm_IndexFaceSet set;
      zm_writertest::build(&set, zm_writertest::tetrahedronPoints(),
                           zm_writertest::tetrahedronFaces(), false);
      // Asserted, since a setPosition that failed would leave the set finite and the refusal
      // expected below would then test nothing.
      ASSERT_TRUE(set.setPosition(2, spoiledPoints(value)[2]));
      expectRefusedAndUntouched([&](const std::string& path) { return writer.write(set, path); });
    }
  }
}

TEST(WriterNonFinite, AnAnimationWithAnInfiniteOrUndefinedKeyIsRefused) {
  zm_Solid solid;
  zm_writertest::build(&solid, zm_writertest::tetrahedronPoints(),
                       zm_writertest::tetrahedronFaces());
  const std::vector<zm_Vector> points = zm_writertest::tetrahedronPoints();
  // Round 0 spoils a time, round 1 a position. Only one of them is bad at once, so each list has
  // to be checked in its own right, while the solid itself stays finite.
  for (int spoiled = 0; spoiled < 2; ++spoiled) {
    for (double value : {notANumber, inf}) {
      SCOPED_TRACE(std::to_string(spoiled) + " " + std::to_string(value));
      std::vector<double> times = {0.0, 1.0};
      std::vector<zm_Vector> positions = points;
      // The flat list now holds the four points twice, once for each of the two times: 8 entries,
      // with index 5 in the second copy.
      positions.insert(positions.end(), points.begin(), points.end());
      if (spoiled == 0) times[1] = value;
      if (spoiled == 1) positions[5].x = value;
      expectRefusedAndUntouched([&](const std::string& path) {
        return solid.writeVRMLAnimationFile(path, &times, &positions, nullptr, false);
      });
    }
  }
  // The same keys, all finite, are written.
  std::vector<double> times = {0.0, 1.0};
  std::vector<zm_Vector> positions = points;
  positions.insert(positions.end(), points.begin(), points.end());
  OutputFile file(".wrl");
  // Guards the loop above: a writer that refused every animation would pass there but fail here.
  EXPECT_TRUE(solid.writeVRMLAnimationFile(file.path(), &times, &positions, nullptr, false));
}

// What an older writer left: "nan" and "inf" where coordinates belong.
TEST(WriterNonFinite, ReadersRefuseTheSpellingsOfNonFiniteNumbers) {
  // strtod accepts these words in any letter case and with a sign, so a reader that relied on its
  // success alone would take them as numbers.
  const char* const spellings[] = {"nan", "-nan", "NaN", "inf", "-inf", "+INF", "Infinity"};
  for (const char* word : spellings) {
    SCOPED_TRACE(word);
    const std::string w = word;
    // The word stands as y of the facet's second vertex; everything else in the text is finite.
    const zm_readertest::TextFile stl(
        "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 " + w +
            " 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid t\n",
        ".stl");
    // DXF pairs a group code line with a value line. The word is the value of code 31, the z of
    // the second corner.
    const zm_readertest::TextFile dxf(
        "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n" + w +
            "\n12\n0\n22\n1\n32\n0\n0\nENDSEC\n0\nEOF\n",
        ".dxf");
    // Here the word is x of the second point, so across the three formats each axis is covered
    // once.
    const zm_readertest::TextFile vrml(
        "#VRML V2.0 utf8\nShape {\ngeometry IndexedFaceSet {\ncoord Coordinate {\npoint [\n"
        "0 0 0,\n" + w + " 0 0,\n0 1 0\n]\n}\ncoordIndex [\n0, 1, 2, -1\n]\n}\n}\n",
        ".wrl");
    for (int shape = 0; shape < 2; ++shape) {
      zm_IndexFaceSet set;
      zm_Solid solid;
      // The cast gives both arms of the conditional the common base type, so that target refers to
      // the real object and not to a copy.
      zm_ParserData& target = shape == 0 ? static_cast<zm_ParserData&>(set) : solid;
      EXPECT_FALSE(target.readSTLFile(stl.path(), true, 0.0));
      EXPECT_FALSE(target.readDXFFile(dxf.path(), true));
      EXPECT_FALSE(target.readVRMLFile(vrml.path(), false, true));
    }
  }
}
