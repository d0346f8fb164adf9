/*
 * Checks a render list, which files models as plain models, lights or overlays, holds a camera and
 * a copied projection, and has a display id. Whether a model is filed as a light follows its shape
 * and is updated when setShape changes it. Models are referred to by pointer and owned by the
 * tests, so both lifetimes are covered: a deleted model leaves the lists, and a list may die
 * before its models. The list's own camera and perspective are what it falls back to.
 */
#include "kernel/core/zm_RenderList.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "kernel/core/zm_Light.h"
#include "kernel/core/zm_ReportCapture_support.h"

namespace {

// Copying the pointers into a vector lets EXPECT_EQ compare contents and order in one step.
std::vector<const zm_Model*> entries(const zm_ModelList& list) {
  return std::vector<const zm_Model*>(list.begin(), list.end());
}

using Entries = std::vector<const zm_Model*>;

static_assert(!std::is_copy_constructible_v<zm_RenderList>, "a display id belongs to one list");
static_assert(!std::is_copy_assignable_v<zm_RenderList>, "a display id belongs to one list");

TEST(zm_RenderList, StartsEmptyWithItsOwnCameraAndPerspective) {
  zm_RenderList list;
  EXPECT_EQ(list.getObjectType(), ZM_RENDERLIST);
  EXPECT_TRUE(list.getModelList().empty());
  EXPECT_TRUE(list.getLightList().empty());
  EXPECT_TRUE(list.getOverlayList().empty());
  EXPECT_EQ(list.getProjectionCount(), 0);
  ASSERT_NE(list.getCamera(), nullptr);
  EXPECT_EQ(list.getCamera()->getShape(), nullptr);
  EXPECT_EQ(list.getCamera()->getPosition(), zm_Vector(0, 0, 0));
  const zm_Perspective* view = list.getProjection()->asPerspective();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getFovy(), 0.6981317007977318);
  EXPECT_EQ(view->getNear(), 1.0);
  EXPECT_EQ(view->getFar(), 6000.0);
  EXPECT_GE(list.getDisplayID(), 1);
}

TEST(zm_RenderList, DisplayIdsAreUniqueAmongLiveListsAndReused) {
  auto first = std::make_unique<zm_RenderList>();
  zm_RenderList second;
  EXPECT_NE(first->getDisplayID(), second.getDisplayID());
  // The id must be read before reset destroys the list. second stays alive, so third cannot share
  // its id and takes the freed one.
  int freed = first->getDisplayID();
  first.reset();
  zm_RenderList third;
  EXPECT_EQ(third.getDisplayID(), freed);
  EXPECT_EQ(third.getProjectionCount(), 0);
}

TEST(zm_RenderList, AModelAddedAgainMovesToTheEnd) {
  zm_RenderList list;
  zm_Model a, b, c;
  list.addModel(&a);
  list.addModel(&b);
  list.addModel(&c);
  list.addModel(&a);
  list.addModel(nullptr);
  EXPECT_EQ(entries(list.getModelList()), (Entries{&b, &c, &a}));
  list.removeModel(&c);
  list.removeModel(&c);
  EXPECT_EQ(entries(list.getModelList()), (Entries{&b, &a}));
  list.addOverlayModel(&b);
  list.addOverlayModel(&c);
  list.addOverlayModel(&b);
  EXPECT_EQ(entries(list.getOverlayList()), (Entries{&c, &b}));
  EXPECT_EQ(entries(list.getModelList()), (Entries{&b, &a}));  // in both lists at once
  list.removeOverlayModel(&c);
  EXPECT_EQ(entries(list.getOverlayList()), (Entries{&b}));
  list.clearModels();
  EXPECT_TRUE(list.getModelList().empty());
  EXPECT_EQ(entries(list.getOverlayList()), (Entries{&b}));
  list.clearOverlays();
  EXPECT_TRUE(list.getOverlayList().empty());
}

