// The GUI library reaches this library's 2D items, scenes and stages through
// the link it declares; this is the link's one implementation. Every 2D item,
// scene and stage installs it as it is made, so the linker takes this file
// into exactly the programs that can have a 2D object, with no link option.
#include "gui/scene2d/Ry2DSceneLink.h"

#include "gui/core/Ry2DLink.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"

namespace {

// The poll reaches a stage's hit test only for a stage of kind 2D, which
// only Ry2DStage is.
Ry2DStage* asStage(RyStageBase* stage) { return static_cast<Ry2DStage*>(stage); }

class Ry2DSceneLink final : public Ry2DLink {
 public:
  constexpr Ry2DSceneLink() = default;

  Ry2DItemBase* itemAt(RyStageBase* stage, int x, int y) const override {
    std::vector<Ry2DItemBase*> hits = asStage(stage)->itemsAt(x, y);
    return hits.empty() ? nullptr : hits.front();
  }
  void renderScenes() const override { Ry2DScene::renderAll(); }

  bool itemEnabled(const Ry2DItemBase* item) const override { return item->effectiveEnabled(); }
  Ry2DItemBase* eventParent(const Ry2DItemBase* item) const override {
    return item->passToParent ? item->parent : nullptr;
  }
  RyWidget* widget(const Ry2DItemBase* item) const override { return item->widget; }
  void screenToLocal(const Ry2DItemBase* item, double sx, double sy, double* lx,
                     double* ly) const override {
    RyPoint2D local = item->screenToLocal(sx, sy);
    *lx = local.x;
    *ly = local.y;
  }
};

// Constant-initialised and never destroyed: usable from the first static
// initialiser to the last destructor of the program.
Ry2DSceneLink sceneLink;

}  // namespace

void use2DSceneLink() {
  if (the2DLink() != &sceneLink) install2DLink(&sceneLink);
}
