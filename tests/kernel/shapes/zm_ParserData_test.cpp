#include "kernel/shapes/zm_ParserData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

// What every reader does to its target: one clearForParse and, once the file
// was parsed, one buildFromLists with what it gathered.
bool readInto(zm_ParserData* target, bool parsed) {
  target->clearForParse();
  if (!parsed) return false;
  const std::vector<zm_Vector> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<std::vector<int>> faces{{1, 2, 3, 4}};
  const std::vector<int> materials{2};
  return target->buildFromLists(&positions, &faces, &materials, true);
}

}  // namespace

TEST(zm_ParserData, AReaderFillsAFaceSetThroughTheInterface) {
  zm_IndexFaceSet set;
  zm_ParserData* target = &set;
  ASSERT_TRUE(readInto(target, true));
  EXPECT_EQ(set.getFaceType(), zm_IndexFaceSet::quads);
  EXPECT_EQ(set.getFaceIndices(0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(set.getFaceMaterialID(0), 2);
  EXPECT_EQ(set.getFaceNormal(0), zm_Vector(0, 0, 1));
  EXPECT_EQ(target->getObjectType(), ZM_INDEXFACESET);
}

TEST(zm_ParserData, AReaderThatFailsBeforeBuildingLeavesAFaceSetAsItWas) {
  zm_IndexFaceSet set;
  set.makeCone(5, 1, 2);
  EXPECT_FALSE(readInto(&set, false));
  EXPECT_EQ(set.getVertexSize(), 7);
  EXPECT_EQ(set.getFaceSize(), 10);
  EXPECT_EQ(set.getFaceType(), zm_IndexFaceSet::triangles);
}

// A file that cannot be read leaves the set as it was, whatever the format:
// a face set has nothing to clear before a reader fills it.
TEST(zm_ParserData, ReadingAMissingFileFailsAndKeepsTheSet) {
  zm_IndexFaceSet set;
  set.makeBox(1, 2, 3);
  zm_ParserData& shape = set;
  const std::string missing = "/nonexistent/quintel/model";
  EXPECT_FALSE(shape.readSMFFile(missing + ".smf"));
  EXPECT_FALSE(shape.readVRMLFile(missing + ".wrl", true, true));
  EXPECT_FALSE(shape.readSTLFile(missing + ".stl", true, 0.5));
  EXPECT_FALSE(shape.readHRCFile(missing + ".hrc"));
  EXPECT_FALSE(shape.read3DCFile(missing + ".3dc", true));
  EXPECT_FALSE(shape.readDXFFile(missing + ".dxf", false));
  EXPECT_FALSE(shape.readMQOFile(missing + ".mqo", "obj1", true, false, true));
  EXPECT_FALSE(set.loadD3DX(missing + ".x", "mesh", false));
  EXPECT_EQ(set.getVertexSize(), 8);
  EXPECT_EQ(set.getFaceSize(), 6);
  EXPECT_EQ(set.getPosition(0), zm_Vector(0.5, 1, 1.5));
}
