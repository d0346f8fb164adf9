/*
 * Hit-tests a scene's root items from the highest depth down; child items are reached only through
 * their parents.
 */
#include "kernel/render/zm_ItemScene.h"

#include "kernel/render/Ry3DItemBase.h"

void pick3DItems(zm_ItemScene* scene, std::vector<Ry3DItemBase*>& hits, int x, int y) {
  if (!scene) return;
  for (auto it = scene->items.rbegin(); it != scene->items.rend(); ++it)
    if (!it->second->parentItem) it->second->hitTest(x, y, hits, 1);
}
