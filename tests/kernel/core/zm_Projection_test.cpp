/*
 * Checks the projection family: a plain projection with a mode, and the perspective and box kinds
 * that carry values. What an object claims through its mode is separate from what it is, which
 * asPerspective and asOrthoBox answer. The box stores what it is given, whereas the perspective
 * validates: a refused value leaves the old one and raises a report. Captures are therefore
 * created before the calls whose reports are counted.
 */
#include "kernel/core/zm_Projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

const double pi = 3.141592653589793;

TEST(zm_Projection, TheObjectTypeFollowsTheMode) {
  const struct {
    int mode;
    int type;
  } cases[] = {{0, ZM_PROJECTION}, {1, ZM_PERSPECTIVE}, {2, ZM_ORTHOBOX}, {7, ZM_NONE}, {-1, ZM_NONE}};
  for (const auto& c : cases) {
    zm_Projection projection(c.mode);
    EXPECT_EQ(projection.getMode(), c.mode);
    EXPECT_EQ(projection.getObjectType(), c.type) << c.mode;
    // Even with mode 1 or 2 a plain projection converts to neither kind, since the mode is just a
    // number here.
    EXPECT_EQ(projection.asPerspective(), nullptr);
    EXPECT_EQ(projection.asOrthoBox(), nullptr);
  }
  // The constructor gives ZM_NONE for the unknown mode 7, but setMode with an unknown mode leaves
  // the type that came from mode 2.
  zm_Projection projection(2);
  projection.setMode(5);  // an unknown mode keeps the old type
  EXPECT_EQ(projection.getMode(), 5);
  EXPECT_EQ(projection.getObjectType(), ZM_ORTHOBOX);
  projection.setMode(1);
  EXPECT_EQ(projection.getObjectType(), ZM_PERSPECTIVE);
}

TEST(zm_Projection, CopiesKeepWhatTheyAre) {
  zm_Perspective view(1.0, 2.0, 3.0);
  zm_Projection sliced = view;  // a plain projection with the same mode
  EXPECT_EQ(sliced.getMode(), 1);
  EXPECT_EQ(sliced.asPerspective(), nullptr);
  EXPECT_EQ(view.asPerspective(), &view);
  EXPECT_EQ(view.asOrthoBox(), nullptr);

  zm_Perspective copy = view;
  EXPECT_EQ(copy.asPerspective(), &copy);
  EXPECT_EQ(copy.getObjectType(), ZM_PERSPECTIVE);
  EXPECT_EQ(copy.getFovy(), 1.0);
  EXPECT_EQ(copy.getNear(), 2.0);
  EXPECT_EQ(copy.getFar(), 3.0);
  zm_Perspective assigned;
  // The mode is changed first so that the assignment has something to put right: it must come back
  // as 1 along with the other values.
  assigned.setMode(0);
  assigned = view;
  EXPECT_EQ(assigned.getMode(), 1);
  EXPECT_EQ(assigned.getFar(), 3.0);

  zm_OrthoBox box(-1, 2, -3, 4, 5, 6);
  zm_OrthoBox boxCopy = box;
  zm_OrthoBox boxAssigned;
  boxAssigned.setMode(1);
  boxAssigned = box;
  for (const zm_OrthoBox* b : {&box, &boxCopy, &boxAssigned}) {
    EXPECT_EQ(b->asOrthoBox(), b);
    EXPECT_EQ(b->getMode(), 2);
    EXPECT_EQ(b->getObjectType(), ZM_ORTHOBOX);
    EXPECT_EQ(b->getLeft(), -1.0);
    EXPECT_EQ(b->getRight(), 2.0);
    EXPECT_EQ(b->getBottom(), -3.0);
    EXPECT_EQ(b->getTop(), 4.0);
    EXPECT_EQ(b->getNear(), 5.0);
    EXPECT_EQ(b->getFar(), 6.0);
  }
}

TEST(zm_OrthoBox, TakesItsValuesAsGiven) {
  zm_OrthoBox box;
  EXPECT_EQ(box.getLeft(), -500.0);
  EXPECT_EQ(box.getRight(), 500.0);
  EXPECT_EQ(box.getBottom(), -500.0);
  EXPECT_EQ(box.getTop(), 500.0);
  EXPECT_EQ(box.getNear(), 0.0);
  EXPECT_EQ(box.getFar(), 10000.0);
  // Left beyond right, bottom above top and equal negative planes are stored as they come; the
  // arguments run left, right, bottom, top, near, far.
  box.setAll(3, -3, 2, -2, -1, -1);
  EXPECT_EQ(box.getLeft(), 3.0);
  EXPECT_EQ(box.getTop(), -2.0);
  EXPECT_EQ(box.getFar(), -1.0);
  box.setLeft(7);
  box.setRight(8);
  box.setBottom(9);
  box.setTop(10);
  box.setNear(11);
  box.setFar(12);
  EXPECT_EQ(box.getLeft() + box.getRight() + box.getBottom() + box.getTop(), 34.0);
  EXPECT_EQ(box.getNear() + box.getFar(), 23.0);
}

