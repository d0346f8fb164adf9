#include "kernel/gl/zm_GLPointRenderer.h"

#include <algorithm>

#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_Point.h"
#include "kernel/solid/zm_Solid.h"
#include "kernel/solid/zm_Vertex.h"
#include "shape_fixture.h"

namespace {

class Points : public ShapeDrawing {
 protected:
  // Points at the centres of pixels (x, 0) for x = -9, -6, ..., 9.
  std::unique_ptr<zm_Point> row(int count) {
    std::vector<zm_Vector> places;
    for (int i = 0; i < count; ++i) places.emplace_back(-9 + 3 * i + 0.5, 0.5, 0);
    return std::make_unique<zm_Point>(&places);
  }
};

TEST_F(Points, PointSetInTheModelColourWithAndWithoutArrays) {
  auto points = row(7);
  CheckedModel& model = add(points.get());
  model.setPointColor(1, 1, 0);
  sameWithAndWithoutArrays();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(at(-9 + 3 * i, 0), yellow) << i;
  EXPECT_EQ(areasOf(yellow).size(), 7u);

  // A point below the last one erased and another hidden: point by point,
  // and only the points whose draw flag is on.
  points->removeVertex(2);
  points->setDrawMode(4, false);
  sameWithAndWithoutArrays();
  EXPECT_EQ(at(-3, 0), black);
  EXPECT_EQ(at(3, 0), black);
  EXPECT_EQ(areasOf(yellow).size(), 5u);

  // Dense again but one hidden: still no hidden point drawn.
  points->pushVertex(zm_Vector(-2.5, 0.5, 0));
  EXPECT_EQ(points->getIdPool().lastUsed() + 1, points->getSize());
  sameWithAndWithoutArrays();
  EXPECT_EQ(at(3, 0), black);
  EXPECT_EQ(areasOf(yellow).size(), 6u);
}

TEST_F(Points, PointSetsOfManyBlocksDrawEveryPoint) {
  auto points = row(0);
  // 40 points 3 pixels apart: blocks of ids 0, 1, 2-3, ..., 32-63.
  for (int i = 0; i < 40; ++i) points->pushVertex(zm_Vector(-30 + 3 * (i % 20) + 0.5, -9 + 6 * (i / 20) + 0.5, 0));
  CheckedModel& model = add(points.get());
  model.setPointColor(0, 1, 1);
  sameWithAndWithoutArrays();
  EXPECT_EQ(areasOf(cyan).size(), 40u);
}

TEST_F(Points, PointSetPaletteColoursAndIdsOutsideThePalette) {
  auto points = row(4);
  points->pushPalette(materialOf(1, 0, 0));
  points->pushPalette(materialOf(0, 0, 1));
  points->setMaterialMode(2);
  points->setColorID(0, 1);
  points->setColorID(1, 7);  // outside the palette: the model's colour
  points->setColorID(3, 0);
  CheckedModel& model = add(points.get());
  model.setMaterialMode(2);
  model.setPointColor(0, 1, 0);
  sameWithAndWithoutArrays();
  EXPECT_EQ(at(-9, 0), blue);
  EXPECT_EQ(at(-6, 0), green);
  EXPECT_EQ(at(-3, 0), green);
  EXPECT_EQ(at(0, 0), red);
}

TEST_F(Points, ShapeInMaterialModeUnsetDrawsNothingUnderPaletteModel) {
  auto points = row(3);
  CheckedModel& model = add(points.get());
  model.setMaterialMode(2);  // the shape's mode is still 3
  model.setPointColor(1, 1, 1);
  frame();
  EXPECT_EQ(areasOf(white).size(), 0u);
  // A shape in mode 1 gives its palette entry 0.
  points->pushPalette(materialOf(1, 0, 1));
  points->setMaterialMode(1);
  frame();
  EXPECT_EQ(areasOf(magenta).size(), 3u);
}

// A solid made of one square face over four vertices at pixel centres.
std::unique_ptr<zm_Solid> squareSolid(double x0, double y0, double x1, double y1) {
  auto solid = std::make_unique<zm_Solid>();
  zm_Vector corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  int face[4] = {0, 1, 2, 3};
  EXPECT_TRUE(solid->buildFromArrays(1, 4, face, 4, corners, 0));
  return solid;
}

TEST_F(Points, SolidVerticesBySizeAndPaletteChoice) {
  auto solid = squareSolid(-9.5, -9.5, 10.5, 10.5);
  solid->pushPalette(materialOf(1, 0, 0));
  solid->setMaterialMode(2);
  zm_Vertex* first = solid->vertexById(1);
  ASSERT_NE(first, nullptr);
  first->setDrawSize(4);
  solid->vertexById(2)->setMaterialMode(3);
  solid->vertexById(3)->setMaterialID(0);
  CheckedModel& model = add(solid.get());
  model.setDrawMode(ZM_DRAW_POINTS);
  model.setPointColor(0, 1, 0);
  model.setMaterialMode(2);
  frame();
  // Vertex 1 is 4 pixels wide in the model's colour, vertex 2 (mode 3) is
  // left out, vertex 3 in palette entry 0, vertex 4 of the model's size.
  std::vector<int> greens = areasOf(green);
  ASSERT_EQ(greens.size(), 2u);
  EXPECT_GE(std::max(greens[0], greens[1]), 9);
  EXPECT_LE(std::min(greens[0], greens[1]), 4);
  EXPECT_EQ(areasOf(red).size(), 1u);
  EXPECT_EQ(at(-10, -10), green);
  EXPECT_EQ(at(10, -10), black);
  EXPECT_EQ(at(10, 10), red);

  // The single-colour path draws the mode-3 vertex too.
  model.setMaterialMode(1);
  frame();
  EXPECT_EQ(areasOf(green).size(), 4u);
  EXPECT_EQ(at(10, -10), green);
}

TEST_F(Points, FaceSetVerticesWithAndWithoutArrays) {
  zm_IndexFaceSet set;
  set.makeBox(10, 10, 10);
  CheckedModel& model = add(&set);
  model.setDrawMode(ZM_DRAW_POINTS);
  model.setPointColor(1, 1, 0);
  model.glAngle(zm_Angle(0.3, 0.2, 0.1));
  sameWithAndWithoutArrays();
  EXPECT_EQ(areasOf(yellow).size(), 8u);
}

}  // namespace