TEST(zm_RenderList, LightsGoToTheLightListOnlyAndAreNoOverlays) {
  zm_RenderList list;
  zm_Light bulb(ZM_POINT_LIGHT);
  zm_Model lamp(&bulb), plain;
  list.addModel(&lamp);
  list.addModel(&plain);
  list.addModel(&lamp);
  EXPECT_EQ(entries(list.getLightList()), (Entries{&lamp}));
  EXPECT_EQ(entries(list.getModelList()), (Entries{&plain}));
  // The lamp is refused because its current shape is a light, the null because there is no model
  // to add.
  list.addOverlayModel(&lamp);
  list.addOverlayModel(nullptr);
  EXPECT_TRUE(list.getOverlayList().empty());
  list.removeModel(&lamp);
  EXPECT_TRUE(list.getLightList().empty());
}

TEST(zm_RenderList, AModelIsFiledAsALightExactlyWhileItsShapeIsOne) {
  zm_RenderList first, second;
  zm_Light bulb(ZM_POINT_LIGHT);
  zm_Shape plainShape(ZM_SHAPE);
  zm_Model lamp(&bulb), other;
  first.addModel(&lamp);
  first.addModel(&other);
  second.addModel(&lamp);
  first.addOverlayModel(&other);

  // Refiling appends, so lamp lands after other in the first list. It happens in both lists
  // although neither is called here.
  lamp.setShape(nullptr);  // no longer a light, in every list holding it
  EXPECT_TRUE(first.getLightList().empty());
  EXPECT_EQ(entries(first.getModelList()), (Entries{&other, &lamp}));
  EXPECT_EQ(entries(second.getModelList()), (Entries{&lamp}));
  lamp.setShape(&plainShape);
  EXPECT_TRUE(first.getLightList().empty() && second.getLightList().empty());

  // The order of these two calls sets the order in the light list, since a model joins at the end
  // when its shape becomes a light.
  other.setShape(&bulb);  // a light now: it leaves the model list
  lamp.setShape(&bulb);
  EXPECT_EQ(entries(first.getLightList()), (Entries{&other, &lamp}));
  EXPECT_TRUE(first.getModelList().empty());
  EXPECT_EQ(entries(second.getLightList()), (Entries{&lamp}));
  // Overlays are checked for lights when added, not afterwards, so other stays an overlay with its
  // new light shape.
  EXPECT_EQ(entries(first.getOverlayList()), (Entries{&other}));  // filed by nobody

  // Removal has to end the link as well as the entry; otherwise the shape change below would file
  // lamp in the first list again.
  first.removeModel(&lamp);
  lamp.setShape(nullptr);  // a list that let the model go does not take it back
  EXPECT_EQ(entries(first.getLightList()), (Entries{&other}));
  EXPECT_TRUE(first.getModelList().empty());
  EXPECT_EQ(entries(second.getModelList()), (Entries{&lamp}));
}

TEST(zm_RenderList, ClearAllGoesBackToTheOwnCameraAndPerspective) {
  zm_RenderList list;
  zm_Model camera, model;
  list.addModel(&model);
  list.addOverlayModel(&model);
  EXPECT_EQ(list.setCamera(&camera), &camera);
  EXPECT_EQ(list.getCamera(), &camera);
  // The temporary box is destroyed at the end of this statement, so the list has to copy it during
  // the call.
  list.setProjection(std::make_unique<zm_OrthoBox>().get());
  zm_Perspective wide(1.2, 2.0, 50.0);
  list.setProjection(&wide);
  list.setProjection(std::make_unique<zm_OrthoBox>().get());
  int count = list.getProjectionCount();
  // A box is in use at this point, but the fovy 1.2 set earlier lives on in the list's own
  // perspective. clearAll switches back to that one and raises the projection count by one.
  list.clearAll();
  EXPECT_EQ(list.getProjectionCount(), count + 1);
  EXPECT_TRUE(list.getModelList().empty() && list.getOverlayList().empty());
  EXPECT_NE(list.getCamera(), &camera);
  const zm_Perspective* view = list.getProjection()->asPerspective();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getFovy(), 1.2);  // the own perspective keeps its values
  zm_Model* own = list.getCamera();
  EXPECT_EQ(list.setCamera(&camera), &camera);
  // Null selects the list's own camera, and the return value is the camera now in use.
  EXPECT_EQ(list.setCamera(nullptr), own);
}

