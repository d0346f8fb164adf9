/*
 * Collects dirty areas from its items into one bounding rectangle and, at each render, clears that
 * rectangle to the background and redraws the root items over it in ascending z-key. The target is
 * a borrowed pixel buffer, set by bindImage and dropped by unbind, so nothing is drawn in between.
 * Rebinding and rendering hold globalLock, and the bound flag is raised last, when the buffer's
 * address and size agree.
 */
#include "gui/scene2d/Ry2DScene.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "gui/core/RyImage.h"
#include "gui/core/RyStageBase.h"
#include "gui/core/RyThread.h"
#include "gui/scene2d/Ry2DItemBase.h"
#include "gui/scene2d/Ry2DSceneLink.h"
#include "gui/scene2d/Ry2DStage.h"

std::list<Ry2DScene*> sceneList;

namespace {

constexpr int kBackgroundWidth = 1024, kBackgroundHeight = 16;
constexpr int kBackgroundPixels = kBackgroundWidth * kBackgroundHeight;

}  // namespace

Ry2DScene::Ry2DScene() {
  use2DSceneLink();
  className = "Ry2DScene";
  background = std::make_unique<RyImage>(kBackgroundWidth, kBackgroundHeight);
  if (background->pixels)
    std::memset(background->pixels, 0, size_t(kBackgroundPixels) * 4);
  sceneList.push_back(this);
}

Ry2DScene::~Ry2DScene() {
  // The stage would otherwise keep copying from a scene that is gone.
  if (Ry2DStage* stage = find2DStageOfScene(this)) stage->attachScene(nullptr);
  {
    RyLockGuard hold(globalLock);
    auto it = std::find(sceneList.begin(), sceneList.end(), this);
    if (it != sceneList.end()) sceneList.erase(it);
  }
  // Follows the stage lookup above, which finds no stage for a scene whose shown flag is clear.
  bound = shown = false;
  for (auto& entry : items) entry.second->scene = nullptr;
  items.clear();
  rowOrder = 0;
  pixels = nullptr;
  width = height = stride = 0;
}

bool Ry2DScene::addItem(Ry2DItemBase* item) {
  // getScene looks at the root of the item's tree, so a descendant of an item in a scene is
  // refused too.
  if (!item || item->getScene()) return false;
  items.emplace(item->zKey, item);  // after the equal keys
  item->scene = this;
  item->visible = true;
  // Comes after scene and visible are set, as invalidate marks nothing without both.
  item->invalidate(true);
  return true;
}

// Searches just the items stored under the current zKey, so the key must not change while the item
// is here. Marks nothing dirty; Ry2DItemBase::detach does that beforehand.
bool Ry2DScene::removeItem(Ry2DItemBase* item) {
  if (!item) return false;
  auto range = items.equal_range(item->zKey);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second != item) continue;
    items.erase(it);
    item->scene = nullptr;
    return true;
  }
  return false;
}

// From the highest z-key down; among equal keys the last inserted first.
std::vector<Ry2DItemBase*> Ry2DScene::hitTest(int x, int y) {
  std::vector<Ry2DItemBase*> hits;
  for (auto it = items.rbegin(); it != items.rend() && hits.empty(); ++it)
    it->second->hitTest(x, y, hits, 1);
  return hits;
}

// Keeps one bounding box, not a list: small areas in opposite corners make nearly the whole target
// dirty.
void Ry2DScene::addDirtyRect(int left, int top, int right, int bottom) {
  dirtyLeft = std::min(dirtyLeft, left);
  dirtyTop = std::min(dirtyTop, top);
  dirtyRight = std::max(dirtyRight, right);
  dirtyBottom = std::max(dirtyBottom, bottom);
}

// Turns a row counted from the top into its place in memory. With height 100 and bottom-up rows,
// row 0 is memory row 99.
uint32_t* Ry2DScene::rowAddress(int row) const {
  int memoryRow = rowOrder == 2 ? height - 1 - row : row;
  return pixels + size_t(memoryRow) * size_t(stride);
}

// Each row is block copies of the background's pixels, which hold the
// colour in the target's byte order; a row wider than them takes several.
void Ry2DScene::clearArea(int left, int top, int right, int bottom) {
  if (!bound || !pixels || !background->pixels) return;
  // Clips to the target; right and bottom are exclusive.
  int x = std::max(left, 0), w = std::min(width - x, right - x);
  int y = std::max(top, 0), h = std::min(height - y, bottom - y);
  if (w <= 0 || h <= 0) return;
  for (int row = y; row < y + h; ++row) {
    uint32_t* out = rowAddress(row) + x;
    // The background is read as one run of 1024 * 16 = 16384 pixels: a row of 20000 takes copies
    // of 16384 and 3616.
    for (int done = 0; done < w; done += kBackgroundPixels) {
      int count = std::min(w - done, kBackgroundPixels);
      std::memcpy(out + done, background->pixels, size_t(count) * 4);
    }
  }
}

void Ry2DScene::setBackgroundColor(int r, int g, int b, int a) {
  backgroundR = r;
  backgroundG = g;
  backgroundB = b;
  backgroundA = a;
  // The image's fill writes blue to byte 0: a bottom-up target has red there.
  if (rowOrder == 2)
    background->fill(b, g, r, a);
  else
    background->fill(r, g, b, a);
  // Pixels already drawn still show the old colour, so the whole target is due.
  addDirtyRect(0, 0, width, height);
}

void Ry2DScene::bindImage(RyImage* image, RyStageBase* outer) {
  bound = false;
  RyLockGuard hold(globalLock);
  targetImage = image;
  rowOrder = 1;
  pixels = image ? reinterpret_cast<uint32_t*>(image->pixels) : nullptr;
  width = image ? image->width : 0;
  height = image ? image->height : 0;
  stride = width;
  outerStage = outer;
  // Must follow the new size and row order: it fills the background in the target's byte order and
  // marks the full width and height dirty.
  setBackgroundColor(backgroundR, backgroundG, backgroundB, backgroundA);
  bound = true;
}

void Ry2DScene::unbind() {
  bound = false;
  RyLockGuard hold(globalLock);
  rowOrder = 0;
  pixels = nullptr;
  width = height = stride = 0;
}

void Ry2DScene::render() {
  if (!bound || rowOrder == 0 || items.empty()) return;
  RyLockGuard hold(globalLock);
  if (pixels) {
    // Widens the area by 2 pixels a side within the target: 100 to 200 becomes 98 to 202.
    int left = std::max(dirtyLeft - 2, 0), top = std::max(dirtyTop - 2, 0);
    int right = std::min(dirtyRight + 2, width), bottom = std::min(dirtyBottom + 2, height);
    if (outerStage) outerStage->addDirtyRect(left, top, right, bottom);
    if (right - left > 0 && bottom - top > 0) {
      clearArea(left, top, right, bottom);
      for (auto& entry : items)
        entry.second->draw(pixels, width, height, stride, left, top, right, bottom, rowOrder);
    }
  }
  // An inverted rectangle stands for empty, so the next addDirtyRect replaces it through min and
  // max.
  dirtyLeft = width;
  dirtyTop = height;
  dirtyRight = dirtyBottom = 0;
}

void Ry2DScene::renderAll() {
  for (Ry2DScene* scene : sceneList) scene->render();
}