TEST(zm_Perspective, FovyMustLieStrictlyBetweenZeroAndPi) {
  const struct {
    double fovy;
    bool taken;
  } cases[] = {{1.0, true}, {pi - 1e-9, true}, {1e-6, true}, {pi, false},
               {3.2, false}, {0.0, false},     {-0.5, false}, {NAN, false}};
  for (const auto& c : cases) {
    zm_Perspective view;
    // A new capture per row keeps the counts apart, and the ASSERT on the count guards the access
    // to texts()[0].
    zm_ReportCapture capture;
    EXPECT_EQ(view.setFovy(c.fovy), c.taken) << c.fovy;
    EXPECT_EQ(view.getFovy(), c.taken ? c.fovy : zm_Perspective::defaultFovy) << c.fovy;
    ASSERT_EQ(capture.count(), c.taken ? 0u : 1u) << c.fovy;
    if (!c.taken) {
      EXPECT_EQ(capture.texts()[0], "zm_Perspective::setFovy -- ErrorCode 1\nFovy Angle Error.");
    }
  }
}

TEST(zm_Perspective, NearAndFarArePositiveAndNeverEqual) {
  zm_Perspective view(1.0, 2.0, 50.0);
  zm_ReportCapture capture;
  // Code 1 stands for a distance that is not positive or is NAN. Code 2 stands for one equal to
  // the other plane, here near 50 against far 50 and far 2 against near 2.
  EXPECT_FALSE(view.setNear(0.0));
  EXPECT_FALSE(view.setNear(-1.0));
  EXPECT_FALSE(view.setNear(50.0));
  EXPECT_FALSE(view.setFar(NAN));
  EXPECT_FALSE(view.setFar(2.0));
  EXPECT_EQ(view.getNear(), 2.0);
  EXPECT_EQ(view.getFar(), 50.0);
  std::vector<std::string> expected = {
      "zm_Perspective::setNear -- ErrorCode 1\nNear Plane Distance Error.",
      "zm_Perspective::setNear -- ErrorCode 1\nNear Plane Distance Error.",
      "zm_Perspective::setNear -- ErrorCode 2\nNear Plane Distance Error.",
      "zm_Perspective::setFar -- ErrorCode 1\nFar Plane Distance Error.",
      "zm_Perspective::setFar -- ErrorCode 2\nFar Plane Distance Error.",
  };
  EXPECT_EQ(capture.texts(), expected);
  EXPECT_TRUE(view.setNear(80.0));  // near beyond far is allowed
  EXPECT_TRUE(view.setFar(0.5));
  EXPECT_EQ(view.getNear(), 80.0);
  EXPECT_EQ(view.getFar(), 0.5);
}

TEST(zm_Perspective, SetAllJudgesNearAndFarAsAPair) {
  const struct {
    double nearPlane, farPlane;
    double expectNear, expectFar;
    std::size_t reports;
  } cases[] = {
      {6000.0, 7000.0, 6000.0, 7000.0, 0},  // near equal to the old far is fine in a pair
      {0.5, 1.0, 0.5, 1.0, 0},
      {-1.0, 20.0, 1.0, 20.0, 1},
      {3.0, 3.0, 3.0, 6000.0, 1},           // near taken, the equal far refused
      {0.0, 0.0, 1.0, 6000.0, 2},
  };
  for (const auto& c : cases) {
    zm_Perspective view;
    zm_ReportCapture capture;
    // Checked one at a time, near 6000 would be refused against the default far 6000, though the
    // new far is 7000. The pair (3, 3) stores near 3, then refuses far 3 and keeps 6000, while (0,
    // 0) has both refused and reports twice.
    view.setAll(0.3, c.nearPlane, c.farPlane);
    EXPECT_EQ(view.getFovy(), 0.3);
    EXPECT_EQ(view.getNear(), c.expectNear) << c.nearPlane << ", " << c.farPlane;
    EXPECT_EQ(view.getFar(), c.expectFar) << c.nearPlane << ", " << c.farPlane;
    EXPECT_EQ(capture.count(), c.reports) << c.nearPlane << ", " << c.farPlane;
    EXPECT_NE(view.getNear(), view.getFar());
  }
}

TEST(zm_Perspective, RefusedConstructorArgumentsLeaveTheDefaults) {
  // The capture has to exist before the view, as the constructor itself raises the three reports,
  // one per refused argument.
  zm_ReportCapture capture;
  zm_Perspective view(pi, -1.0, 0.0);
  EXPECT_EQ(view.getFovy(), zm_Perspective::defaultFovy);
  EXPECT_EQ(view.getNear(), 1.0);
  EXPECT_EQ(view.getFar(), 6000.0);
  EXPECT_EQ(capture.count(), 3u);
  EXPECT_EQ(view.getMode(), 1);
  EXPECT_EQ(view.getObjectType(), ZM_PERSPECTIVE);
}

}  // namespace
