// A program that links the 3D side and names of it only a 3D item: the
// item installs the link as it is made, and a widget realised as a 3D item
// forwards to it.
#include <gtest/gtest.h>

#include "gui/core/Ry3DLink.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyWidget.h"
#include "kernel/render/Ry3DItem.h"

namespace {

void realiseAndForward(RyWidget& parent, RyWidget& child) {
  ASSERT_NE(parent.as3DItem(), nullptr);
  EXPECT_EQ(parent.getKind(), RY_TARGET_3DITEM);
  parent.addChild(&child, true);
  EXPECT_EQ(child.getKind(), RY_TARGET_3DITEM);
  EXPECT_EQ((std::vector<int>{child.getX(), child.getY(), child.getWidth()}),
            (std::vector<int>{4, 6, 5}));
  parent.setEnabled(false);
  EXPECT_FALSE(child.isEnabled());
  RyEventState target;
  child.getRealisation()->widgetTarget(target);
  EXPECT_EQ(the3DLink()->widget(target.item3D), &child);
}

TEST(With3DSide, TheLinkIsInstalledAndWidgetsBecome3DItems) {
  {
    Ry3DItem item(0, 0, 1, 1);
    ASSERT_NE(the3DLink(), nullptr);
  }
  {
    RyWidget parent(1, 2, 30, 40), child(3, 4, 5, 6);
    realiseAndForward(parent, child);
  }
  freeDeletedObjects();  // the items' memory, as at the end of a frame
}

}  // namespace
