/*
 * Exercises a point set whose ids come from a pool, so that a removed id is given to a later
 * point. The tests change the set through pushVertex, setVertex, setDrawMode and setColorID, then
 * read back size, capacity, per-point values and the summary answers isAllDrawn and
 * isAllModelColor. Those summaries must stay in step with every removal, reuse and clear, which is
 * what most of the sequences here are built to show.
 */
#include "kernel/shapes/zm_Point.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/core/zm_ObjectType.h"

namespace {

// Walks the pool from -1, which asks for the first used id, until nextUsed answers -1 for the end.
// Removed ids are skipped.
std::vector<int> liveIds(const zm_Point& points) {
  std::vector<int> ids;
  for (int id = points.getIdPool().nextUsed(-1); id != -1; id = points.getIdPool().nextUsed(id)) {
    ids.push_back(id);
  }
  return ids;
}

// An id not in use gives (-99, -99, -99), which no test stores, so a missing point fails the
// comparison instead of dereferencing null.
zm_Vector at(const zm_Point& points, int id) {
  const zm_FVector* p = points.getVertex(id);
  return p ? zm_Vector(*p) : zm_Vector(-99, -99, -99);
}

TEST(Point, StartsFromTheGivenListWithItsOwnPalette) {
  const std::vector<zm_Vector> list = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  zm_Point points(&list);
  EXPECT_EQ(points.getObjectType(), ZM_POINT);
  EXPECT_NE(points.getMatAdmin(), nullptr);
  EXPECT_EQ(points.getSize(), 3);
  EXPECT_EQ(liveIds(points), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(at(points, 2), zm_Vector(7, 8, 9));
  EXPECT_TRUE(points.getDrawMode(1));
  // A colour id of -1 belongs to a live point without a colour of its own; -2, seen in later
  // tests, answers for an id not in use.
  EXPECT_EQ(points.getColorID(1), -1);
  EXPECT_EQ(points.getVertex(3), nullptr);
  EXPECT_EQ(points.getVertex(-1), nullptr);
  zm_Point empty;
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ(empty.getCapacity(), 0);
}

TEST(Point, ARemovedIdIsHandedOutAgainDrawnAndUncoloured) {
  zm_Point points;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(points.pushVertex(zm_Vector(i, 0, 0)), i);
  // Point 1 is hidden and coloured before it goes. The removal must take it out of both summaries,
  // and the next point with id 1 must not inherit either setting.
  points.setDrawMode(1, false);
  points.setColorID(1, 4);
  EXPECT_TRUE(points.removeVertex(1));
  EXPECT_FALSE(points.removeVertex(1));
  EXPECT_EQ(points.getSize(), 2);
  EXPECT_EQ(points.getColorID(1), -2);
  EXPECT_FALSE(points.getDrawMode(1));
  EXPECT_TRUE(points.isAllDrawn());
  EXPECT_TRUE(points.isAllModelColor());
  EXPECT_EQ(points.pushVertex(zm_Vector(5, 5, 5)), 1);
  EXPECT_EQ(points.getSize(), 3);
  EXPECT_TRUE(points.getDrawMode(1));
  EXPECT_EQ(points.getColorID(1), -1);
  EXPECT_EQ(at(points, 1), zm_Vector(5, 5, 5));
  EXPECT_TRUE(points.isAllDrawn());
}

TEST(Point, HiddenAndColouredCountsFollowEachChangeOnce) {
  zm_Point points;
  for (int i = 0; i < 3; ++i) points.pushVertex(zm_Vector(i, i, i));
  points.setDrawMode(0, false);
  // Hiding the same point twice must count once. With points 0 and 2 hidden, showing both again
  // has to make isAllDrawn true; a double count for point 0 would keep it false.
  points.setDrawMode(0, false);
  points.setDrawMode(2, false);
  points.setDrawMode(7, false);  // not in use
  EXPECT_FALSE(points.isAllDrawn());
  points.setDrawMode(0, true);
  EXPECT_FALSE(points.isAllDrawn());
  points.setDrawMode(2, true);
  EXPECT_TRUE(points.isAllDrawn());

  points.setColorID(0, 0);
  // Going from colour 0 to colour 3 leaves the number of coloured points at one, so the single
  // reset below is enough. Any negative colour resets, and -5 reads back as -1.
  points.setColorID(0, 3);
  points.setColorID(9, 3);  // not in use
  EXPECT_EQ(points.getColorID(0), 3);
  EXPECT_FALSE(points.isAllModelColor());
  points.setColorID(0, -5);
  EXPECT_EQ(points.getColorID(0), -1);
  EXPECT_TRUE(points.isAllModelColor());
  EXPECT_EQ(points.getColorID(-1), -2);
}

TEST(Point, CapacityDoublesAndPointersStayValid) {
  zm_Point points;
  const int first = points.pushVertex(zm_Vector(1, 2, 3));
  const zm_FVector* kept = points.getVertex(first);
  std::vector<long long> capacities;
  // The first point was pushed above, so the recorded capacities belong to sizes 2 to 9: the ninth
  // point no longer fits 8 and brings 16.
  for (int i = 1; i < 9; ++i) {
    points.pushVertex(zm_Vector(i, 0, 0));
    capacities.push_back(points.getCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<long long>{2, 4, 4, 8, 8, 8, 8, 16}));
  // The blocks never move: a pointer from before the growth still reads id 0.
  EXPECT_EQ(points.getVertex(first), kept);
  EXPECT_EQ(kept->x, 1.0f);
  EXPECT_TRUE(points.setVertex(first, zm_Vector(-1, -2, -3)));
  EXPECT_EQ(kept->z, -3.0f);
  EXPECT_FALSE(points.setVertex(42, zm_Vector(0, 0, 0)));
  for (int id = 0; id < 9; ++id) EXPECT_EQ(at(points, id).x, id == 0 ? -1.0 : id);
}

TEST(Point, ClearAndRefillStartOverAtIdZero) {
  zm_Point points;
  points.pushPalette(zm_Material());
  for (int i = 0; i < 5; ++i) points.pushVertex(zm_Vector(i, 0, 0));
  points.setDrawMode(3, false);
  points.setColorID(4, 0);
  // With false the palette survives and only the points go, together with their hidden and
  // coloured state; with true, further down, the palette is emptied too.
  points.clear(false);
  EXPECT_EQ(points.getSize(), 0);
  EXPECT_TRUE(points.isAllDrawn());
  EXPECT_TRUE(points.isAllModelColor());
  EXPECT_EQ(points.getPaletteSize(), 1);
  EXPECT_EQ(points.getCapacity(), 8);  // the blocks are kept for the next points
  EXPECT_EQ(points.pushVertex(zm_Vector(9, 9, 9)), 0);
  EXPECT_EQ(points.getColorID(0), -1);
  points.clear(true);
  EXPECT_EQ(points.getPaletteSize(), 0);

  const zm_Vector array[2] = {{1, 1, 1}, {2, 2, 2}};
  points.pushVertex(zm_Vector(0, 0, 0));
  EXPECT_FALSE(points.setVertex(-1, array));
  // A null array is accepted without effect, unlike the negative count before it, which fails. A
  // real array replaces the whole set and numbers it from 0 again.
  EXPECT_TRUE(points.setVertex(2, nullptr));
  EXPECT_EQ(points.getSize(), 1);  // neither call changed anything
  EXPECT_TRUE(points.setVertex(2, array));
  EXPECT_EQ(liveIds(points), (std::vector<int>{0, 1}));
  EXPECT_EQ(at(points, 1), zm_Vector(2, 2, 2));
  const std::vector<zm_Vector> none;
  EXPECT_TRUE(points.setVertex(&none));
  EXPECT_EQ(points.getSize(), 0);
  EXPECT_TRUE(points.setVertex(nullptr));
  EXPECT_EQ(points.getSize(), 0);
}

TEST(Point, TheShapesOwnColourCallsStillWork) {
  zm_Point points;
  // In C++ an overload declared in a derived class hides inherited functions of the same name, so
  // these calls without a point id compile only while the shape's own versions stay visible.
  points.setColorID(2);
  EXPECT_EQ(points.getColorID(), 2);
}

}  // namespace
