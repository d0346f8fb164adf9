// Looks: a replaceable painter and its state.
#include "gui/widgets/RyVisualDesigner.h"

#include <gtest/gtest.h>

#include "gui/core/RyImage.h"

namespace {

// Without a painter, paint is a no-op: the image keeps its width of 3 although 10 was asked for,
// and its first byte, blue, keeps the filled value 3.
TEST(VisualDesigner, AFreshLookPaintsNothing) {
  auto* look = new RyVisualDesigner;
  EXPECT_TRUE(look->getClassName() == "RyVisualDesigner");
  RyImage image(3, 2);
  image.fill(1, 2, 3, 4);
  look->paint(&image, 10, 10);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.pixels[0], 3);
  delete look;
  freeDeletedObjects();
}

// Setting a painter replaces both the earlier painter and its state. The recorded numbers are the
// painter's mark, width, height, state and whether the target is the caller's image, so 2, 5, 6,
// 9, 1 proves a single call to the second.
TEST(VisualDesigner, ThePainterGetsTheTargetSizeAndTheLastState) {
  RyVisualDesigner look;
  std::vector<int> calls;
  RyImage image;
  look.setPainter(7, [&](RyImage* target, int w, int h, int state) {
    calls.insert(calls.end(), {1, w, h, state, target == &image});
  });
  EXPECT_TRUE(calls.empty()) << "setting paints nothing";
  look.setPainter(9, [&](RyImage* target, int w, int h, int state) {
    calls.insert(calls.end(), {2, w, h, state, target == &image});
  });
  look.paint(&image, 5, 6);
  EXPECT_EQ(calls, (std::vector<int>{2, 5, 6, 9, 1}));
  EXPECT_EQ(look.getState(), 9);
}

}  // namespace
