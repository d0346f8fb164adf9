#include "kernel/render/Ry3DItemBase.h"

#include <algorithm>

#include "gui/core/RyEngine.h"
#include "kernel/render/zm_ItemScene.h"
#include "kernel/render/zm_Window.h"

Ry3DItemBase::Ry3DItemBase(int x0, int y0, int w0, int h0)
    : x(x0), y(y0), w(std::max(w0, 1)), h(std::max(h0, 1)) {
  setObjectType(ZM_NONE);
  className = "Ry3DItemBase";
}

Ry3DItemBase::~Ry3DItemBase() {
  // Events and snapshots must not reach the item once its memory is freed,
  // also when it was taken off the stage that showed it after being hit.
  RyEngine::forgetTargetEverywhere(nullptr, nullptr, this, nullptr);
  // Children its owner deletes later must not keep pointing at it: they
  // leave it and its scene as removeChild takes them out.
  while (!children.empty()) removeChild(children.begin()->second, this);
  if (parentItem) removeChild(this, parentItem);
  detachFromStage(this, itemScene);
  itemScene = nullptr;
  parentItem = nullptr;
  visible = false;
}

int Ry3DItemBase::requestRedraw(int invalidateStage) {
  if (invalidateStage && itemScene && itemScene->stage) itemScene->stage->invalidate(true);
  return 1;
}

void Ry3DItemBase::setFocus() {
  if (getEngine()) request3DItemFocus(this);
  updatePlacement();
  requestRedraw(1);
}

void Ry3DItemBase::setEnabled(bool enable) {
  enabled = enable;
  updatePlacement();
  for (auto& entry : children) entry.second->setEnabled(enable);
}

void Ry3DItemBase::hitTest(int px, int py, std::vector<Ry3DItemBase*>& hits, int limit) {
  if (int(hits.size()) >= limit || !effectiveVisible() || alpha == 0) return;
  for (auto it = children.rbegin(); it != children.rend() && int(hits.size()) < limit; ++it)
    it->second->hitTest(px, py, hits, limit);
  if (int(hits.size()) >= limit) return;
  int ax = absoluteX(), ay = absoluteY();
  if (px >= ax && px < ax + w && py >= ay && py < ay + h) hits.push_back(this);
}

void Ry3DItemBase::setTextureScale(double, double) {}

void Ry3DItemBase::addChild(Ry3DItemBase* child, Ry3DItemBase* parent, bool show) {
  child->parentItem = parent;
  child->depth = parent->depth + 1;
  attachToStage(parent->itemScene, child, show);
  parent->children.emplace(child->depth, child);
}

void Ry3DItemBase::removeChild(Ry3DItemBase* child, Ry3DItemBase* parent) {
  if (child->itemScene) detachFromStage(child, child->itemScene);
  child->parentItem = nullptr;
  auto range = parent->children.equal_range(child->depth);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == child) {
      parent->children.erase(it);
      return;
    }
}

void Ry3DItemBase::attachToStage(zm_ItemScene* scene, Ry3DItemBase* item, bool show) {
  if (!scene || item->itemScene) return;
  item->itemScene = scene;
  scene->items.emplace(item->depth, item);
  if (show) {
    item->visible = true;
    item->updatePlacement();
  }
  item->updatePlacement();
}

void Ry3DItemBase::detachFromStage(Ry3DItemBase* item, zm_ItemScene* scene) {
  if (!scene) return;
  auto range = scene->items.equal_range(item->depth);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == item) {
      item->itemScene = nullptr;
      scene->items.erase(it);
      return;
    }
}

void Ry3DItemBase::setAlpha(int value) {
  alpha = std::clamp(value, 0, 255);
  updatePlacement();
}

// The model's placement follows the pixel geometry once the stage renders;
// until then only the scene's redraw is requested.
void Ry3DItemBase::updatePlacement() { requestRedraw(0); }

int Ry3DItemBase::absoluteX() const { return x + (parentItem ? parentItem->absoluteX() : 0); }

int Ry3DItemBase::absoluteY() const { return y + (parentItem ? parentItem->absoluteY() : 0); }

int Ry3DItemBase::effectiveAlpha() const {
  return parentItem ? alpha * parentItem->effectiveAlpha() / 255 : alpha;
}

bool Ry3DItemBase::effectiveVisible() const {
  return visible && (!parentItem || parentItem->effectiveVisible());
}

bool Ry3DItemBase::effectiveEnabled() const {
  return enabled && (!parentItem || parentItem->effectiveEnabled());
}

RyEngine* Ry3DItemBase::getEngine() const {
  return itemScene && itemScene->stage ? itemScene->stage->engine : nullptr;
}
