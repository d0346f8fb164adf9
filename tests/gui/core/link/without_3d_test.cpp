// The GUI library alone: this program links neither the 2D scene graph nor a
// kernel library, so no 2D or 3D side is installed and a widget keeps what it
// is given. (Realising a widget as a 2D or 3D item would not link here:
// hand_link_test.sh checks that.)
#include <gtest/gtest.h>

#include "gui/core/Ry2DLink.h"
#include "gui/core/Ry3DLink.h"
#include "gui/core/RyWidget.h"

namespace {

TEST(Without3DSide, NoLinkIsInstalledAndNoWidgetBecomesA3DItem) {
  EXPECT_EQ(the3DLink(), nullptr);
  RyWidget widget(1, 2, 30, 40);
  EXPECT_EQ(widget.getKind(), RY_TARGET_NONE);
  EXPECT_EQ(widget.getWidth(), 30) << "the widget keeps its stored values";
}

TEST(Without2DSide, NoLinkIsInstalledAndNoWidgetBecomesA2DItem) {
  EXPECT_EQ(the2DLink(), nullptr);
  RyWidget widget(1, 2, 30, 40);
  EXPECT_EQ(widget.getKind(), RY_TARGET_NONE);
  widget.setEnabled(false);
  EXPECT_FALSE(widget.isEnabled());
  EXPECT_EQ(widget.getX(), 1) << "the widget keeps its stored values";
}

}  // namespace
