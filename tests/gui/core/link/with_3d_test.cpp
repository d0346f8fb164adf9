// A program that links the 3D side but names nothing of it (only the GUI
// library's headers are included): realising a widget as a 3D item installs
// the link, and the widget forwards to its item.
#include <gtest/gtest.h>

#include "gui/core/Ry3DLink.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyWidget.h"

namespace {

void realiseAndForward(RyWidget& parent, RyWidget& child) {
  ASSERT_NE(parent.as3DItem(), nullptr);
  ASSERT_NE(the3DLink(), nullptr);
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
    RyWidget parent(1, 2, 30, 40), child(3, 4, 5, 6);
    realiseAndForward(parent, child);
  }
  freeDeletedObjects();  // the items' memory, as at the end of a frame
}

}  // namespace
