/*
 * Builds face sets from small hand-checked meshes and compares the face normals, vertex normals,
 * edge list and vertex-to-face lists with known answers. Most tests follow one path: build, plant
 * or move something, refresh, then read back. Planted normals show what a refresh left alone,
 * while a fresh build of the same positions serves as the reference for what it recomputed. The
 * update flags and the list of moved vertices carry state from an edit to the next refresh, so the
 * order of the calls is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using Faces = std::vector<std::vector<int>>;

// A closed box of 8 corners, as 12 triangles or 6 quads (numbered from 1),
// every face counter-clockwise seen from outside.
const std::vector<zm_Vector> boxCorners{{1, 1, 1},  {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                                        {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
// The corners are numbered row by row, so a walk around a side swaps the last two: 1, 2, 4, 3 goes
// (1,1), (-1,1), (-1,-1), (1,-1) at z = 1. Listing them as 1, 2, 3, 4 would give a crossed quad.
const Faces boxQuads{{1, 2, 4, 3}, {5, 7, 8, 6}, {3, 7, 5, 1},
                     {2, 6, 8, 4}, {1, 5, 6, 2}, {3, 4, 8, 7}};

// Cuts each quad along the diagonal from its first to its third corner and keeps the winding: {1,
// 2, 4, 3} becomes {1, 2, 4} and {1, 4, 3}. Quad f turns into triangles 2f and 2f + 1, which the
// tests rely on. It reads four corners without checking, so it must be given quads.
Faces splitIntoTriangles(const Faces& quads) {
  Faces triangles;
  for (const std::vector<int>& q : quads) {
    triangles.push_back({q[0], q[1], q[2]});
    triangles.push_back({q[0], q[2], q[3]});
  }
  return triangles;
}

// Every normal of `set` equals the one a fresh build of its positions makes.
void expectNormalsAsFreshlyBuilt(const zm_IndexFaceSet& set) {
  std::vector<zm_Vector> places;
  for (int i = 0; i < set.getVertexSize(); ++i) places.push_back(set.getPosition(i));
  Faces faces;
  for (int f = 0; f < set.getFaceSize(); ++f) {
    std::vector<int> face = set.getFaceIndices(f);
    // getFaceIndices counts from 0 and buildFromLists from 1, so the copied indices are shifted
    // before the rebuild.
    for (int& index : face) ++index;
    faces.push_back(face);
  }
  zm_IndexFaceSet fresh;
  // ASSERT leaves only this helper, not the calling test, which carries on after a failure here.
  ASSERT_TRUE(fresh.buildFromLists(&places, &faces, nullptr, false));
  for (int f = 0; f < set.getFaceSize(); ++f) {
    EXPECT_EQ(set.getFaceNormal(f), fresh.getFaceNormal(f)) << "face " << f;
  }
  for (int v = 0; v < set.getVertexSize(); ++v) {
    EXPECT_EQ(set.getVertexNormal(v), fresh.getVertexNormal(v)) << "vertex " << v;
  }
}

// Between refreshes the face flags rest at 1 and the vertex flags at 0. Empty flag lists pass too,
// so call this on a set that already has normals.
void expectFlagsBetweenRefreshes(const zm_IndexFaceSet& set) {
  for (unsigned char flag : set.getFaceUpdateFlags()) EXPECT_EQ(flag, 1);
  for (unsigned char flag : set.getVertexUpdateFlags()) EXPECT_EQ(flag, 0);
}

}  // namespace

TEST(zm_IndexFaceSetNormals, BoxFacesPointOutwardAsQuadsAndTriangles) {
  // In the order of boxQuads: entry 2 is +x because corners 3, 7, 5 and 1 all have x = 1.
  const zm_Vector outward[6] = {{0, 0, 1},  {0, 0, -1}, {1, 0, 0},
                                {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}};
  const Faces triangles = splitIntoTriangles(boxQuads);
  zm_IndexFaceSet quads, split;
  ASSERT_TRUE(quads.buildFromLists(&boxCorners, &boxQuads, nullptr, false));
  ASSERT_TRUE(split.buildFromLists(&boxCorners, &triangles, nullptr, false));
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(quads.getFaceNormal(f), outward[f]) << f;
    EXPECT_EQ(split.getFaceNormal(2 * f), outward[f]) << f;
    EXPECT_EQ(split.getFaceNormal(2 * f + 1), outward[f]) << f;
  }
  // Each corner meets three faces at right angles.
  const double third = 1.0 / std::sqrt(3.0);
  // Corner 0 touches the +x, +y and +z sides, whose normals add up to (1, 1, 1), of length
  // sqrt(3). Only the quads are asked, because after the split a corner can meet two triangles of
  // the same side.
  EXPECT_EQ(quads.getVertexNormal(0), zm_Vector(third, third, third));
  EXPECT_EQ(quads.getVertexNormal(7), zm_Vector(-third, -third, -third));
  expectFlagsBetweenRefreshes(quads);
}

// Each side of a closed box once: 12 for the quads, 18 once the diagonals
// of the split faces join them.
TEST(zm_IndexFaceSetNormals, ClosedBoxEdgeAndAdjacencyCounts) {
  const Faces triangles = splitIntoTriangles(boxQuads);
  struct Case {
    const Faces* faces;
    int edges, facesPerVertexTotal;
  };
  // The totals count one entry per face corner: 6 quads * 4 = 24 and 12 triangles * 3 = 36. The
  // split adds one diagonal per side, 12 + 6 = 18 edges.
  for (const Case& c : {Case{&boxQuads, 12, 24}, Case{&triangles, 18, 36}}) {
    zm_IndexFaceSet set;
    ASSERT_TRUE(set.buildFromLists(&boxCorners, c.faces, nullptr, false));
    EXPECT_EQ(set.getVertexSize(), 8);
    EXPECT_EQ(set.getEdgeSize(), c.edges);
    // A build does not fill the vertex-to-face lists, so they have to be requested before they are
    // read.
    set.makeVertexFaceList();
    int total = 0;
    for (std::size_t v = 0; v < set.getVertexFaces().size(); ++v) {
      const zm_VertexFaceList::Faces faces = set.getVertexFaces()[v];
      EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
      total += static_cast<int>(faces.size());
    }
    EXPECT_EQ(total, c.facesPerVertexTotal);
    const std::vector<int>& edges = set.getEdges();
    // Edges lie flat as pairs with the smaller vertex first. Strictly smaller holds here because
    // no box face repeats a corner.
    for (size_t i = 0; i + 1 < edges.size(); i += 2) EXPECT_LT(edges[i], edges[i + 1]);
  }
}

// Counted from 0 the faces are {3, 1, 2} and {2, 1, 0}. Vertex 1 meets 3 before 2, so 1-3 comes
// ahead of 1-2: the groups are sorted by their smaller vertex, but not inside. The side 2-1 of the
// second face is already known and adds nothing.
TEST(zm_IndexFaceSetNormals, EdgesGroupBySmallerVertexInTheOrderFirstMet) {
  const std::vector<zm_Vector> places{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const Faces faces{{4, 2, 3}, {3, 2, 1}};
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromLists(&places, &faces, nullptr, false));
  EXPECT_EQ(set.getEdges(), (std::vector<int>{0, 1, 0, 2, 1, 3, 1, 2, 2, 3}));
}

// Face 1 is {3, 3, 1} counted from 0. It enters vertex 3's list once per corner, its side from 3
// to 3 is kept as an edge, and its zero area gives a zero normal instead of a division by zero
// length.
TEST(zm_IndexFaceSetNormals, AFaceUsingAVertexTwiceIsListedTwiceAndHasNoNormal) {
  const std::vector<zm_Vector> places{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
  const Faces faces{{1, 2, 3}, {4, 4, 2}};
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromLists(&places, &faces, nullptr, false));
  set.makeVertexFaceList();
  EXPECT_EQ(set.getVertexFaces()[3].toVector(), (std::vector<int>{1, 1}));
  EXPECT_EQ(set.getVertexFaces()[1].toVector(), (std::vector<int>{0, 1}));
  EXPECT_EQ(set.getFaceNormal(1), zm_Vector());
  EXPECT_EQ(set.getVertexNormal(3), zm_Vector());         // only degenerate faces
  EXPECT_EQ(set.getVertexNormal(1), zm_Vector(0, 0, 1));  // the zero adds nothing
  EXPECT_EQ(set.getEdges(), (std::vector<int>{0, 1, 0, 2, 1, 2, 1, 3, 3, 3}));
}

// At the inward corner the sides (-0.5, -1.5) and (-1.5, -0.5) have cross product -2, so a normal
// taken there alone would point to -z. The diagonals (2, 2) and (-0.5, 0.5) give +2, the true
// side.
TEST(zm_IndexFaceSetNormals, QuadNormalFollowsTheCornerOrderAndIgnoresAConcaveCorner) {
  // A dart: corner 3 (number 4 below) bends inwards.
  const std::vector<zm_Vector> places{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1.5, 0.5, 0}};
  const Faces counterClockwise{{1, 2, 3, 4}};
  const Faces clockwise{{4, 3, 2, 1}};
  zm_IndexFaceSet front, back;
  ASSERT_TRUE(front.buildFromLists(&places, &counterClockwise, nullptr, false));
  ASSERT_TRUE(back.buildFromLists(&places, &clockwise, nullptr, false));
  EXPECT_EQ(front.getFaceNormal(0), zm_Vector(0, 0, 1));
  EXPECT_EQ(back.getFaceNormal(0), zm_Vector(0, 0, -1));
  const int corners[3] = {0, 1, 2};
  // These three corners do span an area, yet a count of 3 gives the zero vector, so this call is
  // no way to get a triangle's normal.
  EXPECT_EQ(front.calcPolygonNormal(3, corners), zm_Vector());
}

TEST(zm_IndexFaceSetNormals, ArraysBuildWaitsForTheFirstRefresh) {
  const int quad[4] = {0, 1, 3, 2};
  const zm_Vector places[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromArrays(1, 4, quad, 4, places, 0));
  set.updateNormals();  // a fresh set gets face normals only
  EXPECT_EQ(set.getFaceNormal(0), zm_Vector(0, 0, 1));
  EXPECT_TRUE(set.getVertexNormals().empty());
  // The second call finds the face normals in place and adds the vertex normals from them. A
  // caller that needs both right after an arrays build has to refresh twice.
  set.updateNormals();
  EXPECT_EQ(set.getVertexNormal(2), zm_Vector(0, 0, 1));
  expectFlagsBetweenRefreshes(set);
}

// Moving one vertex recomputes the faces around it and the vertices of those
// faces, and nothing else: the normals planted elsewhere stay.
TEST(zm_IndexFaceSetNormals, MovingOneVertexRefreshesOnlyItsNeighbourhood) {
  const Faces triangles = splitIntoTriangles(boxQuads);
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromLists(&boxCorners, &triangles, nullptr, false));
  // A unit vector that no side of the box has, so finding it later means that the entry was not
  // recomputed.
  const zm_Vector planted(0.6, 0.8, 0);
  for (int v = 0; v < 8; ++v) set.setVertexNormal(v, planted);
  std::vector<bool> aroundVertex0(12), cornerOfThoseFaces(8);
  // Vertex 0 lies in triangles 0, 1, 5, 8 and 9, whose corners are vertices 0 to 5. Vertices 6 and
  // 7 are therefore the two that must keep the planted normal.
  for (int f = 0; f < 12; ++f) {
    const std::vector<int> face = set.getFaceIndices(f);
    aroundVertex0[f] = std::count(face.begin(), face.end(), 0) > 0;
    if (!aroundVertex0[f]) {
      set.setFaceNormal(f, planted);
    } else {
      for (int v : face) cornerOfThoseFaces[v] = true;
    }
  }
  ASSERT_TRUE(set.setPosition(0, 3, 1, 1));
  set.updateVertexNormals();
  for (int f = 0; f < 12; ++f) {
    if (aroundVertex0[f]) {
      EXPECT_NE(set.getFaceNormal(f), planted) << f;
    } else {
      EXPECT_EQ(set.getFaceNormal(f), planted) << f;
    }
  }
  for (int v = 0; v < 8; ++v) {
    // Compares two truth values, so it fails both for a vertex refreshed without need and for one
    // missed. The exact normals are not checked, since vertices 1 to 5 also touch planted faces.
    EXPECT_EQ(set.getVertexNormal(v) == planted, !cornerOfThoseFaces[v]) << v;
  }
  expectFlagsBetweenRefreshes(set);
  // The refresh uses up the list of moved vertices and clears the changed mark; otherwise the next
  // one would repeat this work.
  EXPECT_TRUE(set.getModifiedVertices().empty());
  EXPECT_FALSE(set.isChanged());
}

// The refresh that follows any build, in whatever order the renderer asks
// for face and vertex normals, gives the normals of a fresh build.
TEST(zm_IndexFaceSetNormals, EditsAfterAnyBuildAreRefreshedRight) {
  const Faces triangles = splitIntoTriangles(boxQuads);
  struct Case {
    const char* what;
    bool fromArrays;
    bool flatFirst;  // a face refresh before the vertex refresh
    bool normalsBeforeEdit;
  };
  // normalsBeforeEdit matters only for the arrays cases, as a lists build makes its normals
  // itself. The last case edits a set that has no normals at all.
  for (const Case& c : {Case{"lists, smooth", false, false, false},
                        Case{"lists, flat then smooth", false, true, false},
                        Case{"arrays, flat then smooth", true, true, true},
                        Case{"arrays, smooth", true, false, true},
                        Case{"arrays, edit before any normal", true, false, false}}) {
    SCOPED_TRACE(c.what);
    zm_IndexFaceSet set;
    if (c.fromArrays) {
      std::vector<int> flat;
      for (const std::vector<int>& face : triangles) {
        flat.insert(flat.end(), face.begin(), face.end());
      }
      // The flattened faces still count from 1, so the base is 1.
      ASSERT_TRUE(set.buildFromArrays(12, 3, flat.data(), 8, boxCorners.data(), 1));
      if (c.normalsBeforeEdit) set.updateFaceNormals();
    } else {
      ASSERT_TRUE(set.buildFromLists(&boxCorners, &triangles, nullptr, false));
    }
    // Vertices 0 and 6 share no triangle but have neighbours in common, such as vertex 2, whose
    // normal must take in both moves.
    set.setPosition(0, 2, 3, 4);
    set.setPosition(6, 1, -3, -2);
    // The face refresh must leave a record of which vertex normals are out of date, or the vertex
    // refresh after it would keep the old ones.
    if (c.flatFirst) set.updateFaceNormals();
    set.updateVertexNormals();
    expectNormalsAsFreshlyBuilt(set);
    expectFlagsBetweenRefreshes(set);
    set.setPosition(0, 1, 1, 1);  // and the next edit, too
    set.updateVertexNormals();
    expectNormalsAsFreshlyBuilt(set);
  }
}

// On an empty set every request returns without filling a list. On an unchanged one the planted
// normal survives and the vertex-to-face lists stay empty, so the refresh stops before building
// them.
TEST(zm_IndexFaceSetNormals, RefreshOfAnEmptyOrUnchangedSetDoesNothing) {
  zm_IndexFaceSet empty;
  empty.updateNormals();
  empty.updateVertexNormals();
  empty.makeVertexFaceList();
  empty.makeEdgeList();
  EXPECT_TRUE(empty.getFaceNormals().empty());
  EXPECT_TRUE(empty.getVertexFaces().empty());

  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromLists(&boxCorners, &boxQuads, nullptr, false));
  const zm_Vector planted(0, 1, 0);
  set.setFaceNormal(0, planted);
  set.updateVertexNormals();
  EXPECT_EQ(set.getFaceNormal(0), planted);
  EXPECT_TRUE(set.getVertexFaces().empty());
}

// A face recomputed on request between refreshes is not skipped by the next
// refresh, and the vertex normals of its corners follow it.
TEST(zm_IndexFaceSetNormals, RecomputingOneFaceOnRequestKeepsRefreshesRight) {
  const Faces triangles = splitIntoTriangles(boxQuads);
  zm_IndexFaceSet set;
  ASSERT_TRUE(set.buildFromLists(&boxCorners, &triangles, nullptr, false));
  // Both planted values are wrong for this box, so either one would show up in the comparison if
  // it survived.
  set.setFaceNormal(0, zm_Vector(1, 0, 0));
  set.setVertexNormal(0, zm_Vector(1, 0, 0));
  set.recomputeFaceNormal(0);
  EXPECT_EQ(set.getFaceNormal(0), zm_Vector(0, 0, 1));
  EXPECT_EQ(set.getFaceUpdateFlags(), std::vector<unsigned char>(12, 1));
  EXPECT_EQ(set.getVertexUpdateFlags()[0], 1);  // waits for the vertex refresh
  set.updateVertexNormals();
  expectNormalsAsFreshlyBuilt(set);
  // A further edit checks that the request left the flags fit for an ordinary refresh.
  set.setPosition(0, 0, 2, 1);
  set.updateVertexNormals();
  expectNormalsAsFreshlyBuilt(set);
}
