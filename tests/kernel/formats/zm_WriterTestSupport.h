#pragma once
// What the model writers' tests share: small solids and face sets with
// awkward coordinates, the polygons a reader hands back, the text of a
// written file, a locale switch, and the independent tools' reports
// (zm_ToolTestSupport.h).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/formats/zm_ToolTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Solid.h"
#include "kernel/solid/zm_Vertex.h"

namespace zm_writertest {

using Polygon = std::vector<zm_Vector>;
using Faces = std::vector<std::vector<int>>;
using zm_tooltest::admeshInfo;
using zm_tooltest::AdmeshCounts;
using zm_tooltest::assimpInfo;
using zm_tooltest::AssimpCounts;
using zm_tooltest::haveTool;
using zm_tooltest::numbersAfter;
using zm_tooltest::run;

// A path for a file the test writes, removed when the test ends.
class OutputFile {
 public:
  explicit OutputFile(const std::string& suffix) {
    static int serial = 0;
    path_ = testing::TempDir() + "writer_" + std::to_string(getpid()) + "_" +
            std::to_string(serial++) + suffix;
    std::remove(path_.c_str());
  }
  ~OutputFile() { std::remove(path_.c_str()); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  const std::string& path() const { return path_; }
  bool exists() const { return access(path_.c_str(), F_OK) == 0; }
  std::string text() const {
    std::string bytes;
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    if (!file) return bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      bytes.append(buffer, n);
    }
    std::fclose(file);
    return bytes;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    const std::string bytes = text();
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
      result.push_back(bytes.substr(start, end - start));
    }
    if (start < bytes.size()) result.push_back(bytes.substr(start));
    return result;
  }

 private:
  std::string path_;
};

// Coordinates that "%f" would spoil: 4e-7 reads back as 0, a third loses
// its tail.
inline std::vector<zm_Vector> tetrahedronPoints() {
  return {zm_Vector(4e-7, 0.1, -1.0 / 3.0), zm_Vector(2.5, 1e-9, 0.0),
          zm_Vector(0.0, 3.75, 123456.789), zm_Vector(1.0 / 7.0, 1.0, -2.0)};
}
// Outward faces, each counter-clockwise seen from outside, of any
// tetrahedron whose fourth point lies on the front side of the first face.
inline Faces tetrahedronFaces() { return {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {1, 4, 3}}; }

