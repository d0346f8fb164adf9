// Widgets realised as 2D items: what the realisation takes from the
// widget, adding and removing child widgets through items, and events that
// reach a widget's connectors through a 2D stage.
#include "gui/core/RyWidget.h"

#include "stage_support.h"

#include <algorithm>
#include <memory>

#include "gui/core/RyEventConnector.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"

using namespace testsupport;

namespace {

// Each callback appends one word to a vector the test supplies, so a test can compare the exact
// order of notifications. The vector is not owned and must outlive the widget, because callbacks
// write to it.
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
  // Runs once the test body's locals are gone but while log still exists.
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
  // The setters above ran before this first call, so the checks below show that the item takes
  // over values the widget already held. A second call must hand back the same item, not build
  // another.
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
  // The value must still read back from the widget itself now that it has an item.
  EXPECT_FALSE(w.isEnabled());
}

TEST_F(Widgets2D, ItemsAddAndRemoveWidgetsAndWidgetsAddTheirChildren) {
  Ry2DScene scene;
  // The root stands away from the origin so that absolute and parent-relative positions differ in
  // the checks below.
  Ry2DItem root(0, 100, 50, 300, 200);
  scene.addItem(&root);
  auto* outer = new Probe(10, 10, 100, 80, &log);
  EXPECT_TRUE(root.addWidget(outer, true));
  Ry2DItem* item = outer->item2DRealisation();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->parent, &root);
  EXPECT_TRUE(item->visible);
  EXPECT_EQ(log, (std::vector<std::string>{"attached", "show"}));
  // The widget reports absolute positions: 100 + 10 = 110 across and 50 + 10 = 60 down. Its item
  // keeps the relative 10, 10, which the resize below must not overwrite with 110, 60.
  EXPECT_EQ((std::vector<int>{outer->getX(), outer->getY()}), (std::vector<int>{110, 60}));
  outer->resize(120, 90);
  EXPECT_EQ((std::vector<int>{item->x, item->y, item->w, item->h}),
            (std::vector<int>{10, 10, 120, 90}))
      << "resized where it stands in its parent item";
  auto* inner = new Probe(5, 5, 10, 10, &log);
  log.clear();
  outer->addChild(inner, false);
  // Nothing here asks for the child's item: adding it to a widget that has one is enough to create
  // it, under the parent's item.
  ASSERT_NE(inner->item2DRealisation(), nullptr);
  EXPECT_EQ(inner->item2DRealisation()->parent, item);
  EXPECT_FALSE(inner->item2DRealisation()->visible);
  EXPECT_EQ(log, (std::vector<std::string>{"attached", "hide"}));
  log.clear();
  // Empties the dirty rectangle so that the later checks see only what the removal adds.
  scene.dirtyLeft = scene.dirtyTop = scene.dirtyRight = scene.dirtyBottom = 0;
  // Read before the removal, because getX and getY include the root's offset. The edges come to
  // 110 + 120 = 230 and 60 + 90 = 150.
  const int right = outer->getX() + 120, bottom = outer->getY() + 90;
  root.removeWidget(outer);
  // Both widgets write to this log, so a single entry means the removal notified just one of them.
  EXPECT_EQ(log, (std::vector<std::string>{"detached"}));
  EXPECT_GE(scene.dirtyRight, right) << "the area it covered is redrawn";
  EXPECT_GE(scene.dirtyBottom, bottom);
  EXPECT_EQ(item->parent, nullptr);
  EXPECT_TRUE(root.children.empty());
  // Removing a widget does not destroy it, so the test deletes both, the child while its parent
  // still exists.
  delete inner;
  delete outer;
  EXPECT_FALSE(root.addWidget(nullptr, true));
}

bool holds(const RyWidget* parent, const RyWidget* child) {
  const auto& kids = parent->getChildren();
  return std::find(kids.begin(), kids.end(), child) != kids.end();
}
// Item children are stored as pairs with the item in second. Searching down from the parent
// complements the checks of parent pointers, since a move could update one side and leave a stale
// entry in the other.
bool holds(const Ry2DItemBase* parent, const Ry2DItemBase* child) {
  for (const auto& entry : parent->children)
    if (entry.second == child) return true;
  return false;
}

