// A program as a user of the GUI library and the 3D kernel writes it: it
// makes a 3D stage, realises a panel widget as a 3D item, puts a child widget
// into it and prints what the widgets became. hand_link_test.sh compiles and
// links it by hand against the static libraries, without the build system's
// help.
#include <cstdio>

#include "gui/core/RyEngine.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyWidget.h"
#include "kernel/render/Ry3DItem.h"
#include "kernel/render/zm_ItemScene.h"
#include "kernel/render/zm_Window.h"

int main() {
  auto* stage = new zm_Window;
  zm_ItemScene scene(stage);
  stage->itemScene = &scene;
  auto* panel = new RyWidget(1, 2, 60, 40);
  auto* child = new RyWidget(3, 4, 5, 6);
  Ry3DItem* item = panel->as3DItem();
  if (item) Ry3DItemBase::attachToStage(&scene, item, true);
  panel->addChild(child, true);
  std::printf("3D panel: a 3D item %d; child: a 3D item %d, at %d %d\n",
              panel->getKind() == RY_TARGET_3DITEM ? 1 : 0,
              child->getKind() == RY_TARGET_3DITEM ? 1 : 0, child->getX(), child->getY());
  delete child;
  delete panel;
  stage->itemScene = nullptr;
  delete stage;
  freeDeletedObjects();
  return 0;
}
