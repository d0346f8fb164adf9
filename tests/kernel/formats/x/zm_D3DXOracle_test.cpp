// An independent check of the .x reader: the model converter of the
// assimp-utils package reads the same files, and its triangle count and the
// bounding box of its placed vertices must agree with our face set in its
// rest pose. Its coordinates are ours with z negated.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

const char* const converter = "/usr/bin/assimp";

std::string fixture(const std::string& name) { return std::string(QUINTEL_TEST_DATA) + "/" + name; }

std::string run(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

struct Box {
  zm_Vector low{1e300, 1e300, 1e300};
  zm_Vector high{-1e300, -1e300, -1e300};
  void add(const zm_Vector& p) {
    low = zm_Vector(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    high = zm_Vector(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
  }
};

// The converter's triangulating import: the "Faces:" line of its summary.
int converterTriangles(const std::string& file) {
  const std::string summary = run(std::string(converter) + " info '" + file + "' 2>/dev/null");
  const std::size_t at = summary.find("Faces:");
  return at == std::string::npos ? -1 : std::atoi(summary.c_str() + at + 6);
}

// The converter places every vertex by its frames when it writes a flat
// OBJ file; the box of those vertices, turned into our axes.
Box converterBox(const std::string& file) {
  const std::string obj = testing::TempDir() + "x_oracle_" + std::to_string(getpid()) + ".obj";
  run(std::string(converter) + " export '" + file + "' '" + obj + "' >/dev/null 2>&1");
  Box box;
  std::FILE* in = std::fopen(obj.c_str(), "r");
  if (!in) return box;
  char line[512];
  while (std::fgets(line, sizeof line, in)) {
    double x, y, z;
    if (std::sscanf(line, "v %lf %lf %lf", &x, &y, &z) == 3) box.add(zm_Vector(x, y, -z));
  }
  std::fclose(in);
  std::remove(obj.c_str());
  return box;
}

TEST(D3DXOracle, TheConverterAgreesOnTrianglesAndThePlacedBox) {
  if (access(converter, X_OK) != 0) GTEST_SKIP() << "assimp-utils is not installed";
  for (const char* name : {"translated_cube.x", "nested_rotated.x", "tilted_pyramid.x"}) {
    SCOPED_TRACE(name);
    const std::string file = fixture(name);
    zm_IndexFaceSet set;
    ASSERT_TRUE(set.loadD3DX(file, "", true));
    Box ours;
    for (int i = 0; i < set.getVertexSize(); ++i) ours.add(set.getPosition(i));
    EXPECT_EQ(set.getFaceSize(), converterTriangles(file));
    const Box theirs = converterBox(file);
    for (int axis = 0; axis < 3; ++axis) {
      const double lowOurs[3] = {ours.low.x, ours.low.y, ours.low.z};
      const double lowTheirs[3] = {theirs.low.x, theirs.low.y, theirs.low.z};
      const double highOurs[3] = {ours.high.x, ours.high.y, ours.high.z};
      const double highTheirs[3] = {theirs.high.x, theirs.high.y, theirs.high.z};
      EXPECT_NEAR(lowOurs[axis], lowTheirs[axis], 1e-5) << "axis " << axis;
      EXPECT_NEAR(highOurs[axis], highTheirs[axis], 1e-5) << "axis " << axis;
    }
  }
}

// The same boxes worked out by hand, so the check holds where the converter
// is missing too.
TEST(D3DXOracle, TheRestPoseBoxesByHand) {
  struct Case {
    const char* name;
    int triangles;
    zm_Vector low;
    zm_Vector high;
  };
  const Case cases[] = {
      {"translated_cube.x", 12, {1, 2, 3}, {2, 3, 4}},
      {"nested_rotated.x", 3, {0, 2, 0.5}, {1, 5, 1.5}},
      {"tilted_pyramid.x", 4, {0, -2, 1}, {2, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zm_IndexFaceSet set;
    ASSERT_TRUE(set.loadD3DX(fixture(c.name), "", true));
    EXPECT_EQ(set.getFaceSize(), c.triangles);
    Box box;
    for (int i = 0; i < set.getVertexSize(); ++i) box.add(set.getPosition(i));
    EXPECT_NEAR((box.low - c.low).length(), 0.0, 1e-5);
    EXPECT_NEAR((box.high - c.high).length(), 0.0, 1e-5);
  }
}

}  // namespace
