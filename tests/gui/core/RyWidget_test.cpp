// The widget base: unrealised values, realisation as a child window, the
// widget tree, enabling, forwarding, connectors and posted events.
#include "gui/core/RyWidget.h"

#include "engine_support.h"

#include <functional>
#include <memory>

#include "gui/core/RyDisplay.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStageItem.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "kernel/render/Ry3DItem.h"

using namespace testsupport;

namespace {

// Records its hooks in order.
class Probe : public RyWidget {
 public:
  Probe(int x, int y, int w, int h, std::vector<std::string>* log, std::string name)
      : RyWidget(x, y, w, h), log(log), name(std::move(name)) {}
  void onAttached() override { note("attached"); }
  void onDetached() override { note("detached"); }
  void onShow() override { note("show"); }
  void onHide() override { note("hide"); }
  void onResized(int w, int h) override {
    note("resized " + std::to_string(w) + "x" + std::to_string(h));
  }
  // The argument is the effective state, so setEnabled(true) under a disabled parent logs
  // "disabled".
  void onEnabledChanged(bool on) override { note(on ? "enabled" : "disabled"); }
  void note(const std::string& what) {
    if (log) log->push_back(name + " " + what);
  }
  // Borrowed, and null for tests that do not look at the hooks. It must outlive the last hook
  // call.
  std::vector<std::string>* log;
  std::string name;
};

class Widgets : public ::testing::Test {
 protected:
  // A corner of the screen where no input test moves the pointer.
  void SetUp() override { top = openTop(10, 860, 200, 150, true); }
  // Runs after the test body has returned, so widgets on a test's stack are destroyed while the
  // top stage they were placed on still exists.
  void TearDown() override {
    delete top;
    freeDeletedObjects();
  }
  // A widget placed directly on the top stage, as the application does.
  void place(RyWidget* w, bool show = true) {
    // asStage() realises the widget, so from here on it is a window and can no longer become an
    // item. A failed assertion leaves only this helper; the test itself goes on.
    ASSERT_EQ(top->addChild(w->asStage(), show), 1);
    // Called by hand, because the stage is added without a parent widget, whose addChild() would
    // make this call.
    w->onAttached();
  }
  RyStageBase* top = nullptr;
  std::vector<std::string> log;
  Server server;
};

TEST_F(Widgets, AnUnrealisedWidgetStoresItsValues) {
  Probe w(1, 2, 30, 40, &log, "w");
  EXPECT_EQ(w.getKind(), RY_TARGET_NONE);
  EXPECT_EQ(w.setGeometry(5, 6, 70, 80), 1);
  EXPECT_TRUE(log.empty()) << "no onResized while unrealised";
  EXPECT_EQ((std::vector<int>{w.getX(), w.getY(), w.getWidth(), w.getHeight()}),
            (std::vector<int>{5, 6, 70, 80}));
  // Unlike setGeometry(), which stores its values and returns 1, moveBy() and invalidate() return
  // 0 while there is no realisation to act on.
  EXPECT_EQ(w.moveBy(1, 1), 0);
  EXPECT_EQ(w.invalidate(true), 0);
  w.setCaption("abc");
  EXPECT_TRUE(w.getCaption() == "abc");
  w.setEnabled(false);
  EXPECT_FALSE(w.isEnabled());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(w.getEngine(), nullptr);
  Probe child(0, 0, 5, 5, nullptr, "c");
  w.addChild(&child, true);
  EXPECT_EQ(child.getParent(), nullptr) << "an unrealised parent records no child";
  EXPECT_TRUE(w.getChildren().empty());
}

TEST_F(Widgets, RealisationTakesTheStoredValuesAndNeverChangesKind) {
  RyImage picture(4, 4);
  Probe w(10, 20, 30, 40, &log, "w");
  EXPECT_EQ(w.getImage(), nullptr);
  w.setImage(&picture);
  EXPECT_EQ(w.getImage(), &picture);
  w.setCaption("cap");
  w.setCaptionOffset(7, 7);
  w.setEnabled(false);
  w.setPassToParent(true);
  RyStageItem* stage = w.asStage();
  ASSERT_NE(stage, nullptr);
  // The first realisation settles the kind: asking again gives the same object, and asking for
  // another kind gives null instead of a second realisation.
  EXPECT_EQ(w.asStage(), stage);
  EXPECT_EQ(w.as2DItem(), nullptr);
  EXPECT_EQ(w.as3DItem(), nullptr);
  EXPECT_EQ(w.getKind(), RY_TARGET_STAGE);
  EXPECT_EQ(stage->widget, &w);
  EXPECT_EQ(stage->picture, &picture);
  EXPECT_EQ(w.getImage(), &picture) << "read from the realisation";
  EXPECT_TRUE(stage->caption == "cap");
  EXPECT_EQ(stage->captionX, 0) << "the caption offset is not carried over";
  EXPECT_FALSE(stage->enabled);
  EXPECT_TRUE(stage->passToParent);
  EXPECT_EQ((std::vector<int>{stage->x, stage->y, stage->w, stage->h}),
            (std::vector<int>{10, 20, 30, 40}));
  // setEnabled() on the unrealised widget calls no hook, so this entry comes from the realisation
  // taking over the stored state. The stored geometry is taken over without an onResized.
  EXPECT_EQ(log, (std::vector<std::string>{"w disabled"}));
}

TEST_F(Widgets, ChildrenAreAttachedAsChildWindows) {
  Probe parent(10, 10, 150, 100, &log, "p");
  place(&parent);
  auto* child = new Probe(5, 6, 20, 10, &log, "c");
  // The parent is realised already, so adding the child realises it as the same kind; the test
  // never calls asStage() on it.
  parent.addChild(child, true);
  ASSERT_EQ(child->getKind(), RY_TARGET_STAGE);
  EXPECT_TRUE(child->stageRealisation()->created);
  EXPECT_EQ(child->getParent(), &parent);
  EXPECT_EQ(parent.getChildren().size(), 1u);
  // Asks the server rather than the widget tree, so the window itself must be a child of the
  // parent's window.
  EXPECT_EQ(server.parentOf(child->stageRealisation()), Server::xid(parent.stageRealisation()));
  EXPECT_EQ(child->getEngine(), globalEngine);
  parent.addChild(child, true);
  EXPECT_EQ(parent.getChildren().size(), 1u) << "a second add records nothing twice";
  // A deleted child leaves its parent's list: the parent's recursive calls
  // must not reach it.
  delete child;
  EXPECT_TRUE(parent.getChildren().empty());
  EXPECT_EQ(parent.invalidate(true), 1);
  parent.setEnabled(true);
}

// The owner deletes the parent first: the child no longer reaches it.
TEST_F(Widgets, AChildOutlivesItsDeletedParent) {
  auto* parent = new Probe(10, 10, 150, 100, nullptr, "p");
  place(parent);
  auto* child = new Probe(5, 6, 20, 10, &log, "c");
  parent->addChild(child, true);
  // Read while the child's window is still open, so that the server can be asked about it after
  // the parent is gone.
  unsigned long childWindow = Server::xid(child->stageRealisation());
  delete parent;
  EXPECT_EQ(child->getParent(), nullptr);
  // The child keeps its stage object and loses only the window, which goes with the parent's
  // window. Code holding a stage must therefore look at created before counting on a window.
  EXPECT_FALSE(child->stageRealisation()->created);
  EXPECT_FALSE(server.exists(childWindow));
  // With neither a parent nor a window left, the child must still accept changes and its own
  // deletion.
  child->setEnabled(false);
  child->invalidate(true);
  child->setCaption("still here");
  delete child;
}

TEST_F(Widgets, RemovingAChildDetachesItAndClosesItsWindow) {
  Probe parent(10, 10, 150, 100, &log, "p");
  place(&parent);
  Probe child(5, 6, 20, 10, &log, "c");
  parent.addChild(&child, true);
  // Drops the entries made by placing and adding, so the comparison below sees the removal alone.
  log.clear();
  parent.removeChild(&child);
  EXPECT_EQ(log, (std::vector<std::string>{"c detached"}));
  EXPECT_EQ(child.getParent(), nullptr);
  EXPECT_TRUE(parent.getChildren().empty());
  // Removal closes the window but deletes nothing: the widget and its stage object stay with the
  // caller.
  EXPECT_FALSE(child.stageRealisation()->created);
}

TEST_F(Widgets, DisablingAParentDisablesChildrenFirstWithTheEffectiveState) {
  Probe parent(10, 10, 150, 100, &log, "p");
  place(&parent);
  Probe child(5, 6, 20, 10, &log, "c");
  parent.addChild(&child, true);
  log.clear();
  parent.setEnabled(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c disabled", "p disabled"}));
  log.clear();
  // The child's own flag turns true here, but what it reports combines that flag with its
  // parent's. That is why enabling the parent below is enough to enable the child, with no further
  // call on it.
  child.setEnabled(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c disabled"})) << "the parent is still disabled";
  EXPECT_FALSE(child.isEnabled());
  parent.setEnabled(true);
  EXPECT_TRUE(child.isEnabled());
}

TEST_F(Widgets, GeometryOfARealisedWidgetResizesAndInvalidates) {
  Probe w(10, 10, 50, 30, &log, "w");
  place(&w);
  log.clear();
  EXPECT_EQ(w.setGeometry(12, 14, 60, 20), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"w resized 60x20"}));
  EXPECT_EQ((std::vector<int>{w.getX(), w.getY(), w.getWidth(), w.getHeight()}),
            (std::vector<int>{12, 14, 60, 20}));
  RyStageItem* stage = w.stageRealisation();
  EXPECT_EQ(stage->display->getWidth(), 60);
  log.clear();
  EXPECT_EQ(w.moveBy(1, 2), 1);
  EXPECT_EQ(w.resize(61, 21), 1);
  // moveBy(1, 2) takes (12, 14) to (13, 16), and resize() must leave that place alone.
  EXPECT_EQ((std::vector<int>{w.getX(), w.getY()}), (std::vector<int>{13, 16}));
  EXPECT_EQ(log, (std::vector<std::string>{"w resized 61x21"})) << "moves call no onResized";
  int x, y, ww, hh;
  // The window's geometry is asked of the server, so the requests made above have to be through
  // before the query.
  server.sync();
  ASSERT_TRUE(server.geometry(stage, x, y, ww, hh));
  EXPECT_EQ((std::vector<int>{x, y, ww, hh}), (std::vector<int>{13, 16, 61, 21}));
}

TEST_F(Widgets, AlphaOfAChildWindowIsIgnored) {
  Probe w(10, 10, 50, 30, nullptr, "w");
  place(&w);
  w.setAlpha(100);
  EXPECT_EQ(w.stageRealisation()->alpha, 255);
}

TEST_F(Widgets, ShowAndHideCallTheirHooksFirst) {
  Probe w(10, 10, 50, 30, &log, "w");
  // Placed hidden, so that the window can become mapped only through show().
  place(&w, false);
  log.clear();
  EXPECT_EQ(w.show(), 1);
  server.sync();
  EXPECT_TRUE(server.mapped(w.stageRealisation()));
  EXPECT_EQ(w.hide(), 1);
  server.sync();
  EXPECT_FALSE(server.mapped(w.stageRealisation()));
  EXPECT_EQ(log, (std::vector<std::string>{"w show", "w hide"}));
}

TEST_F(Widgets, AConnectorForAWidgetGetsItsPostedEvents) {
  Probe early(10, 10, 50, 30, nullptr, "e");
  auto* before = new RyEventConnector(&early);  // unrealised: registered nowhere
  Probe w(70, 10, 50, 30, nullptr, "w");
  // Placing the widget now does not make up for the connector built earlier: a connector is
  // registered for the realisation that exists when it is constructed.
  place(&early);
  place(&w);
  std::vector<RyEventState> got;
  auto* connector = new RyEventConnector(&w);
  connector->connect(RY_EVENT_VALUE_CHANGED, [&](RyEventState e) { got.push_back(e); });
  before->connect(RY_EVENT_VALUE_CHANGED, [&](RyEventState e) { got.push_back(e); });
  postWidgetEvent(&w, RY_EVENT_VALUE_CHANGED);
  postWidgetEvent(&early, RY_EVENT_VALUE_CHANGED);
  Probe loose(0, 0, 1, 1, nullptr, "l");
  postWidgetEvent(&loose, RY_EVENT_VALUE_CHANGED);  // unrealised: nothing
  postWidgetEvent(nullptr, RY_EVENT_VALUE_CHANGED);
  // Posting only queues an event; the callbacks run inside this call, on this thread.
  globalEngine->dispatchEvents();
  // Of the four posts one arrives: the connector for "e" was made before its stage existed, "l"
  // has no realisation, and null is ignored.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].widget, &w);
  EXPECT_EQ(got[0].stage, w.stageRealisation());
  EXPECT_EQ(got[0].targetType, 0);
  EXPECT_EQ(got[0].value, 0);
  delete connector;
  delete before;
}

// The request becomes focus events at the next frame over a window.
TEST_F(Widgets, AFocusRequestNamesTheWidgetAndItsStage) {
  Probe w(10, 10, 50, 30, nullptr, "w");
  place(&w);
  // Empties the list first, so that the one request counted below must come from setFocus().
  locked([] {
    RyEngineTestAccess::focusRequests(globalEngine).clear();
    return 0;
  });
  w.setFocus();
  // The lambda returns by value, so the list is copied inside locked() and can be read afterwards
  // without it.
  std::vector<RyFocusRequest> requests = locked([] { return globalEngine->focusRequests(); });
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].widget, &w);
  EXPECT_EQ(requests[0].stage, w.stageRealisation());
}

