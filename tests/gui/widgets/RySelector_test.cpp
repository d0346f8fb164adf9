// Selectors realised as 2D items in a scene: hover and selection looks, the
// exclusive group, removal and the end of a group.
#include "gui/widgets/RySelector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gui/core/RyEngine.h"
#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/widgets/RyStockPainters.h"

namespace {

int alphaOf(const RyImage* image, int x, int y) { return image->getAlpha(x, y); }

// Two 40 x 20 selectors share a group and a root item: a covers rows 0 to 19 and b rows 20 to 39.
// The tests call the pointer handlers directly with an empty event, so no window or frame loop is
// needed.
class Selectors : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.addItem(&root);
    a = add(new RySelector(&group, 0, 0, 40, 20, RyString("alpha")));
    b = add(new RySelector(&group, 0, 20, 40, 20, RyString("beta")));
  }
  void TearDown() override {
    // The selectors go while the group, root and scene still stand. A slot that a test has already
    // emptied is null, and resetting it again does nothing.
    for (auto& s : selectors) s.reset();
    freeDeletedObjects();
  }
  // The vector owns the selector before the check runs, so a failed addWidget leaks nothing. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  RySelector* add(RySelector* s) {
    selectors.emplace_back(s);
    EXPECT_TRUE(root.addWidget(s, true));
    return s;
  }
  // Null means nothing is drawn. The tests compare this pointer with the highlight image itself,
  // not its pixels.
  RyImage* shown(RySelector* s) { return s->item2DRealisation()->picture; }

  Ry2DScene scene;
  Ry2DItem root{0, 0, 0, 100, 100};
  RySelectorGroup group;
  std::vector<std::unique_ptr<RySelector>> selectors;
  RySelector *a = nullptr, *b = nullptr;
};

TEST_F(Selectors, AttachedSelectorsShowNothingAndAreHitOverTheirWholeRectangle) {
  EXPECT_EQ(shown(a), nullptr);
  EXPECT_EQ(a->item2DRealisation()->hitMode, 1);
  EXPECT_EQ(alphaOf(a->getHighlightImage(), 5, 5), 174);
  // The last pixel of b: x 39 of 0 to 39, y 39 of 20 to 39. One hit means that neither a nor the
  // root is reported.
  std::vector<Ry2DItemBase*> hits = scene.hitTest(39, 39);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], b->item2DRealisation()) << "no picture, still hit";
}

TEST_F(Selectors, HoverShowsTheHighlightOnlyWhileNotSelected) {
  a->onEnter(RyEventState());
  EXPECT_EQ(shown(a), a->getHighlightImage());
  a->onLeave(RyEventState());
  EXPECT_EQ(shown(a), nullptr);
  a->onPress(RyEventState());
  a->onLeave(RyEventState());
  EXPECT_EQ(shown(a), a->getHighlightImage()) << "a selected selector ignores leave";
}

TEST_F(Selectors, APressSelectsExclusivelyWithAnOpaqueHighlight) {
  a->onPress(RyEventState());
  EXPECT_TRUE(a->isSelected());
  EXPECT_EQ(alphaOf(a->getHighlightImage(), 0, 0), 255);
  EXPECT_TRUE(group.getSelectedText() == "alpha");
  b->onEnter(RyEventState());
  b->onPress(RyEventState());
  EXPECT_FALSE(a->isSelected());
  EXPECT_EQ(shown(a), nullptr);
  // Losing the selection brings the alpha back from 255 to 174, so the next hover is translucent
  // again.
  EXPECT_EQ(alphaOf(a->getHighlightImage(), 0, 0), 174);
  EXPECT_TRUE(b->isSelected());
  EXPECT_EQ(shown(b), b->getHighlightImage());
  EXPECT_EQ(alphaOf(b->getHighlightImage(), 3, 3), 255);
  EXPECT_TRUE(group.getSelectedText() == "beta");
  b->onPress(RyEventState());
  EXPECT_TRUE(b->isSelected()) << "pressed again: stays selected";
  group.select(nullptr);
  EXPECT_FALSE(b->isSelected());
  EXPECT_TRUE(group.getSelectedText() == "");
}

TEST_F(Selectors, ResizingTheSelectionRepaintsItWithThePaintersAlpha) {
  b->onPress(RyEventState());
  // The resize paints the highlight anew, which replaces the selection's 255 with the painter's
  // 174, yet the picture stays shown.
  b->resize(60, 20);
  EXPECT_EQ(b->getHighlightImage()->width, 60);
  EXPECT_EQ(alphaOf(b->getHighlightImage(), 1, 1), 174);
  EXPECT_EQ(shown(b), b->getHighlightImage());
  RyImage reference;
  paintSelector(&reference, 60, 20, 0);
  EXPECT_EQ(0, std::memcmp(reference.pixels, b->getHighlightImage()->pixels, 60 * 20 * 4));
}

TEST_F(Selectors, RemovingTheSelectionClearsItAndItsHighlight) {
  a->onPress(RyEventState());
  group.remove(a);
  EXPECT_EQ(group.getSelection(), nullptr);
  EXPECT_FALSE(a->isSelected());
  EXPECT_EQ(shown(a), nullptr);
  EXPECT_EQ(group.getMembers(), std::vector<RySelector*>{b});
  a->onPress(RyEventState());
  EXPECT_EQ(group.getSelection(), nullptr) << "no longer a member";
}

TEST_F(Selectors, DeletingASelectorLeavesItsGroup) {
  b->onPress(RyEventState());
  // Slot 1 is b, since add appends in order.
  selectors[1].reset();
  EXPECT_EQ(group.getSelection(), nullptr);
  EXPECT_EQ(group.getMembers(), std::vector<RySelector*>{a});
}

TEST(SelectorGroups, AGroupDestroyedFirstLeavesItsSelectorsWithoutOne) {
  auto group = std::make_unique<RySelectorGroup>();
  // On the stack, so it outlives the group and is itself destroyed without one.
  RySelector s(group.get(), 0, 0, 10, 10, RyString("s"));
  group->select(&s);
  group.reset();
  EXPECT_EQ(s.getGroup(), nullptr);
  s.onPress(RyEventState());  // nothing to choose in: nothing happens
  freeDeletedObjects();
}

}  // namespace
