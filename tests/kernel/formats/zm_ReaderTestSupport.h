#pragma once
// What the model readers' tests share: a file holding a given text, a
// shape that records what a reader hands it, and a palette of its own that
// a failed read must leave as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_MatAdmin.h"
#include "kernel/shapes/zm_ParserData.h"
#include "kernel/shapes/zm_StubShape.h"

namespace zm_readertest {

// The whole file, or nothing when it cannot be opened.
inline std::string readBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::string bytes;
  if (!file) return bytes;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

using Faces = std::vector<std::vector<int>>;

// A file holding text byte for byte, removed when the test ends.
class TextFile {
 public:
  explicit TextFile(const std::string& text, const std::string& suffix = ".txt") {
    static int serial = 0;
    path_ = testing::TempDir() + "reader_" + std::to_string(getpid()) + "_" +
            std::to_string(serial++) + suffix;
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file) {
      std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
    }
  }
  ~TextFile() { std::remove(path_.c_str()); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

using StubShape = zm_StubShape;

// A shape that keeps what a reader hands it, counts the calls and notes
// their order, and owns a palette the reader may fill.
class RecordingShape : public StubShape {
 public:
  RecordingShape() { setPalette(&palette); }
  bool buildFromLists(const std::vector<zm_Vector>* p, const Faces* f,
                      const std::vector<int>* materials, bool check) override {
    ++builds;
    builtAfterClear = clears > 0;
    positions = *p;
    faces = *f;
    materialIdsGiven = materials != nullptr;
    if (materials) materialIds = *materials;
    checkFlag = check;
    paletteSizeAtBuild = getPaletteSize();
    return buildResult;
  }
  void clearForParse() override { ++clears; }

  // A read that failed before its build leaves these untouched.
  bool untouched() const { return builds == 0 && clears == 0; }

  zm_MatAdmin palette;
  bool buildResult = true;
  int builds = 0;
  int clears = 0;
  bool builtAfterClear = false;
  std::vector<zm_Vector> positions;
  Faces faces;
  bool materialIdsGiven = false;
  std::vector<int> materialIds;
  bool checkFlag = false;
  int paletteSizeAtBuild = -1;
};

// Gives the shape a palette of its own (one material of shininess 99) and
// no material mode: what a failed read must leave as it was.
inline void giveOwnPalette(RecordingShape* shape) {
  zm_Material mine;
  mine.setShininess(99);
  shape->pushPalette(mine);
  shape->setMaterialMode(ZM_MATMODE_NONE);
}
// The palette and material mode giveOwnPalette gave, unchanged.
inline void expectOwnPalette(const RecordingShape& shape) {
  ASSERT_EQ(shape.getPaletteSize(), 1);
  EXPECT_FLOAT_EQ(shape.getPaletteMaterial(0)->getShininess(), 99.0f);
  EXPECT_EQ(shape.getMaterialMode(), ZM_MATMODE_NONE);
}

}  // namespace zm_readertest
