// No tool of the system's package set reads Metasequoia documents, so one
// mesh is written both as an OBJ file and as a Metasequoia document: what
// assimp's command line tool reports for the OBJ (counts, bounding box)
// must match what our reader makes of the document. Skipped when assimp is
// not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/formats/zm_ToolTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using zm_readertest::TextFile;
using namespace zm_tooltest;

// A box 2 x 4 x 6 around (1, 2, 3) with one vertex no face uses; the
// document's faces run clockwise seen from outside, the OBJ's counter-
// clockwise, each given as a quad.
const std::vector<std::string> corners = {"0 0 0", "2 0 0", "2 4 0", "0 4 0", "0 0 6",
                                          "2 0 6", "2 4 6", "0 4 6", "9 9 9"};
const int quads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 4, 5, 1},
                         {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};

std::string objText() {
  std::string text;
  for (std::size_t v = 0; v + 1 < corners.size(); ++v) text += "v " + corners[v] + "\n";
  for (const auto& q : quads) {
    text += "f";
    for (int k = 3; k >= 0; --k) text += " " + std::to_string(q[k] + 1);
    text += "\n";
  }
  return text;
}

std::string mqoText() {
  std::string text = "Metasequoia Document\nFormat Text Ver 1.0\n\nObject \"box\" {\n";
  text += "\tvertex " + std::to_string(corners.size()) + " {\n";
  for (const std::string& c : corners) text += "\t\t" + c + "\n";
  text += "\t}\n\tface 6 {\n";
  for (const auto& q : quads) {
    text += "\t\t4 V(" + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " +
            std::to_string(q[2]) + " " + std::to_string(q[3]) + ")\n";
  }
  return text + "\t}\n}\nEof\n";
}

TEST(MQOOracle, ABoxReadsAsAssimpReadsItsOBJTwin) {
  if (!haveTool("assimp version")) GTEST_SKIP() << "assimp not installed";
  TextFile obj(objText(), ".obj");
  const std::string report = run("assimp info " + obj.path());
  const std::vector<double> vertices = numbersAfter(report, "Vertices:");
  const std::vector<double> faces = numbersAfter(report, "Faces:");
  const std::vector<double> low = numbersAfter(report, "Minimum point");
  const std::vector<double> high = numbersAfter(report, "Maximum point");
  ASSERT_EQ(vertices.size(), 1u) << report;
  ASSERT_EQ(faces.size(), 1u) << report;
  ASSERT_EQ(low.size(), 3u) << report;
  ASSERT_EQ(high.size(), 3u) << report;
  ASSERT_NE(report.find("Primitive Types:    triangles"), std::string::npos) << report;

  TextFile mqo(mqoText(), ".mqo");
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.readMQOFile(mqo.path(), "box", true, true, false));
  EXPECT_EQ(set.getVertexSize(), static_cast<int>(vertices[0]));
  EXPECT_EQ(set.getFaceSize(), static_cast<int>(faces[0]));
  for (int axis = 0; axis < 3; ++axis) {
    double least = 1e9, most = -1e9;
    for (int v = 0; v < set.getVertexSize(); ++v) {
      const zm_Vector p = set.getPosition(v);
      const double value = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
      least = std::min(least, value);
      most = std::max(most, value);
    }
    EXPECT_DOUBLE_EQ(least, low[axis]) << axis;
    EXPECT_DOUBLE_EQ(most, high[axis]) << axis;
  }
  // Counter-clockwise seen from outside, as the OBJ runs: every face normal
  // points away from the centre.
  const zm_Vector centre(1, 2, 3);
  for (int f = 0; f < set.getFaceSize(); ++f) {
    const zm_Vector normal = set.getFaceNormal(f);
    const zm_Vector out = set.getPosition(set.getFaceData(f, 0)) - centre;
    EXPECT_GT(normal.x * out.x + normal.y * out.y + normal.z * out.z, 0.0) << f;
  }
}

}  // namespace
