// The GUI library reaches this library's 3D items and 3D stage through the
// link it declares; this is the link's one implementation, installed while
// the program starts. Whoever links this library gets it (the library's
// link options keep this file in every program that links the library).
#include "gui/core/Ry3DLink.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/render/Ry3DItem.h"
#include "kernel/render/zm_ItemScene.h"
#include "kernel/render/zm_Window.h"

namespace {

// The poll reaches a stage's hit tests only for a stage of kind 3D, which
// only zm_Window is.
zm_Window* asWindow(RyStageBase* stage) { return static_cast<zm_Window*>(stage); }

class zm_GUILink final : public Ry3DLink {
 public:
  constexpr zm_GUILink() = default;

  bool showsItems(RyStageBase* stage) const override {
    return asWindow(stage)->itemScene != nullptr;
  }
  Ry3DItemBase* itemAt(RyStageBase* stage, int x, int y) const override {
    std::vector<Ry3DItemBase*> hits;
    pick3DItems(asWindow(stage)->itemScene, hits, x, y);
    return hits.empty() ? nullptr : hits.front();
  }
  bool modelAt(RyStageBase* stage, int x, int y) const override {
    zm_PickResult picks;
    pick3DModels(asWindow(stage), x, y, &picks);
    return picks.getSize() > 0;
  }

  bool isGUIItem(const Ry3DItemBase* item) const override {
    return item->getObjectType() == ZM_NONE;
  }
  bool effectiveEnabled(const Ry3DItemBase* item) const override {
    return item->effectiveEnabled();
  }
  Ry3DItemBase* eventParent(const Ry3DItemBase* item) const override {
    return item->passToParent ? item->parentItem : nullptr;
  }
  RyWidget* widget(const Ry3DItemBase* item) const override { return item->widget; }
  int absoluteX(const Ry3DItemBase* item) const override { return item->absoluteX(); }
  int absoluteY(const Ry3DItemBase* item) const override { return item->absoluteY(); }
  RyStageBase* stage(const Ry3DItemBase* item) const override {
    return item->itemScene ? item->itemScene->stage : nullptr;
  }
  RyEngine* engine(const Ry3DItemBase* item) const override { return item->getEngine(); }

  Ry3DItem* make(RyWidget* owner, int x, int y, int width, int height) const override {
    auto* item = new Ry3DItem(x, y, width, height);
    item->widget = owner;
    return item;
  }
  void destroy(Ry3DItem* item) const override { delete item; }
  Ry3DItemBase* base(Ry3DItem* item) const override { return item; }
  int x(const Ry3DItem* item) const override { return item->x; }
  int y(const Ry3DItem* item) const override { return item->y; }
  int width(const Ry3DItem* item) const override { return item->w; }
  int height(const Ry3DItem* item) const override { return item->h; }
  RyImage* picture(const Ry3DItem* item) const override { return item->picture; }
  RyString caption(const Ry3DItem* item) const override { return item->caption; }
  RyStringStyle* style(const Ry3DItem* item) const override { return item->style; }
  int requestRedraw(Ry3DItem* item, int invalidateStage) const override {
    return item->requestRedraw(invalidateStage);
  }
  void setVisible(Ry3DItem* item, bool visible) const override {
    item->visible = visible;
    item->updatePlacement();
  }
  void setAlpha(Ry3DItem* item, int alpha) const override { item->setAlpha(alpha); }
  void setImage(Ry3DItem* item, RyImage* image) const override { item->setImage(image); }
  void setCaption(Ry3DItem* item, RyString text) const override { item->setCaption(text); }
  void setStringStyle(Ry3DItem* item, RyStringStyle* style) const override {
    item->setStringStyle(style);
  }
  void setCaptionOffset(Ry3DItem* item, int x, int y) const override {
    item->setCaptionOffset(x, y);
  }
  void setPassToParent(Ry3DItem* item, bool flag) const override { item->passToParent = flag; }
  void setEnabled(Ry3DItem* item, bool flag) const override { item->setEnabled(flag); }
  void setGeometry(Ry3DItem* item, int x, int y, int width, int height) const override {
    item->setGeometry(x, y, width, height, 1.0);
  }
  void moveBy(Ry3DItem* item, int dx, int dy) const override { item->moveBy(dx, dy); }
  void moveTo(Ry3DItem* item, int x, int y) const override { item->moveTo(x, y); }
  void setFocus(Ry3DItem* item) const override { item->setFocus(); }
  void addChild(Ry3DItem* child, Ry3DItem* parent, bool show) const override {
    Ry3DItemBase::addChild(child, parent, show);
  }
  void removeChild(Ry3DItem* child, Ry3DItem* parent) const override {
    Ry3DItemBase::removeChild(child, parent);
  }
};

// Constant-initialised and never destroyed: usable from the first static
// initialiser to the last destructor of the program.
zm_GUILink guiLink;

bool installGUILink() {
  install3DLink(&guiLink);
  return true;
}

}  // namespace

// Named by the library's link options, so that the linker keeps this file
// (and this installation) in every program that links the library.
extern "C" const bool zm_guiLinkInstalled = installGUILink();
