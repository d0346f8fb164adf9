// The GUI library reaches this library's 3D items and 3D stage through the
// link it declares; this is the link's one implementation. Every 3D item and
// 3D stage installs it as it is made, so the linker takes this file into
// exactly the programs that can have one, with no link option.
#include "kernel/render/zm_GUILink.h"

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
};

// Constant-initialised and never destroyed: usable from the first static
// initialiser to the last destructor of the program.
zm_GUILink guiLink;

}  // namespace

void zm_useGUILink() {
  if (the3DLink() != &guiLink) install3DLink(&guiLink);
}
