// Model files arrive cut short (a full disk, an interrupted copy): every
// sample file of each reader family, cut anywhere before the text that ends
// it, is refused, and the face set or solid that was to be filled keeps what
// it held. The fuzz seeds serve as the sample files.

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Solid.h"

namespace {

const std::string corpus = QUINTEL_FUZZ_CORPUS;

using zm_readertest::readBytes;

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

template <class Shape> bool readSTL(Shape& s, const std::string& p) { return s.readSTLFile(p, true, 0.0); }
template <class Shape> bool readDXF(Shape& s, const std::string& p) { return s.readDXFFile(p, true); }
template <class Shape> bool readX(Shape& s, const std::string& p) { return s.loadD3DX(p, "", -1, true); }
template <class Shape> bool readSMF(Shape& s, const std::string& p) { return s.readSMFFile(p); }
template <class Shape> bool read3DC(Shape& s, const std::string& p) { return s.read3DCFile(p, true); }
template <class Shape> bool readHRC(Shape& s, const std::string& p) { return s.readHRCFile(p); }
template <class Shape> bool readVRML(Shape& s, const std::string& p) { return s.readVRMLFile(p, true, true); }
template <class Shape> bool readMQO(Shape& s, const std::string& p) {
  return s.readMQOFile(p, "obj1", true, true, true);
}

struct Family {
  const char* folder;  // below the corpus folder
  std::size_t skip;    // leading bytes that are the fuzz target's, not the file's
  const char* end;     // the text that starts the file's end (see endOf)
  bool (*readSet)(zm_IndexFaceSet&, const std::string&);
  bool (*readSolid)(zm_Solid&, const std::string&);
};

const Family families[] = {
    {"stl_reader", 0, "endsolid", &readSTL<zm_IndexFaceSet>, &readSTL<zm_Solid>},
    {"dxf_reader", 0, "EOF", &readDXF<zm_IndexFaceSet>, &readDXF<zm_Solid>},
    {"x_reader", 0, "}", &readX<zm_IndexFaceSet>, &readX<zm_Solid>},
    {"x_solid_reader", 0, "}", &readX<zm_IndexFaceSet>, &readX<zm_Solid>},
    {"smf_reader", 0, "f", &readSMF<zm_IndexFaceSet>, &readSMF<zm_Solid>},
    {"3dc_reader", 0, "}", &read3DC<zm_IndexFaceSet>, &read3DC<zm_Solid>},
    {"hrc_reader", 0, "}", &readHRC<zm_IndexFaceSet>, &readHRC<zm_Solid>},
    {"vrml_reader", 0, "}", &readVRML<zm_IndexFaceSet>, &readVRML<zm_Solid>},
    {"mqo_reader", 1, "}", &readMQO<zm_IndexFaceSet>, &readMQO<zm_Solid>},
};

// Where the file's end begins: the last occurrence of the end text in any
// case; for "}", the brace that closes the last block still open (a stray
// "}" after it ends nothing).
std::size_t endOf(const std::string& bytes, const std::string& endText) {
  if (endText == "}") {
    std::size_t end = std::string::npos;
    long long open = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] == '{') ++open;
      if (bytes[at] == '}' && --open == 0) end = at;
    }
    return end;
  }
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  return lower(bytes).rfind(lower(endText));
}

// Ten lengths short of the end: five that end a line (the last of them right
// before the end's line) and five inside a line, spread over the file.
std::vector<std::size_t> cutPoints(const std::string& bytes, std::size_t end) {
  std::vector<std::size_t> lineEnds;
  std::vector<std::size_t> inside;
  for (std::size_t length = 1; length <= end; ++length) {
    (bytes[length - 1] == '\n' ? lineEnds : inside).push_back(length);
  }
  std::set<std::size_t> cuts;
  for (const std::vector<std::size_t>* group : {&lineEnds, &inside}) {
    const std::size_t n = group->size();
    for (std::size_t k = 1; n > 0 && k <= 5; ++k) cuts.insert((*group)[k * (n - 1) / 5]);
  }
  return {cuts.begin(), cuts.end()};
}

const std::vector<zm_Vector> tetraPoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::vector<std::vector<int>> tetraFaces = {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}};

std::string describe(const zm_IndexFaceSet& set) {
  std::string text = std::to_string(set.getVertexSize()) + " " + std::to_string(set.getFaceSize());
  for (int v = 0; v < set.getVertexSize(); ++v) {
    const zm_Vector p = set.getPosition(v);
    text += " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
  }
  for (int index : set.getIndices()) text += " " + std::to_string(index);
  return text;
}

void expectRefusedAndKept(const Family& family, const std::string& bytes) {
  const zm_readertest::TextFile file(bytes);
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromLists(&tetraPoints, &tetraFaces, nullptr, true));
  const std::string before = describe(set);
  EXPECT_FALSE(family.readSet(set, file.path()));
  EXPECT_EQ(describe(set), before);

  zm_Solid solid;
  zm_Solid copy;
  ASSERT_TRUE(solid.buildFromLists(&tetraPoints, &tetraFaces, nullptr, true));
  copy.copyFrom(solid);
  EXPECT_FALSE(family.readSolid(solid, file.path()));
  EXPECT_EQ(solid.vertexCount(), 4);
  EXPECT_TRUE(solid.compare(copy));
}

}  // namespace

TEST(ReaderCutShort, EverySampleCutBeforeItsEndIsRefusedAndTheShapeKept) {
  for (const Family& family : families) {
    int samples = 0;
    for (const std::string& name : filesIn(corpus + family.folder)) {
      const std::string bytes = readBytes(corpus + family.folder + "/" + name).substr(family.skip);
      zm_IndexFaceSet whole;
      const zm_readertest::TextFile wholeFile(bytes);
      // A sample refused whole says nothing about its cut copies.
      if (!family.readSet(whole, wholeFile.path())) continue;
      ++samples;
      const std::size_t end = endOf(bytes, family.end);
      ASSERT_NE(end, std::string::npos) << family.folder << "/" << name;
      for (std::size_t length : cutPoints(bytes, end)) {
        SCOPED_TRACE(std::string(family.folder) + "/" + name + " cut to " + std::to_string(length) +
                     " of " + std::to_string(bytes.size()) + " bytes");
        expectRefusedAndKept(family, bytes.substr(0, length));
      }
    }
    EXPECT_GT(samples, 0) << family.folder;
  }
}

// An empty file, or a document without the object asked for, names no face:
// it is refused, and a solid keeps what it held, as a face set does.
TEST(ReaderCutShort, FilesThatNameNoFaceAreRefusedAndTheShapeKept) {
  const struct {
    Family family;
    std::string text;
  } cases[] = {
      {families[0], ""},
      {families[0], "solid empty\nendsolid empty\n"},
      {families[2], ""},
      {families[2], "xof 0302txt 0032\nFrame F {\nMesh {\n0;\n0;\n}\n}\n"},
      {families[5], ""},
      {families[5], "3DC\n"},
      {families[8], "Metasequoia Document\nFormat Text Ver 1.0\nObject \"other\" {\nvertex 3 {\n"
                    "0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n3 V(0 1 2)\n}\n}\nEof\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family.folder) + ": " + c.text);
    expectRefusedAndKept(c.family, c.text);
  }
}