TEST_F(Widgets, DeletingAWidgetDropsItsQueuedEvents) {
  auto* w = new Probe(10, 10, 50, 30, nullptr, "w");
  place(w);
  postWidgetEvent(w, RY_EVENT_VALUE_CHANGED);
  delete w;
  // A queued event carries a pointer to its widget, so one left behind would hand a deleted widget
  // to the next dispatch.
  EXPECT_TRUE(takeEvents(globalEngine).empty());
}

TEST_F(Widgets, AWidgetRealisedAsA3DItemForwardsToIt) {
  Probe parent(1, 2, 30, 40, &log, "p");
  Ry3DItem* item = parent.as3DItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(parent.asStage(), nullptr);
  EXPECT_EQ(item->widget, &parent);
  Probe child(3, 4, 5, 6, &log, "c");
  log.clear();
  parent.addChild(&child, true);  // a 3D item is always live
  // The child learns its enabled state before it is attached, so onAttached can already rely on
  // it.
  EXPECT_EQ(log, (std::vector<std::string>{"c enabled", "c attached"}));
  EXPECT_EQ(child.item3DRealisation()->parentItem, item);
  // For an item getX() and getY() include the parent's place: 1 + 3 = 4 and 2 + 4 = 6. The item's
  // own x and y stay relative to the parent.
  EXPECT_EQ((std::vector<int>{child.getX(), child.getY()}), (std::vector<int>{4, 6}));
  // moveTo() takes a place relative to the parent, so x = 10 reads back as 1 + 10 = 11.
  EXPECT_EQ(child.moveTo(10, 10), 1);
  EXPECT_EQ(child.getX(), 11);
  // Resizing has to start from the relative x of 10. Starting from getX() would store 11 and shift
  // the child by the parent's x at every resize.
  child.resize(7, 8);
  EXPECT_EQ((std::vector<int>{child.item3DRealisation()->x, child.getWidth()}),
            (std::vector<int>{10, 7}))
      << "resized where it stands in its parent";
  // Values above the range are capped, here 300 to 255.
  parent.setAlpha(300);
  EXPECT_EQ(item->alpha, 255);
  parent.setEnabled(false);
  EXPECT_FALSE(child.isEnabled());
  parent.setCaption("x");
  EXPECT_TRUE(parent.getCaption() == "x");
  EXPECT_EQ(parent.show(), 1);
  EXPECT_TRUE(item->visible);
  parent.removeChild(&child);
  EXPECT_EQ(child.item3DRealisation()->parentItem, nullptr);
}