inline std::vector<zm_Vector> cubePoints() {
  return {zm_Vector(0, 0, 0), zm_Vector(1, 0, 0), zm_Vector(1, 1, 0), zm_Vector(0, 1, 0),
          zm_Vector(0, 0, 1), zm_Vector(1, 0, 1), zm_Vector(1, 1, 1), zm_Vector(0, 1, 1)};
}
inline Faces cubeFaces() {
  return {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
}

inline void build(zm_ParserData* shape, const std::vector<zm_Vector>& points, const Faces& faces,
                  bool check = true) {
  ASSERT_TRUE(shape->buildFromLists(&points, &faces, nullptr, check));
}

// The shape's faces as corner positions: a face set's as its floats widen,
// a solid's loops in id order with their corners in ring order.
inline std::vector<Polygon> polygonsOf(const zm_IndexFaceSet& set) {
  std::vector<Polygon> result;
  for (int f = 0; f < set.getFaceSize(); ++f) {
    Polygon polygon;
    for (int index : set.getFaceIndices(f)) polygon.push_back(set.getPosition(index));
    result.push_back(polygon);
  }
  return result;
}
inline std::vector<Polygon> polygonsOf(zm_Solid& solid) {
  std::vector<Polygon> result;
  for (zm_Loop* loop = solid.nextLoop(nullptr); loop; loop = solid.nextLoop(loop)) {
    Polygon polygon;
    for (zm_Vertex* v : solid.getLoopVertices(loop)) polygon.push_back(v->getPos());
    result.push_back(polygon);
  }
  return result;
}
// What a reader handed its target, as corner positions.
inline std::vector<Polygon> polygonsOf(const zm_readertest::RecordingShape& shape) {
  std::vector<Polygon> result;
  for (const std::vector<int>& face : shape.faces) {
    Polygon polygon;
    for (int id : face) polygon.push_back(shape.positions.at(id - 1));
    result.push_back(polygon);
  }
  return result;
}

// Quads a b c d as (a, b, c) and (a, c, d); triangles as they are.
inline std::vector<Polygon> fanned(const std::vector<Polygon>& polygons) {
  std::vector<Polygon> result;
  for (const Polygon& p : polygons) {
    for (std::size_t k = 2; k < p.size(); ++k) result.push_back({p[0], p[k - 1], p[k]});
  }
  return result;
}

// Each polygon turned to start at its least corner (exact x, y, z order):
// a loop's triangle may start at any of its corners.
inline std::vector<Polygon> rotated(std::vector<Polygon> polygons) {
  for (Polygon& p : polygons) {
    if (p.empty()) continue;
    const auto least = std::min_element(p.begin(), p.end(), zm_VectorExactLess());
    std::rotate(p.begin(), least, p.end());
  }
  return polygons;
}

// Every coordinate rounded to float: a face set's floats go out with just
// the digits a float needs, so they read back as the same floats.
inline std::vector<Polygon> asFloats(std::vector<Polygon> polygons) {
  for (Polygon& p : polygons) {
    for (zm_Vector& v : p) v = zm_Vector(zm_FVector(v));
  }
  return polygons;
}

// Bit for bit: the tolerant == of zm_Vector would hide lost digits.
inline bool same(const zm_Vector& a, const zm_Vector& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline void expectSamePolygons(const std::vector<Polygon>& expected,
                               const std::vector<Polygon>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t f = 0; f < expected.size(); ++f) {
    ASSERT_EQ(expected[f].size(), actual[f].size()) << "face " << f;
    for (std::size_t k = 0; k < expected[f].size(); ++k) {
      const zm_Vector& e = expected[f][k];
      const zm_Vector& a = actual[f][k];
      EXPECT_TRUE(same(e, a)) << "face " << f << " corner " << k << ": expected " << e.x << " "
                              << e.y << " " << e.z << ", read " << a.x << " " << a.y << " "
                              << a.z;
    }
  }
}

// Switches the process to a locale that writes a decimal comma while it
// lives; ok() is false when the machine lacks it.
class CommaLocale {
 public:
  CommaLocale() {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    previous_ = previous ? previous : "C";
    ok_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string previous_;
  bool ok_ = false;
};

// A writable file on which every write fails: the full-disk case.
inline bool haveFullDevice() { return access("/dev/full", W_OK) == 0; }

struct Box {
  double min[3] = {0, 0, 0};
  double max[3] = {0, 0, 0};
};
inline Box boxOf(const std::vector<Polygon>& polygons) {
  Box box;
  bool first = true;
  for (const Polygon& p : polygons) {
    for (const zm_Vector& v : p) {
      const double xyz[3] = {v.x, v.y, v.z};
      for (int i = 0; i < 3; ++i) {
        box.min[i] = first ? xyz[i] : std::min(box.min[i], xyz[i]);
        box.max[i] = first ? xyz[i] : std::max(box.max[i], xyz[i]);
      }
      first = false;
    }
  }
  return box;
}
// The tools print few digits: a relative tolerance.
inline void expectBox(const Box& box, const std::vector<double>& min,
                      const std::vector<double>& max) {
  ASSERT_EQ(min.size(), 3u);
  ASSERT_EQ(max.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box.min[i], min[i], 1e-5 * (1 + std::abs(min[i]))) << "axis " << i;
    EXPECT_NEAR(box.max[i], max[i], 1e-5 * (1 + std::abs(max[i]))) << "axis " << i;
  }
}

}  // namespace zm_writertest
