/*
 * Exercises the storage side of a face set: sizing, the two ways to build it, material ids,
 * positions, normals and the answers to bad indices. Most tests start from one small square, so
 * that a refused call can be shown to leave real content untouched. Builds replace everything at
 * once or nothing at all, and a captured report tells bad indices from input that is turned down
 * silently. Setters return false when the index, less its base, falls outside the set, while
 * getters answer with a neutral value.
 */
#include "kernel/shapes/zm_IndexFaceSet.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/formats/x/zm_D3DXSkinData.h"

namespace {

using Faces = std::vector<std::vector<int>>;

// A unit square in z = 0 split into two triangles, numbered from 1.
const std::vector<zm_Vector> squareCorners{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
// The second triangle runs along the shared side in the opposite direction, 3 to 2, so both are
// counter-clockwise and face +z.
const Faces squareTriangles{{1, 2, 3}, {3, 2, 4}};

// Uses EXPECT because ASSERT needs a function that returns void. After a failed build the caller
// still goes on with the set.
zm_IndexFaceSet* buildSquare(zm_IndexFaceSet& set) {
  EXPECT_TRUE(set.buildFromLists(&squareCorners, &squareTriangles, nullptr, false));
  return &set;
}

std::vector<int> allIndices(const zm_IndexFaceSet& set) { return set.getIndices(); }

}  // namespace

TEST(zm_IndexFaceSet, NewSetIsEmptyWithItsOwnPalette) {
  zm_IndexFaceSet set;
  EXPECT_EQ(set.getObjectType(), ZM_INDEXFACESET);
  EXPECT_EQ(set.getVertexSize(), 0);
  EXPECT_EQ(set.getFaceSize(), 0);
  EXPECT_EQ(set.getFaceType(), zm_IndexFaceSet::noFaces);
  EXPECT_TRUE(set.isChanged());
  EXPECT_FALSE(set.hasFaceMaterialIDs());
  ASSERT_NE(set.getSkinData(), nullptr);  // every set owns one, empty at first
  EXPECT_EQ(set.getSkinData()->getFrameCount(), 0);
  EXPECT_NE(set.getMatAdmin(), nullptr);
  // Reading from an empty set is allowed: vectors come back as zero, numbers as -1 and lists
  // empty.
  EXPECT_EQ(set.getFaceNormal(0), zm_Vector());
  EXPECT_EQ(set.getFaceData(0, 0), -1);
  EXPECT_TRUE(set.getFaceIndices(0).empty());
  EXPECT_FALSE(set.setPosition(0, zm_Vector(1, 2, 3)));
}

TEST(zm_IndexFaceSet, SetSizeRefusesWhatNoSetCanHold) {
  struct Case {
    int faces, corners, vertices;
  };
  // A set needs at least one face, 3 or 4 corners per face and 3 vertices. In the last case the
  // corner total, about 1.07 billion * 4, does not fit in an int.
  for (const Case& c : {Case{0, 3, 3}, Case{1, 5, 3}, Case{1, 2, 3}, Case{1, 3, 2}, Case{-4, 3, 8},
                        Case{INT_MAX / 2, 4, 8}}) {
    zm_IndexFaceSet set;
    EXPECT_FALSE(set.setSize(c.faces, c.corners, c.vertices))
        << c.faces << " " << c.corners << " " << c.vertices;
    EXPECT_EQ(set.getFaceType(), zm_IndexFaceSet::noFaces);
    EXPECT_EQ(set.getVertexSize(), 0);
  }
}

// The set is filled, given a material id and edited first, so that each list has something to
// lose. The 12 zeros are 3 faces * 4 corners.
TEST(zm_IndexFaceSet, SetSizeEmptiesEverythingButTheSize) {
  zm_IndexFaceSet set;
  buildSquare(set);
  set.setFaceMaterialID(0, 2);
  set.setPosition(1, 5, 5, 5);
  ASSERT_TRUE(set.setSize(3, 4, 5));
  EXPECT_EQ(set.getFaceType(), zm_IndexFaceSet::quads);
  EXPECT_EQ(set.getFaceSize(), 3);
  EXPECT_EQ(set.getVertexSize(), 5);
  EXPECT_EQ(set.getIndices(), std::vector<int>(12, 0));
  EXPECT_EQ(set.getFaceMaterialID(2), -1);
  EXPECT_FALSE(set.hasFaceMaterialIDs());
  EXPECT_TRUE(set.getFaceNormals().empty());
  EXPECT_TRUE(set.getVertexNormals().empty());
  EXPECT_TRUE(set.getEdges().empty());
  EXPECT_TRUE(set.getVertexFaces().empty());
  EXPECT_TRUE(set.getModifiedVertices().empty());
}

// The two triangles have six sides but five edges, since the diagonal 1-2 is shared. Corner 3 of a
// triangle and vertex 4 of four lie just past the end and get the neutral answers. After this
// build nothing is left to refresh, so the set is not marked as changed.
TEST(zm_IndexFaceSet, BuildFromListsStoresZeroBasedFacesAndMakesNormalsAndEdges) {
  zm_IndexFaceSet set;
  buildSquare(set);
  EXPECT_EQ(set.getVertexSize(), 4);
  EXPECT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getFaceType(), zm_IndexFaceSet::triangles);
  EXPECT_EQ(allIndices(set), (std::vector<int>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(set.getFaceIndices(1), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(set.getFaceData(1, 2), 3);
  EXPECT_EQ(set.getFaceData(1, 3), -1);
  EXPECT_EQ(set.getFaceData(2, 0), -1);
  EXPECT_EQ(set.getPosition(3), zm_Vector(1, 1, 0));
  EXPECT_EQ(set.getPosition(4), zm_Vector());
  EXPECT_EQ(set.getEdges(), (std::vector<int>{0, 1, 0, 2, 1, 2, 1, 3, 2, 3}));
  EXPECT_EQ(set.getFaceNormal(0), zm_Vector(0, 0, 1));
  EXPECT_EQ(set.getFaceNormal(1), zm_Vector(0, 0, 1));
  EXPECT_EQ(set.getVertexNormal(3), zm_Vector(0, 0, 1));
  EXPECT_FALSE(set.isChanged());
  EXPECT_FALSE(set.hasFaceMaterialIDs());
}

TEST(zm_IndexFaceSet, BuildFromListsStoresPositionsAsFloats) {
  const std::vector<zm_Vector> corners{{0.1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Faces faces{{1, 2, 3}};
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromLists(&corners, &faces, nullptr, true));
  // 0.1 has no exact binary form, and the float nearest to it differs from the double. Compare
  // stored positions with the float value unless the number is exact in both.
  EXPECT_EQ(set.getPosition(0).x, static_cast<double>(0.1f));
}

// Three ids for two faces are ignored as a whole, not cut to fit, and the build still succeeds. An
// id of -1 stands for none.
TEST(zm_IndexFaceSet, MaterialIdsAreTakenOnlyOnePerFace) {
  const std::vector<int> two{4, 7};
  const std::vector<int> three{4, 7, 9};
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromLists(&squareCorners, &squareTriangles, &three, false));
  EXPECT_EQ(set.getFaceMaterialID(0), -1);
  EXPECT_FALSE(set.hasFaceMaterialIDs());
  ASSERT_TRUE(set.buildFromLists(&squareCorners, &squareTriangles, &two, false));
  EXPECT_EQ(set.getFaceMaterialID(0), 4);
  EXPECT_EQ(set.getFaceMaterialID(1), 7);
  EXPECT_EQ(set.getFaceMaterialID(2), -1);
  EXPECT_TRUE(set.hasFaceMaterialIDs());
}

// A refused index must not set the mark that says the set has material ids; the first accepted one
// does.
TEST(zm_IndexFaceSet, SetFaceMaterialIdMarksTheSet) {
  zm_IndexFaceSet set;
  EXPECT_FALSE(set.setFaceMaterialID(0, 1));
  buildSquare(set);
  EXPECT_FALSE(set.setFaceMaterialID(2, 1));
  EXPECT_FALSE(set.setFaceMaterialID(-1, 1));
  EXPECT_FALSE(set.hasFaceMaterialIDs());
  EXPECT_TRUE(set.setFaceMaterialID(1, 3));
  EXPECT_EQ(set.getFaceMaterialID(1), 3);
  EXPECT_TRUE(set.hasFaceMaterialIDs());
}

// Every refused build leaves the previous geometry exactly as it was.
TEST(zm_IndexFaceSet, RefusedBuildsKeepThePreviousGeometry) {
  const std::vector<zm_Vector> two{{0, 0, 0}, {1, 0, 0}};
  const std::vector<zm_Vector> five{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}};
  const Faces mixed{{1, 2, 3}, {1, 2, 3, 4}};
  const Faces pentagon{{1, 2, 3, 4, 5}};
  const Faces edge{{1, 2}};
  // The first face is valid and the second names vertex 5 of 4, so a build that stored faces while
  // checking them would already have overwritten the old ones.
  const Faces tooHigh{{1, 2, 3}, {3, 2, 5}};
  const Faces zero{{0, 1, 2}};
  const Faces negative{{1, -2, 3}};
  const Faces empty;
  const Faces triangle{{1, 2, 3}};
  struct Case {
    const char* what;
    const std::vector<zm_Vector>* positions;
    const Faces* faces;
    int reports;
  };
  for (const Case& c :
       {Case{"no positions", nullptr, &triangle, 0}, Case{"no faces", &five, nullptr, 0},
        Case{"triangle and quad", &five, &mixed, 0}, Case{"pentagon", &five, &pentagon, 0},
        Case{"two corners", &five, &edge, 0}, Case{"two vertices", &two, &triangle, 0},
        Case{"index past the last vertex", &squareCorners, &tooHigh, 1},
        Case{"index 0", &squareCorners, &zero, 1},
        Case{"negative index", &squareCorners, &negative, 1},
        Case{"empty face list", &five, &empty, 1}}) {
    zm_IndexFaceSet set;
    buildSquare(set);
    // Leaves an edit waiting, so the test also sees whether a refused build drops the list of
    // moved vertices.
    set.setPosition(3, 2, 2, 0);
    zm_ReportCapture capture;
    EXPECT_FALSE(set.buildFromLists(c.positions, c.faces, nullptr, true)) << c.what;
    EXPECT_EQ(static_cast<int>(capture.count()), c.reports) << c.what;
    EXPECT_EQ(set.getVertexSize(), 4) << c.what;
    EXPECT_EQ(allIndices(set), (std::vector<int>{0, 1, 2, 2, 1, 3})) << c.what;
    EXPECT_EQ(set.getPosition(3), zm_Vector(2, 2, 0)) << c.what;
    EXPECT_EQ(set.getModifiedVertices(), std::vector<int>{3}) << c.what;
    EXPECT_EQ(set.getEdgeSize(), 5) << c.what;
  }
}

TEST(zm_IndexFaceSet, RefusedIndicesAreReportedByName) {
  const Faces tooHigh{{1, 2, 9}};
  zm_IndexFaceSet set;
  zm_ReportCapture capture;
  EXPECT_FALSE(set.buildFromLists(&squareCorners, &tooHigh, nullptr, false));
  ASSERT_EQ(capture.count(), 1u);
  // Searches for the text instead of comparing the whole report, so other words around it do not
  // matter.
  EXPECT_NE(capture.texts()[0].find("zm_IndexFaceSet::buildFromLists -- ErrorCode 2"),
            std::string::npos);
}

// Base 11 turns 11, 12, 14, 13 into 0, 1, 3, 2. The edges are ready after the build and hold the
// four sides without a diagonal; the normals wait for a refresh.
TEST(zm_IndexFaceSet, BuildFromArraysSubtractsTheBaseAndMakesNoNormals) {
  const int quad[4] = {11, 12, 14, 13};
  const zm_Vector corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromArrays(1, 4, quad, 4, corners, 11));
  EXPECT_EQ(set.getFaceType(), zm_IndexFaceSet::quads);
  EXPECT_EQ(allIndices(set), (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(set.getEdges(), (std::vector<int>{0, 1, 0, 2, 1, 3, 2, 3}));
  EXPECT_TRUE(set.getFaceNormals().empty());
  EXPECT_TRUE(set.getVertexNormals().empty());
  EXPECT_EQ(set.getPosition(3), zm_Vector(1, 1, 0));
}

TEST(zm_IndexFaceSet, BuildFromArraysRefusesIndicesOutsideTheVertices) {
  const zm_Vector corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const int lowQuad[4] = {0, 1, 3, 2};   // base 1 makes the first -1
  const int highQuad[4] = {1, 2, 5, 3};  // base 1 makes the third 4
  // INT_MIN less the base does not fit in an int, so this case covers a subtraction that would
  // overflow before any range check.
  const int extreme[4] = {INT_MIN, 1, 2, 3};
  for (const int* quad : {lowQuad, highQuad, extreme}) {
    zm_IndexFaceSet set;
    buildSquare(set);
    zm_ReportCapture capture;
    EXPECT_FALSE(set.buildFromArrays(1, 4, quad, 4, corners, 1));
    EXPECT_EQ(capture.count(), 1u);
    EXPECT_EQ(set.getFaceType(), zm_IndexFaceSet::triangles);
    EXPECT_EQ(set.getFaceSize(), 2);
  }
  zm_IndexFaceSet set;
  EXPECT_FALSE(set.buildFromArrays(1, 4, nullptr, 4, corners, 0));
  // These indices are valid with base 0, so the face count of 0 is the reason for the refusal.
  EXPECT_FALSE(set.buildFromArrays(0, 4, lowQuad, 4, corners, 0));
  EXPECT_EQ(set.getVertexSize(), 0);
}

// The list keeps the order of the first move: vertex 2 is moved twice but stays ahead of 1, with
// its latest position. Refused calls, including index 0 with base 1, add nothing to it.
TEST(zm_IndexFaceSet, SetPositionListsEachMovedVertexOnce) {
  zm_IndexFaceSet set;
  buildSquare(set);
  const double place[3] = {7, 8, 9};
  EXPECT_TRUE(set.setPosition(2, zm_Vector(1, 2, 3)));
  EXPECT_TRUE(set.setPosition(3, 4.0, 5.0, 6.0, 1));  // vertex 2 again
  EXPECT_TRUE(set.setPosition(1, place));
  EXPECT_FALSE(set.setPosition(4, 0.0, 0.0, 0.0));
  EXPECT_FALSE(set.setPosition(0, 0.0, 0.0, 0.0, 1));
  EXPECT_FALSE(set.setPosition(0, static_cast<const double*>(nullptr)));
  EXPECT_TRUE(set.isChanged());
  EXPECT_EQ(set.getModifiedVertices(), (std::vector<int>{2, 1}));
  EXPECT_EQ(set.getPosition(2), zm_Vector(4, 5, 6));
  EXPECT_EQ(set.getPosition(1), zm_Vector(7, 8, 9));
}

// The base is taken off before the range check: 2 with base 1 is face 1, but 2 alone is past the
// end of two faces.
TEST(zm_IndexFaceSet, NormalsAreAddressedWithAnIndexBase) {
  zm_IndexFaceSet set;
  buildSquare(set);
  EXPECT_TRUE(set.setFaceNormal(2, zm_Vector(1, 0, 0), 1));
  EXPECT_EQ(set.getFaceNormal(1), zm_Vector(1, 0, 0));
  EXPECT_EQ(set.getFaceNormal(2, 1), zm_Vector(1, 0, 0));
  EXPECT_FALSE(set.setFaceNormal(2, zm_Vector(1, 0, 0)));
  EXPECT_TRUE(set.setVertexNormal(3, zm_Vector(0, 1, 0)));
  EXPECT_EQ(set.getVertexNormal(4, 1), zm_Vector(0, 1, 0));
  EXPECT_FALSE(set.setVertexNormal(0, zm_Vector(0, 1, 0), 1));
  EXPECT_EQ(set.getVertexNormal(-1), zm_Vector());
  // Setting a normal by hand does not disturb the face flags, so the next refresh has no reason to
  // replace it.
  EXPECT_EQ(set.getFaceUpdateFlags(), (std::vector<unsigned char>{1, 1}));
}

// Without keys the writer returns false before it creates a file, and clearForParse keeps the
// geometry.
TEST(zm_IndexFaceSet, AnimationWithoutKeysAndClearingForAReaderTouchNothing) {
  zm_IndexFaceSet set;
  buildSquare(set);
  const std::string path = ::testing::TempDir() + "zm_IndexFaceSet_write_test.out";
  // Removes what an earlier run may have left, since the check below takes any existing file as a
  // failure.
  std::remove(path.c_str());
  EXPECT_FALSE(set.writeVRMLAnimationFile(path, nullptr, nullptr, nullptr, false));
  EXPECT_EQ(std::fopen(path.c_str(), "r"), nullptr);
  set.clearForParse();
  EXPECT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getVertexSize(), 4);
}
