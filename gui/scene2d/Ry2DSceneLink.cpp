// The GUI library reaches this library's 2D items, scenes and stages through
// the link it declares; this is the link's one implementation, installed
// while the program starts. Whoever links this library gets it (the
// library's link options keep this file in every program that links the
// library).
#include "gui/core/Ry2DLink.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DStage.h"

namespace {

// Widgets stand above the other items of their parent.
constexpr int kWidgetZKey = 1000;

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

  Ry2DItem* make(RyWidget* owner, int x, int y, int width, int height) const override {
    auto* item = new Ry2DItem(kWidgetZKey, x, y, width, height);
    item->widget = owner;
    return item;
  }
  void destroy(Ry2DItem* item) const override { delete item; }
  Ry2DItemBase* base(Ry2DItem* item) const override { return item; }
  bool isLive(Ry2DItem* item) const override { return item && item->getScene(); }
  bool addWidget(Ry2DItem* item, RyWidget* child, bool show) const override {
    return item->addWidget(child, show);
  }
  void removeWidget(Ry2DItem* item, RyWidget* child) const override {
    item->removeWidget(child);
  }

  int invalidate(Ry2DItem* item, bool whole) const override { return item->invalidate(whole); }
  void show(Ry2DItem* item) const override {
    item->visible = true;
    item->invalidate(true);
  }
  // Marked dirty while still visible, so that its area is redrawn without it.
  void hide(Ry2DItem* item) const override {
    item->invalidate(true);
    item->visible = false;
  }
  int moveBy(Ry2DItem* item, int dx, int dy) const override { return item->moveBy(dx, dy); }
  int moveTo(Ry2DItem* item, int x, int y) const override { return item->moveTo(x, y); }
  int setGeometry(Ry2DItem* item, int x, int y, int width, int height) const override {
    return item->setGeometry(x, y, width, height);
  }
  void setFocus(Ry2DItem* item) const override { item->setFocus(); }
  void setEnabled(Ry2DItem* item, bool flag) const override { item->setEnabled(flag); }
  RyEngine* engine(Ry2DItem* item) const override { return item->getEngine(); }
  int x(Ry2DItem* item) const override { return item->x; }
  int y(Ry2DItem* item) const override { return item->y; }
  int absoluteX(Ry2DItem* item) const override { return item->absoluteX(); }
  int absoluteY(Ry2DItem* item) const override { return item->absoluteY(); }
  int width(Ry2DItem* item) const override { return item->w; }
  int height(Ry2DItem* item) const override { return item->h; }
  bool effectiveEnabled(Ry2DItem* item) const override { return item->effectiveEnabled(); }
  void setOpacity(Ry2DItem* item, int alpha) const override {
    item->opacity = alpha;
    item->invalidate(true);
  }
  void setImage(Ry2DItem* item, RyImage* image) const override {
    item->picture = image;
    item->invalidate(true);
  }
  RyImage* image(Ry2DItem* item) const override { return item->picture; }
  RyString caption(Ry2DItem* item) const override { return item->caption; }
  void setCaption(Ry2DItem* item, RyString text) const override {
    item->setCaption(text);
    item->invalidate(true);
  }
  RyStringStyle* style(Ry2DItem* item) const override { return item->captionStyle; }
  void setStyle(Ry2DItem* item, RyStringStyle* style) const override {
    item->setCaptionStyle(style);
    item->invalidate(true);
  }
  void setCaptionOffset(Ry2DItem* item, int x, int y) const override {
    item->captionOffsetX = x;
    item->captionOffsetY = y;
    item->invalidate(true);
  }
  void setPassToParent(Ry2DItem* item, bool flag) const override { item->passToParent = flag; }
};

// Constant-initialised and never destroyed: usable from the first static
// initialiser to the last destructor of the program.
Ry2DSceneLink sceneLink;

bool installSceneLink() {
  install2DLink(&sceneLink);
  return true;
}

}  // namespace

// Named by the library's link options, so that the linker keeps this file
// (and this installation) in every program that links the library.
extern "C" const bool ry_2dLinkInstalled = installSceneLink();