// The widget tree and the item tree agree after every add: a widget added
// elsewhere moves in both, one that would close a loop or is a scene's root
// stays where it was in both.
TEST_F(Widgets2D, AWidgetAddedElsewhereMovesInBothTreesAndALoopIsRefused) {
  Ry2DScene scene;
  Ry2DItem root(0, 0, 0, 300, 200);
  scene.addItem(&root);
  // Declared before the probes so that it is destroyed after them. Only c writes to the fixture's
  // log, which keeps the order checked below free of the other widgets' notifications.
  std::vector<std::string> ignored;
  auto a = std::make_unique<Probe>(0, 0, 100, 100, &ignored);
  auto b = std::make_unique<Probe>(100, 0, 100, 100, &ignored);
  auto c = std::make_unique<Probe>(5, 5, 10, 10, &log);
  ASSERT_TRUE(root.addWidget(a.get(), true));
  ASSERT_TRUE(root.addWidget(b.get(), true));
  a->addChild(c.get(), true);
  // Fetched once and compared to the end of the test, so a move must carry the existing items
  // along and not replace them.
  Ry2DItem *ai = a->item2DRealisation(), *bi = b->item2DRealisation(),
           *ci = c->item2DRealisation();
  ASSERT_EQ(ci->parent, ai);
  EXPECT_EQ(c->getX(), 5);

  log.clear();
  // No explicit removal from a comes first: the add itself has to take c out of its old parent.
  // Hence "detached" precedes "attached" in the log, and c's absolute position goes from 0 + 5 to
  // 100 + 5.
  b->addChild(c.get(), true);
  EXPECT_EQ(c->getParent(), b.get());
  EXPECT_EQ(ci->parent, bi);
  EXPECT_TRUE(holds(b.get(), c.get()) && holds(bi, ci));
  EXPECT_FALSE(holds(a.get(), c.get()) || holds(ai, ci));
  EXPECT_EQ(c->getX(), 105) << "it stands in its new parent";
  EXPECT_EQ(log, (std::vector<std::string>{"detached", "attached", "show"}));

  // Added to a plain item, it leaves its parent widget as well.
  EXPECT_TRUE(root.addWidget(c.get(), false));
  EXPECT_EQ(c->getParent(), nullptr);
  EXPECT_FALSE(holds(b.get(), c.get()) || holds(bi, ci));
  EXPECT_EQ(ci->parent, &root);
  EXPECT_FALSE(ci->visible);

  // Under one's own child, or under oneself: refused in both trees.
  a->addChild(c.get(), true);
  log.clear();
  c->addChild(a.get(), true);
  a->addChild(a.get(), true);
  // The same two loops through the items. Here the refusal shows in the return value, whereas for
  // addChild the test looks at the resulting trees.
  EXPECT_FALSE(ai->addWidget(a.get(), true));
  EXPECT_FALSE(ci->addWidget(a.get(), true));
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(ai->parent, &root);
  EXPECT_TRUE(c->getChildren().empty() && ci->children.empty());
  EXPECT_EQ(ci->parent, ai);
  EXPECT_TRUE(log.empty());

  // A scene's root item stays the root.
  Probe top(0, 0, 10, 10, &ignored);
  Ry2DScene other;
  // Makes top's item the root of a second scene, which is what must block both adds below.
  other.addItem(top.as2DItem());
  EXPECT_FALSE(root.addWidget(&top, true));
  b->addChild(&top, true);
  // c left b earlier, so an empty list proves that top was not taken in.
  EXPECT_TRUE(b->getChildren().empty());
  EXPECT_EQ(top.item2DRealisation()->parent, nullptr);
  EXPECT_EQ(top.item2DRealisation()->getScene(), &other);
  // Takes the item out while both objects exist; other, declared later, is destroyed before top.
  other.removeItem(top.as2DItem());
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
  // The widget was given no engine directly; it has one through its item's scene, which is
  // attached to the opened stage.
  EXPECT_EQ(w->getEngine(), globalEngine);
  int calls = 0;
  auto* connector = new RyEventConnector(w);
  connector->connect(RY_EVENT_VALUE_CHANGED, [&](RyEventState e) {
    // Adds 1 only if the widget, its item and the target type all match. An event with a wrong
    // field therefore leaves the count at 0 and fails the check below.
    calls += e.widget == w && e.item2D == w->item2DRealisation() && e.targetType == 0;
  });
  postWidgetEvent(w, RY_EVENT_VALUE_CHANGED);
  runFrameSteps(globalEngine);
  EXPECT_EQ(calls, 1);
  w->setEnabled(false);
  // Posted after the disabling, with the connector still connected, so an unchanged count can be
  // put down to the disabled state.
  postWidgetEvent(w, RY_EVENT_VALUE_CHANGED);
  runFrameSteps(globalEngine);
  EXPECT_EQ(calls, 1) << "a disabled widget drops its events";
  // The connector was built on w, so it goes first. Deleting w must then clear its entry from the
  // root, which is still alive as a local.
  delete connector;
  delete w;
  EXPECT_TRUE(root.children.empty()) << "the widget's item went with it";
  delete stage;
}

}  // namespace
