#pragma once

#include <map>
#include <vector>

class Ry3DItemBase;
class zm_Window;

// The GUI 3D items attached to one 3D stage, by depth (a child item is one
// deeper than its parent). Owned by its stage's user; the stage points at it.
class zm_ItemScene {
 public:
  explicit zm_ItemScene(zm_Window* stage = nullptr) : stage(stage) {}

  zm_Window* stage;  // the stage that shows the scene, or null
  std::multimap<int, Ry3DItemBase*> items;
};

// The GUI items under a point in the stage's client pixels: at most the
// first hit, trying the top-level items from the highest depth down (the
// latest attached first among equals), each item its children before itself.
void pick3DItems(zm_ItemScene* scene, std::vector<Ry3DItemBase*>& hits, int x, int y);
