// A program as a user of the GUI library writes it: it opens a 2D stage that
// shows a scene, puts a widget into the scene's root item, runs a frame and
// prints what the widget became. hand_link_test.sh compiles and links it by
// hand against the GUI's static libraries, without the build system's help.
#include <cstdio>

#include "gui/core/RyEngine.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyWidget.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"

namespace {
constexpr int kWindowThreadEndMs = 5000;
}  // namespace

int main() {
  auto* stage = new Ry2DStage(120, 90, "hand link");
  stage->openTopLevel(true, nullptr, nullptr);
  auto* scene = new Ry2DScene;
  auto* root = new Ry2DItem(0, 0, 0, 120, 90);
  scene->addItem(root);
  stage->attachScene(scene);
  auto* widget = new RyWidget(10, 20, 40, 30);
  const bool added = root->addWidget(widget, true);
  const bool ran = runFrameSteps(globalEngine);
  std::printf("2D widget: added %d, a 2D item %d, at %d %d; frame ran %d\n", added ? 1 : 0,
              widget->getKind() == RY_TARGET_2DITEM ? 1 : 0, widget->getX(), widget->getY(),
              ran ? 1 : 0);
  delete widget;
  delete root;
  delete scene;
  delete stage;
  freeDeletedObjects();
  globalEngine->requestStop();
  return waitForWindowThread(globalEngine, kWindowThreadEndMs) ? 0 : 1;
}