TEST_F(Widgets, A3DItemComposesThePictureAndCaptionIntoItsTexture) {
  RyImage picture(100, 100);
  picture.fill(10, 20, 30, 255);
  Probe w(0, 0, 40, 30, nullptr, "w");
  w.setImage(&picture);
  Ry3DItem* item = w.as3DItem();
  const zm_Image* texture = item->getTextureImage();
  ASSERT_EQ((std::vector<int>{texture->getWidth(), texture->getHeight()}), (std::vector<int>{40, 30}));
  // The last pixel of the 40x30 texture still shows the 100x100 picture, which is cut off there
  // rather than scaled down.
  EXPECT_EQ(texture->getR(39, 29), 10) << "clipped to the item";
  w.setGeometry(0, 0, 120, 110);
  // The pointer was fetched before the resize, so the item must resize its texture in place;
  // replacing the object would leave this pointer dangling.
  EXPECT_EQ(texture->getWidth(), 120);
  // The point lies inside the 120x110 item but outside the 100x100 picture.
  EXPECT_EQ(texture->getA(110, 105), 0) << "clear beyond the picture";
  EXPECT_EQ(texture->getA(50, 50), 255);
  EXPECT_EQ(w.getImage(), &picture);
  // Without the picture, any opaque dark pixel found below must belong to the caption.
  w.setImage(nullptr);
  w.setCaption("HHH");
  EXPECT_EQ(item->picture, nullptr);
  EXPECT_EQ(w.getImage(), nullptr);
  // Scans row by row, with i % 120 as the column and i / 120 as the row. The theme's text colour
  // has a blue of 5, so ink passes both tests, while a clear pixel fails on its alpha.
  bool ink = false;
  for (int i = 0; i < 120 * 110 && !ink; ++i)
    ink = texture->getA(i % 120, i / 120) > 200 && texture->getB(i % 120, i / 120) < 100;
  EXPECT_TRUE(ink) << "the caption drawn with its ink as alpha";
}

}  // namespace