TEST(zm_RenderList, ProjectionsAreCopiedByWhatTheyAre) {
  zm_RenderList list;
  zm_Perspective view(0.5, 2.0, 100.0);
  zm_OrthoBox box(-1, 1, -2, 2, 0.5, 30);

  list.setProjection(&box);
  EXPECT_EQ(list.getProjectionCount(), 1);
  const zm_OrthoBox* held = list.getProjection()->asOrthoBox();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, &box);  // a copy, never the caller's object
  EXPECT_EQ(held->getTop(), 2.0);
  EXPECT_EQ(held->getFar(), 30.0);
  box.setTop(9.0);
  EXPECT_EQ(list.getProjection()->asOrthoBox()->getTop(), 2.0);

  list.setProjection(&view);
  EXPECT_EQ(list.getProjectionCount(), 2);
  ASSERT_NE(list.getProjection()->asPerspective(), nullptr);
  EXPECT_EQ(list.getProjection()->getObjectType(), ZM_PERSPECTIVE);
  EXPECT_EQ(list.getProjection()->asPerspective()->getFar(), 100.0);

  // A plain projection changes nothing, whatever its mode claims; a
  // perspective whose mode says "box" is still copied as the perspective it is.
  zm_Projection none(0), claimsPerspective(1), claimsBox(2);
  const zm_Projection* refused[] = {&none, &claimsPerspective, &claimsBox, nullptr};
  for (const zm_Projection* p : refused) list.setProjection(p);
  EXPECT_EQ(list.getProjectionCount(), 2);
  EXPECT_EQ(list.getProjection()->asPerspective()->getFar(), 100.0);

  zm_Perspective relabelled(0.9, 3.0, 40.0);
  relabelled.setMode(2);
  // Setting the box first makes the held kind differ from the one copied next. The two accepted
  // calls take the count from 2 to 4, and the copy has mode 1 although its source says 2.
  list.setProjection(&box);
  list.setProjection(&relabelled);
  EXPECT_EQ(list.getProjectionCount(), 4);
  const zm_Perspective* copied = list.getProjection()->asPerspective();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->getMode(), 1);
  EXPECT_EQ(copied->getFovy(), 0.9);
}

TEST(zm_RenderList, ADeletedModelLeavesEveryListThatHoldsIt) {
  zm_RenderList first, second;
  zm_Model keep;
  auto doomed = std::make_unique<zm_Model>();
  first.addModel(doomed.get());
  first.addModel(&keep);
  first.addOverlayModel(doomed.get());
  second.addModel(&keep);
  second.addModel(doomed.get());
  // doomed now sits in both model lists, one overlay list and one camera slot, so its destruction
  // has to clear four places across two render lists.
  second.setCamera(doomed.get());
  zm_Model* ownCamera = first.getCamera();

  doomed.reset();
  EXPECT_EQ(entries(first.getModelList()), (Entries{&keep}));
  EXPECT_TRUE(first.getOverlayList().empty());
  EXPECT_EQ(entries(second.getModelList()), (Entries{&keep}));
  EXPECT_NE(second.getCamera(), nullptr);
  // Reading the shape through the pointer relies on the camera now held being a live model, not
  // the deleted one.
  EXPECT_EQ(second.getCamera()->getShape(), nullptr);
  EXPECT_EQ(first.getCamera(), ownCamera);

  zm_Light bulb(ZM_SPOT_LIGHT);
  auto lamp = std::make_unique<zm_Model>(&bulb);
  first.addModel(lamp.get());
  second.addModel(lamp.get());
  lamp.reset();
  EXPECT_TRUE(first.getLightList().empty());
  EXPECT_TRUE(second.getLightList().empty());
}

TEST(zm_RenderList, AListDestroyedFirstLeavesItsModelsUntouched) {
  zm_Model model;
  {
    zm_RenderList list;
    list.addModel(&model);
    list.addOverlayModel(&model);
    list.setCamera(&model);
  }
  // The first list is gone while model still exists and must work with a new one. model is
  // destroyed last, and its destruction must not reach back into either list.
  zm_RenderList other;
  other.addModel(&model);
  EXPECT_EQ(entries(other.getModelList()), (Entries{&model}));
}

}  // namespace
