// A program that links the 2D side but names nothing of it (only the GUI
// library's headers are included): realising a widget as a 2D item installs
// the link, and the widget forwards to its item.
#include <gtest/gtest.h>

#include <vector>

#include "gui/core/Ry2DLink.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyWidget.h"

namespace {

void realiseAndForward(RyWidget& widget, RyWidget& child) {
  ASSERT_NE(widget.as2DItem(), nullptr);
  ASSERT_NE(the2DLink(), nullptr);
  EXPECT_EQ(widget.getKind(), RY_TARGET_2DITEM);
  EXPECT_EQ((std::vector<int>{widget.getX(), widget.getY(), widget.getWidth()}),
            (std::vector<int>{3, 4, 5}));
  widget.moveBy(2, 1);
  EXPECT_EQ((std::vector<int>{widget.getX(), widget.getY()}), (std::vector<int>{5, 5}));
  widget.setEnabled(false);
  EXPECT_FALSE(widget.isEnabled());
  const Ry2DLink& link = link2D();
  RyEventState target;
  widget.getRealisation()->widgetTarget(target);
  Ry2DItemBase* item = target.item2D;
  EXPECT_EQ(link.widget(item), &widget);
  EXPECT_FALSE(link.itemEnabled(item));
  widget.setPassToParent(true);
  EXPECT_EQ(link.eventParent(item), nullptr) << "a root item has no parent to pass to";
  // An item in no scene is not live: it takes no children.
  widget.addChild(&child, true);
  EXPECT_EQ(child.getKind(), RY_TARGET_NONE);
}

TEST(With2DSide, TheLinkIsInstalledAndWidgetsBecome2DItems) {
  {
    RyWidget widget(3, 4, 5, 6), child(1, 1, 2, 2);
    realiseAndForward(widget, child);
  }
  freeDeletedObjects();  // the items' memory, as at the end of a frame
}

}  // namespace