// ---- pictures a widget keeps, and what differs between the kinds

// Changes its looks as it goes, as a base widget may: by then the parts of a
// widget derived from it are gone.
class Fading : public RyWidget {
 public:
  using RyWidget::RyWidget;
  // Either call may draw the widget again and so read its picture. The picture must still be alive
  // here, which holds because RyWidget keeps it and its destructor runs after this one.
  ~Fading() override {
    setCaption("gone");
    setEnabled(false);
  }
};

// Shows a picture of its own, kept by the widget.
class Faced : public Fading {
 public:
  Faced() : Fading(5, 5, 20, 10) {
    // keepImage() takes ownership and hands back a plain pointer; setImage() only borrows it. A
    // picture held as a member of this class would already be gone when ~Fading() runs.
    RyImage* face = keepImage(std::make_unique<RyImage>(20, 10));
    face->fill(200, 10, 10, 255);
    setImage(face);
  }
};

// Whatever the widget is realised as and whatever state it is in, the
// picture it shows outlives its realisation (ASan reports a use after free).
TEST_F(Widgets, AWidgetThatKeepsItsPicturesCanGoInAnyState) {
  // Declared ahead of the widgets, so it outlives the one added to it.
  Ry2DScene scene;
  // Each entry brings a fresh, unrealised widget into one state. A new state needs only a new line
  // here.
  const std::vector<std::pair<std::string, std::function<void(Faced*)>>> states = {
      {"unrealised", [](Faced*) {}},
      {"a shown window", [&](Faced* w) { place(w); }},
      {"a hidden, disabled window",
       [&](Faced* w) {
         place(w);
         w->hide();
         w->setEnabled(false);
       }},
      {"a closed window",
       [&](Faced* w) {
         place(w);
         // Closes the window but leaves the widget with its stage, so deletion meets a realisation
         // that has no window.
         top->removeChild(w->stageRealisation());
       }},
      {"a 2D item in a scene", [&](Faced* w) { scene.addItem(w->as2DItem()); }},
      {"a 3D item", [](Faced* w) { w->as3DItem(); }},
  };
  for (const auto& [state, reach] : states) {
    SCOPED_TRACE(state);
    auto* w = new Faced;
    reach(w);
    // The picture was set before any realisation, so it must have been carried into this state;
    // otherwise the deletion below would prove nothing.
    ASSERT_NE(w->getImage(), nullptr);
    delete w;
    // Runs inside the round, so that a late use of the picture is reported under this state's
    // name.
    freeDeletedObjects();
  }
}

