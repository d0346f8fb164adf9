// The GUI library alone: this program links no kernel library, so no 3D side
// is installed and a widget is never realised as a 3D item.
#include <gtest/gtest.h>

#include "gui/core/Ry3DLink.h"
#include "gui/core/RyWidget.h"

namespace {

TEST(Without3DSide, NoLinkIsInstalledAndNoWidgetBecomesA3DItem) {
  EXPECT_EQ(the3DLink(), nullptr);
  RyWidget widget(1, 2, 30, 40);
  EXPECT_EQ(widget.as3DItem(), nullptr);
  EXPECT_EQ(widget.getKind(), RY_TARGET_NONE);
  EXPECT_EQ(widget.getWidth(), 30) << "the widget keeps its stored values";
}

}  // namespace
