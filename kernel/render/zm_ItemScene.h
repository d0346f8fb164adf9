#pragma once

#include <map>
#include <vector>

#include "kernel/core/zm_RenderScene.h"

class Ry3DItemBase;
class zm_Window;

// The GUI 3D items attached to one 3D stage, by depth (a child item is one
// deeper than its parent). Owned by its stage's user; the stage points at it.
class zm_ItemScene {
 public:
  // The items blend over what is behind them (alpha, antialiased captions).
  explicit zm_ItemScene(zm_Window* stage = nullptr) : stage(stage) { renderScene.setBlendMode(true); }

  zm_Window* stage;  // the stage that shows the scene, or null
  zm_RenderScene renderScene;  // the attached items as models
  std::multimap<int, Ry3DItemBase*> items;
};

// The GUI items under a point in the stage's client pixels: at most the
// first hit, trying the top-level items from the highest depth down (the
// latest attached first among equals), each item its children before itself.
void pick3DItems(zm_ItemScene* scene, std::vector<Ry3DItemBase*>& hits, int x, int y);
