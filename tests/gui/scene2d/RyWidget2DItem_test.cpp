// Widgets realised as 2D items: what the realisation takes from the
// widget, adding and removing child widgets through items, and events that
// reach a widget's connectors through a 2D stage.
#include "gui/core/RyWidget.h"

#include "stage_support.h"

#include "gui/core/RyEventConnector.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"

using namespace testsupport;

namespace {

class Probe : public RyWidget {
 public:
  Probe(int x, int y, int w, int h, std::vector<std::string>* log) : RyWidget(x, y, w, h), log(log) {}
  void onAttached() override { log->push_back("attached"); }
  void onDetached() override { log->push_back("detached"); }
  void onShow() override { log->push_back("show"); }
  void onHide() override { log->push_back("hide"); }
  std::vector<std::string>* log;
};

class Widgets2D : public ::testing::Test {
 protected:
  void TearDown() override { freeDeletedObjects(); }
  std::vector<std::string> log;
};

TEST_F(Widgets2D, ARealisedWidgetIsA2DItemThatTakesItsStoredValues) {
  RyImage picture(3, 3);
  Probe w(10, 20, 30, 40, &log);
  w.setImage(&picture);
  w.setCaption("cap");
  w.setEnabled(false);
  w.setPassToParent(true);
  Ry2DItem* item = w.as2DItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(w.as2DItem(), item);
  EXPECT_EQ(w.asStage(), nullptr);
  EXPECT_EQ(w.getKind(), RY_TARGET_2DITEM);
  EXPECT_EQ(item->zKey, 1000);
  EXPECT_EQ(item->widget, &w);
  EXPECT_EQ(item->picture, &picture);
  EXPECT_EQ(w.getImage(), &picture);
  EXPECT_TRUE(item->caption == "cap");
  EXPECT_FALSE(item->enabled);
  EXPECT_TRUE(item->passToParent);
  EXPECT_EQ((std::vector<int>{item->x, item->y, item->w, item->h}),
            (std::vector<int>{10, 20, 30, 40}));
  EXPECT_FALSE(w.isEnabled());
}

TEST_F(Widgets2D, ItemsAddAndRemoveWidgetsAndWidgetsAddTheirChildren) {
  Ry2DScene scene;
  Ry2DItem root(0, 100, 50, 300, 200);
  scene.addItem(&root);
  auto* outer = new Probe(10, 10, 100, 80, &log);
  EXPECT_TRUE(root.addWidget(outer, true));
  Ry2DItem* item = outer->item2DRealisation();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->parent, &root);
  EXPECT_TRUE(item->visible);
  EXPECT_EQ(log, (std::vector<std::string>{"attached", "show"}));
  EXPECT_EQ((std::vector<int>{outer->getX(), outer->getY()}), (std::vector<int>{110, 60}));
  outer->resize(120, 90);
  EXPECT_EQ((std::vector<int>{item->x, item->y, item->w, item->h}),
            (std::vector<int>{10, 10, 120, 90}))
      << "resized where it stands in its parent item";
  auto* inner = new Probe(5, 5, 10, 10, &log);
  log.clear();
  outer->addChild(inner, false);
  ASSERT_NE(inner->item2DRealisation(), nullptr);
  EXPECT_EQ(inner->item2DRealisation()->parent, item);
  EXPECT_FALSE(inner->item2DRealisation()->visible);
  EXPECT_EQ(log, (std::vector<std::string>{"attached", "hide"}));
  log.clear();
  root.removeWidget(outer);
  EXPECT_EQ(log, (std::vector<std::string>{"detached"}));
  EXPECT_EQ(item->parent, nullptr);
  EXPECT_TRUE(root.children.empty());
  delete inner;
  delete outer;
  EXPECT_FALSE(root.addWidget(nullptr, true));
}

TEST_F(Widgets2D, AWidgetShownByA2DStageGetsItsEvents) {
  auto* stage = new Ry2DStage(60, 60, "widgets");
  stage->x = 400;
  stage->y = 700;
  stage->openTopLevel(true, nullptr, nullptr);
  Ry2DScene scene;
  Ry2DItem root(0, 0, 0, 60, 60);
  scene.addItem(&root);
  stage->attachScene(&scene);
  auto* w = new Probe(1, 2, 3, 4, &log);
  root.addWidget(w, true);
  EXPECT_EQ(w->getEngine(), globalEngine);
  int calls = 0;
  auto* connector = new RyEventConnector(w);
  connector->connect(RY_EVENT_VALUE_CHANGED, [&](RyEventState e) {
    calls += e.widget == w && e.item2D == w->item2DRealisation() && e.targetType == 0;
  });
  postWidgetEvent(w, RY_EVENT_VALUE_CHANGED);
  runFrameSteps(globalEngine);
  EXPECT_EQ(calls, 1);
  w->setEnabled(false);
  postWidgetEvent(w, RY_EVENT_VALUE_CHANGED);
  runFrameSteps(globalEngine);
  EXPECT_EQ(calls, 1) << "a disabled widget drops its events";
  delete connector;
  delete w;
  EXPECT_TRUE(root.children.empty()) << "the widget's item went with it";
  delete stage;
}

}  // namespace
