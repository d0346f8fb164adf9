#include "kernel/render/Ry3DItemBase.h"

#include <algorithm>

#include <GL/gl.h>

#include "gui/core/RyEngine.h"
#include "kernel/gl/zm_GLRenderer.h"
#include "kernel/render/zm_GUILink.h"
#include "kernel/render/zm_ItemScene.h"
#include "kernel/render/zm_Window.h"

Ry3DItemBase::Ry3DItemBase(int x0, int y0, int w0, int h0)
    : x(x0), y(y0), w(std::max(w0, 1)), h(std::max(h0, 1)) {
  zm_useGUILink();
  setObjectType(ZM_NONE);
  className = "Ry3DItemBase";
  material.setAlpha(1.0);
  material.setShininess(0.0);
  material.setAmbient(1.0, 1.0, 1.0);
  material.setDiffuse(1.0, 1.0, 1.0);
  material.setEmission(1.0, 1.0, 1.0);
  material.setSpecular(1.0, 1.0, 1.0);
  setMaterial(material);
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
  noAlphaTest = false;
}

void Ry3DItemBase::preDraw() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Within a pick the item must be hit only where it is drawn.
  if (const double* pickBox = zm_GLRenderer::currentPickMatrix()) glLoadMatrixd(pickBox);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  zm_GLRenderer::applyModelTransform(this);
}

void Ry3DItemBase::postDraw() {
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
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

// An item that already hangs somewhere leaves its old parent (or another
// stage) first, and it and its subtree are keyed again under their new
// depths, in their scene and in their parents: an entry left under an old
// depth could never be found again and would outlive the item.
void Ry3DItemBase::addChild(Ry3DItemBase* child, Ry3DItemBase* parent, bool show) {
  if (!child || !parent || child == parent) return;
  if (child->parentItem) removeChild(child, child->parentItem);
  if (child->itemScene && child->itemScene != parent->itemScene) detachFromStage(child, child->itemScene);
  child->parentItem = parent;
  rekey(child, parent->depth + 1);
  attachToStage(parent->itemScene, child, show);
  parent->children.emplace(child->depth, child);
}

void Ry3DItemBase::rekey(Ry3DItemBase* item, int newDepth) {
  zm_ItemScene* scene = item->itemScene;
  if (scene && item->depth != newDepth) {
    detachFromStage(item, scene);
    item->depth = newDepth;
    attachToStage(scene, item, false);
  }
  item->depth = newDepth;
  std::multimap<int, Ry3DItemBase*> kids;
  kids.swap(item->children);
  for (auto& entry : kids) {
    rekey(entry.second, newDepth + 1);
    item->children.emplace(newDepth + 1, entry.second);
  }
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
  scene->renderScene.addModel(item);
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
      scene->renderScene.removeModel(item);
      item->itemScene = nullptr;
      scene->items.erase(it);
      return;
    }
}

void Ry3DItemBase::setAlpha(int value) {
  alpha = std::clamp(value, 0, 255);
  updatePlacement();
}

// The window thread writes the stage's size when others resize its window.
int Ry3DItemBase::stageWidth() const {
  RyLockGuard hold(globalLock);
  return itemScene && itemScene->stage ? std::max(itemScene->stage->w, 1) : 300;
}

int Ry3DItemBase::stageHeight() const {
  RyLockGuard hold(globalLock);
  return itemScene && itemScene->stage ? std::max(itemScene->stage->h, 1) : 300;
}

void Ry3DItemBase::updatePlacement() {
  double W = stageWidth(), H = stageHeight();
  double sx = 2.0 * w / W, sy = 2.0 * h / H;
  setTextureScale(sx, sy);
  material.setAlpha(effectiveAlpha() / 255.0);
  setMaterial(material);
  if (effectiveVisible())
    glMoveTo((absoluteX() - (W - w) * 0.5) * sx / w, -(absoluteY() - (H - h) * 0.5) * sy / h,
             -depth * 0.0001);
  else
    glMoveTo(-30000.0, -30000.0, -1000.0);
  requestRedraw(0);
}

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
