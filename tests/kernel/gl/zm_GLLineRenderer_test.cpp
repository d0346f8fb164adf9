#include "kernel/gl/zm_GLLineRenderer.h"

#include <cmath>

#include "kernel/shapes/zm_Curve.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_Line.h"
#include "shape_fixture.h"

namespace {

class Lines : public ShapeDrawing {
 protected:
  // Horizontal lines from x = -20 to 20 through the pixel centres of rows y.
  std::unique_ptr<zm_Line> linesAt(std::initializer_list<int> rows) {
    std::vector<zm_Vector> ends;
    for (int y : rows) {
      ends.emplace_back(-19.5, y + 0.5, 0);
      ends.emplace_back(20.5, y + 0.5, 0);
    }
    return std::make_unique<zm_Line>(&ends);
  }

  // Coloured pixels of column x between rows y0 and y1.
  int columnCount(int x, int y0, int y1, const Pixel& colour) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += at(x, y) == colour;
    return n;
  }
};

TEST_F(Lines, LineSetInOneColourWithEdgeWidths) {
  auto lines = linesAt({8, -8});
  lines->edgeById(1)->setDrawWidth(5);
  CheckedModel& model = add(lines.get());
  model.setLineColor(1, 1, 0);
  frame();
  EXPECT_EQ(areasOf(yellow).size(), 2u);
  EXPECT_GE(columnCount(0, 4, 12, yellow), 4);   // width 5
  EXPECT_LE(columnCount(0, -12, -4, yellow), 2);  // the model's width 1
  EXPECT_EQ(at(0, 8), yellow);
  EXPECT_EQ(at(0, -8), yellow);
}

TEST_F(Lines, LineSetPaletteIdsModeThreeAndOutOfRange) {
  auto lines = linesAt({10, 0, -10});
  lines->pushPalette(materialOf(1, 0, 0));
  lines->setMaterialMode(2);
  lines->edgeById(1)->setMaterialID(0);
  lines->edgeById(2)->setMaterialID(9);  // outside the palette: the model's colour
  lines->edgeById(3)->setMaterialMode(3);
  CheckedModel& model = add(lines.get());
  model.setMaterialMode(2);
  model.setLineColor(0, 1, 0);
  frame();
  EXPECT_EQ(at(0, 10), red);
  EXPECT_EQ(at(0, 0), green);
  EXPECT_EQ(columnCount(0, -14, -6, green) + columnCount(0, -14, -6, red), 0);
}

TEST_F(Lines, ReverseOrderShowsTheOtherOfTwoCoincidentEdges) {
  auto lines = linesAt({0, 0});
  lines->pushPalette(materialOf(1, 0, 0));
  lines->pushPalette(materialOf(0, 0, 1));
  lines->setMaterialMode(2);
  lines->edgeById(1)->setMaterialID(0);
  lines->edgeById(2)->setMaterialID(1);
  CheckedModel& model = add(lines.get());
  model.setMaterialMode(2);
  frame();
  EXPECT_EQ(at(0, 0), red);  // equal depth: the first drawn stays
  model.setReverseDrawMode(true);
  frame();
  EXPECT_EQ(at(0, 0), blue);
}

// y = 16 |sin(4 pi t)| over x from -20 to 20: sampled at division 8 it is
// a zigzag through (-20, 0), (-15, 16), (-10, 0), ..., (20, 0).
class Wave : public zm_Curve {
 public:
  zm_Vector getPosition(double t) const override {
    return zm_Vector(-19.5 + 40 * t, 0.5 + 16 * std::fabs(std::sin(4 * M_PI * t)), 0);
  }
  zm_Vector getDerivative(double) const override { return zm_Vector(40, 0, 0); }
};

TEST_F(Lines, CurveEdgeIsTheStripOfItsSamples) {
  auto lines = linesAt({0});
  Wave wave;
  wave.setDivision(8);
  lines->edgeById(1)->setCurve(&wave);
  CheckedModel& model = add(lines.get());
  model.setLineColor(0, 1, 1);
  frame();
  EXPECT_EQ(wave.getPointCache().size(), 9u);
  for (int x : {-15, -5, 5, 15}) EXPECT_EQ(at(x, 16), cyan) << x;  // the peaks
  for (int x : {-20, -10, 0, 10}) EXPECT_EQ(at(x, 0), cyan) << x;  // the valleys
  EXPECT_EQ(at(-18, 6), cyan);    // on the straight segment between two samples
  EXPECT_EQ(at(-18, 11), black);  // where the curve itself would pass
  EXPECT_EQ(at(-13, 0), black);   // no straight edge
  EXPECT_EQ(areasOf(cyan).size(), 1u);

  // The same in a palette frame and under reverse order: the strip is
  // drawn inside the edge batch without a GL error.
  lines->setMaterialMode(2);
  model.setMaterialMode(2);
  model.setReverseDrawMode(true);
  frame();
  EXPECT_EQ(at(-15, 16), cyan);
}

TEST_F(Lines, FaceSetEdgesWithAndWithoutArrays) {
  zm_IndexFaceSet set;
  set.makeBox(20, 20, 20);
  CheckedModel& model = add(&set);
  model.setDrawMode(ZM_DRAW_LINES);
  model.setLineColor(1, 0, 1);
  model.glAngle(zm_Angle(0.5, 0.3, 0.0));
  sameWithAndWithoutArrays();
  EXPECT_GT(countOf(magenta), 60);
}

}  // namespace