// The blink, the point for the input method and the parent's repaint, for
// a widget placed at (5, 5) in each kind of parent.
TEST_F(Widgets, EachKindBlinksPlacesKeysAndRepaintsItsParentItsOwnWay) {
  RyImage picture(20, 10);
  // The point goes in relative to the widget and comes back relative to the window that takes the
  // keys.
  int x = 3, y = 4;
  Probe unrealised(5, 5, 20, 10, nullptr, "u");
  // With no realisation there is no such window: the call returns false and must leave the point
  // untouched, as checked after the two calls that have nothing to act on.
  EXPECT_FALSE(unrealised.toKeyWindow(x, y));
  unrealised.blink(1.0);
  unrealised.invalidateInParent();
  EXPECT_EQ((std::vector<int>{x, y}), (std::vector<int>{3, 4}));

  // A window takes its own keys, blinks by showing and hiding, and has its
  // rectangle redrawn in the parent window.
  Probe window(5, 5, 20, 10, nullptr, "w");
  place(&window);
  EXPECT_TRUE(window.toKeyWindow(x, y));
  EXPECT_EQ((std::vector<int>{x, y}), (std::vector<int>{3, 4}));
  RyStageItem* stage = window.stageRealisation();
  auto shown = [&] { return locked([&] { return stage->visible; }); };
  window.blink(-0.05);
  EXPECT_TRUE(shown()) << "shown while the wave is above -0.1";
  window.blink(-0.5);
  EXPECT_FALSE(shown());
  window.blink(1.0);
  EXPECT_TRUE(shown());
  EXPECT_EQ(stage->alpha, 255) << "a child window has no alpha to fade";
  // Clears what placing and blinking left behind, so the rectangle read below comes from
  // invalidateInParent().
  locked([&] { top->resetDirtyRect(); return 0; });
  window.invalidateInParent();
  // The widget's rectangle in parent coordinates: 5 + 20 = 25 and 5 + 10 = 15, with right and
  // bottom lying just past the last pixel.
  EXPECT_EQ(locked([&] {
              return std::vector<int>{top->dirtyLeft, top->dirtyTop, top->dirtyRight,
                                      top->dirtyBottom};
            }),
            (std::vector<int>{5, 5, 25, 15}));

  // An item's keys go to the stage that shows it, at the item's place there;
  // it fades with the wave.
  Ry2DScene scene;
  // Stands at (30, 40) like the 3D parent below, so one expected point serves both kinds.
  Ry2DItem root(0, 30, 40, 100, 100);
  scene.addItem(&root);
  Probe item2D(5, 5, 20, 10, nullptr, "2D");
  ASSERT_TRUE(root.addWidget(&item2D, true));
  Probe parent3D(30, 40, 100, 100, nullptr, "p");
  ASSERT_NE(parent3D.as3DItem(), nullptr);
  Probe item3D(5, 5, 20, 10, nullptr, "3D");
  parent3D.addChild(&item3D, true);
  for (Probe* item : {&item2D, &item3D}) {
    SCOPED_TRACE(item->name);
    // Set again for each item, because toKeyWindow() overwrites the point.
    x = 3, y = 4;
    EXPECT_TRUE(item->toKeyWindow(x, y));
    // Parent's place, item's place and point add up: 30 + 5 + 3 = 38 and 40 + 5 + 4 = 49.
    EXPECT_EQ((std::vector<int>{x, y}), (std::vector<int>{38, 49}));
    auto alpha = [&] {
      return item == &item2D ? item2D.item2DRealisation()->opacity
                             : item3D.item3DRealisation()->alpha;
    };
    item->blink(1.0);
    EXPECT_EQ(alpha(), 255);
    // The wave from -1 to 1 spans the alpha from 0 to 255, so its middle is 127.5, cut to 127.
    item->blink(0.0);
    EXPECT_EQ(alpha(), 127);
    item->blink(-1.0);
    EXPECT_EQ(alpha(), 0);
    // Nothing is compared here; the call only has to run through for both kinds of item.
    item->invalidateInParent();
  }
}
