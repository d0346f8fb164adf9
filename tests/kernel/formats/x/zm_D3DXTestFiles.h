#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_ParserData.h"

namespace x_test {

using Faces = std::vector<std::vector<int>>;

// A file holding text, removed when the test ends, named as a .x file.
class TextFile : public zm_readertest::TextFile {
 public:
  explicit TextFile(const std::string& text) : zm_readertest::TextFile(text, ".x") {}
};

// A shape that keeps what a reader hands it.
class RecordingShape : public zm_readertest::StubShape {
 public:
  bool buildFromLists(const std::vector<zm_Vector>* p, const Faces* f,
                      const std::vector<int>* materials, bool check) override {
    ++builds;
    positions = *p;
    faces = *f;
    materialIdsGiven = materials != nullptr;
    checkFlag = check;
    return true;
  }
  void clearForParse() override { ++clears; }

  int builds = 0;
  int clears = 0;
  std::vector<zm_Vector> positions;
  Faces faces;
  bool materialIdsGiven = true;
  bool checkFlag = false;
};

const char* const header = "xof 0302txt 0032\n";

// A mesh block named `name` (empty for none) of the given body lines.
inline std::string mesh(const std::string& name, const std::string& body) {
  return "Mesh " + name + " {\n" + body + "}\n";
}

// Four vertices, a triangle and a quad, the quad's last vertex unused by
// the triangle.
const char* const quadAndTriangle =
    "5;\n"
    "0.0;0.0;0.0;,\n"
    "1.0;0.0;0.0;,\n"
    "1.0;1.0;0.0;,\n"
    "0.0;1.0;0.0;,\n"
    "9.0;9.0;9.0;;\n"
    "2;\n"
    "3;0,1,2;,\n"
    "4;0,1,2,3;;\n";

const char* const triangle =
    "3;\n"
    "0.0;0.0;0.0;,\n"
    "1.0;0.0;0.0;,\n"
    "0.0;1.0;0.0;;\n"
    "1;\n"
    "3;0,1,2;;\n";

inline std::string inFrame(const std::string& name, const std::string& body) {
  return "Frame " + name + " {\n" + body + "}\n";
}

}  // namespace x_test
