/*
 * Keeps a tree of z-ordered 2D items and turns changes in it into dirty rectangles on the root's
 * scene. Position, opacity, visibility and enabling are combined by walking the parent chain, so
 * an item's effective state can change while its own fields stay the same. Own matrices are stored
 * and depend on the ancestors, so they are refreshed from the parent down. An area is marked dirty
 * while its item is visible and linked to the scene, which fixes the order of steps when items are
 * added, moved or detached. Events and focus requests climb from item to scene, stage and engine.
 */
#include "gui/scene2d/Ry2DItemBase.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyWidget.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DSceneLink.h"
#include "gui/scene2d/Ry2DStage.h"

namespace {

// The rotation uses this value of pi, so that angles give the same matrices
// as the stored layouts were made with.
constexpr double kPi = 3.141592;

// Double to int toward zero, saturating: far-off or non-finite corners give
// the widest rectangle instead of an undefined conversion.
int truncToInt(double v) {
  // Tested first: a NaN fails both range comparisons below and would reach the cast.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return int(v);
}

// Adds in 64 bits and clamps, because truncToInt can return the limits of int: 2147483647 grown by
// 2 stays 2147483647.
int grow(int v, int by) {
  long long r = (long long)v + by;
  return int(std::max<long long>(std::min<long long>(r, 2147483647LL), -2147483647LL - 1));
}

// True when the item is the start item or one of its ancestors: taking it
// as a child would close a loop in the tree.
bool onChainUp(const Ry2DItemBase* start, const Ry2DItemBase* item) {
  for (const Ry2DItemBase* p = start; p; p = p->parent)
    if (p == item) return true;
  return false;
}

}  // namespace

// Divides the adjugate by the determinant. For x' = 2x - 50 with y unchanged, det is 2, m0 becomes
// 0.5 and m2 becomes 50 / 2 = 25, so 30 maps back to 40.
RyAffine invertAffine(const RyAffine& m) {
  double det = m.m0 * m.m4 - m.m1 * m.m3;
  return RyAffine{m.m4 / det,  -m.m1 / det, (m.m1 * m.m5 - m.m4 * m.m2) / det,
                  -m.m3 / det, m.m0 / det,  (m.m3 * m.m2 - m.m0 * m.m5) / det};
}

Ry2DItemBase::Ry2DItemBase(int key) {
  use2DSceneLink();
  className = "Ry2DItemBase";
  // A virtual call made in a constructor runs this class's version, so an override of init does
  // not run from here.
  init(key);
}

Ry2DItemBase::~Ry2DItemBase() {
  destroying = true;
  for (auto& entry : children) entry.second->parent = nullptr;
  // Needs the parent or scene link still in place, to mark the area dirty and leave the owner's
  // map.
  Ry2DItemBase::detach();
  children.clear();
  RyEngine::forgetTargetEverywhere(nullptr, this, nullptr, nullptr);
}

// Forgets the links without telling the other side: an item that is in a tree or scene has to be
// detached first, or the owner's map keeps pointing at it.
void Ry2DItemBase::init(int key) {
  parent = nullptr;
  widget = nullptr;
  children.clear();
  scene = nullptr;
  zKey = key;
  visible = false;
  enabled = true;
  passToParent = false;
  hitMode = 0;
  clipChildren = false;
  x = y = w = h = 0;
  opacity = 255;
  blendMode = RY_BLEND_NORMAL;
  filter = RY_FILTER_NEAREST;
  scaleX = scaleY = 1.0;
  rotation = 0.0;
  updateMatrix();
}

// ---- tree and scene

void Ry2DItemBase::addChild(Ry2DItemBase* child, bool show) {
  if (!child || child->parent || child->scene || onChainUp(this, child)) return;
  child->parent = this;
  // Equal z-keys are inserted after those present, so the newer child draws later, over its
  // equals.
  children.emplace(child->zKey, child);
  if (show) {
    child->visible = true;
    child->invalidate(true);
  } else {
    // Runs with the child's former visibility: one that was visible marks its area, one that was
    // hidden marks nothing.
    child->invalidate(true);
    child->visible = false;
  }
}

Ry2DItemBase* Ry2DItemBase::removeChild(Ry2DItemBase* child) {
  // Searches by pointer, not by z-key, so a child is found even if its zKey changed after
  // insertion.
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (it->second != child) continue;
    children.erase(it);
    child->scene = nullptr;
    child->parent = nullptr;
    return child;
  }
  return child;
}

// A widget that stands elsewhere moves here, so that the widget tree and the
// item tree keep agreeing. A scene's root item and this item or one of its
// ancestors cannot move here: they are refused in both trees.
bool Ry2DItemBase::addWidget(RyWidget* w, bool show) {
  Ry2DItem* item = w ? w->as2DItem() : nullptr;
  if (!item || item->scene || onChainUp(this, item)) return false;
  // A widget already under this item stays where it is: addChild then refuses the item, but
  // onAttached and the show or hide still run.
  if (item->parent != this) leaveOldParent(w, item);
  addChild(item, show);
  w->onAttached();
  if (show)
    w->show();
  else
    w->hide();
  return true;
}

// The old parent widget lets the widget go as its removeChild does (its
// onDetached, its item leaves); an item held by a plain item leaves that
// one. The area it covered is redrawn.
void Ry2DItemBase::leaveOldParent(RyWidget* w, Ry2DItemBase* item) {
  // Must come before the removal, since the item reaches its scene through its parent.
  item->invalidate(true);
  if (RyWidget* old = w->getParent()) old->removeChild(w);
  // The parent is read again here, as the old widget's removeChild may already have cleared it.
  if (item->parent) item->parent->removeChild(item);
}

// The area the widget covered is redrawn, so that it leaves the screen with
// the tree; a plain removeChild leaves that to its caller.
void Ry2DItemBase::removeWidget(RyWidget* w) {
  if (!w) return;
  w->onDetached();
  Ry2DItem* item = w->item2DRealisation();
  if (!item) return;
  if (item->parent == this) item->invalidate(true);
  removeChild(item);
}

Ry2DScene* Ry2DItemBase::getScene() const {
  const Ry2DItemBase* root = this;
  while (root->parent) root = root->parent;
  return root->scene;
}

RyEngine* Ry2DItemBase::getEngine() const {
  Ry2DScene* s = getScene();
  if (!s) return nullptr;
  Ry2DStage* stage = find2DStageOfScene(s);
  return stage ? stage->engine : nullptr;
}

// Leaves through the parent, or through the scene for a root item. Children and geometry stay as
// they are, so the subtree can be added elsewhere.
void Ry2DItemBase::detach() {
  invalidate(true);
  if (parent)
    parent->removeChild(this);
  else if (scene)
    scene->removeItem(this);
  parent = nullptr;
  scene = nullptr;
  // Reset only after the removal: the scene looks a root item up under its zKey and would miss it
  // under another key.
  zKey = 0;
  visible = false;
  hitMode = 0;
  enabled = true;
}

// ---- chains

int Ry2DItemBase::absoluteX() const { return parent ? x + parent->absoluteX() : x; }
// Sums plain offsets without scale or rotation; those enter through composedMatrix. Offsets 5, 10
// and 100 along the chain give 115.
int Ry2DItemBase::absoluteY() const { return parent ? y + parent->absoluteY() : y; }

// Multiplies from the root down, truncating at each level: 128 under an opaque root gives 128, and
// 128 below that gives 16384 / 255 = 64. The product is 64-bit because opacity is not confined to
// 0..255.
int Ry2DItemBase::effectiveOpacity() const {
  if (!parent) return opacity;
  return int((long long)parent->effectiveOpacity() * opacity / 255);
}

bool Ry2DItemBase::effectiveVisible() const {
  return visible && (!parent || parent->effectiveVisible());
}

bool Ry2DItemBase::effectiveEnabled() const {
  return enabled && (!parent || parent->effectiveEnabled());
}

// Starts at the parent: an item's own clipChildren does not clip the item itself.
bool Ry2DItemBase::hasClippingAncestor() const {
  for (const Ry2DItemBase* a = parent; a; a = a->parent)
    if (a->clipChildren) return true;
  return false;
}

// ---- geometry

void Ry2DItemBase::updateMatrix() {
  if (scaleX == 1.0 && scaleY == 1.0 && rotation == 0.0) {
    m0 = 1, m1 = 0, m2 = 0, m3 = 0, m4 = 1, m5 = 0;
    return;
  }
  double a = rotation * kPi / 180.0, c = std::cos(a), s = std::sin(a);
  // The centre is taken on screen, after the ancestors' transforms, because composedMatrix applies
  // this matrix after theirs.
  RyPoint2D centre = screenCentre();
  double cx = centre.x, cy = centre.y;
  m0 = c * scaleX;
  m1 = -s * scaleY;
  // The offsets keep the centre fixed. With scaleX 2, no rotation and centre x 50, m2 is 50 - 100
  // = -50, so 50 maps to 50 and 40 to 30.
  m2 = cx - c * scaleX * cx + s * scaleY * cy;
  m3 = s * scaleX;
  m4 = c * scaleY;
  m5 = cy - s * scaleX * cx - c * scaleY * cy;
}

void Ry2DItemBase::updateMatrixTree() {
  updateMatrix();
  // Children come after this item's own update, since their screenCentre reads the matrix just
  // stored.
  for (auto& entry : children) entry.second->updateMatrixTree();
}

RyPoint2D Ry2DItemBase::screenCentre() const {
  double cx = absoluteX() + w * 0.5, cy = absoluteY() + h * 0.5;
  if (!parent) return RyPoint2D{cx, cy};
  RyAffine p = parent->composedMatrix();
  return RyPoint2D{p.m0 * cx + p.m1 * cy + p.m2, p.m3 * cx + p.m4 * cy + p.m5};
}

// Product of the own matrix and the parent's composed one: a point passes through the root's
// transform first and this item's last.
RyAffine Ry2DItemBase::composedMatrix() const {
  if (!parent) return ownMatrix();
  RyAffine p = parent->composedMatrix();
  return RyAffine{m0 * p.m0 + m1 * p.m3,        m0 * p.m1 + m1 * p.m4,
                  m0 * p.m2 + m1 * p.m5 + m2,   m3 * p.m0 + m4 * p.m3,
                  m3 * p.m1 + m4 * p.m4,        m3 * p.m2 + m4 * p.m5 + m5};
}

RyPoint2D Ry2DItemBase::localToScreen(double lx, double ly) const {
  double ax = absoluteX() + lx, ay = absoluteY() + ly;
  RyAffine c = composedMatrix();
  return RyPoint2D{c.m0 * ax + c.m1 * ay + c.m2, c.m3 * ax + c.m4 * ay + c.m5};
}

// Undoes localToScreen: inverts the matrix, then subtracts the absolute position. A scale of 0
// makes the matrix singular and the result non-finite.
RyPoint2D Ry2DItemBase::screenToLocal(double sx, double sy) const {
  RyAffine i = invertAffine(composedMatrix());
  return RyPoint2D{i.m0 * sx + i.m1 * sy + i.m2 - absoluteX(),
                   i.m3 * sx + i.m4 * sy + i.m5 - absoluteY()};
}

void Ry2DItemBase::boundsOfLocalBox(double left, double top, double right, double bottom,
                                    int out[4]) const {
  // All four corners are needed, since under rotation any of them can be the extreme one.
  RyPoint2D c[4] = {localToScreen(left, top), localToScreen(right, top),
                    localToScreen(left, bottom), localToScreen(right, bottom)};
  double minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const RyPoint2D& p : c) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // Truncation loses less than one pixel, which the margin of 2 outweighs. An untransformed box
  // from (10, 20) to (40, 60) gives 8, 18, 42, 62.
  out[0] = grow(truncToInt(minX), -2);
  out[1] = grow(truncToInt(minY), -2);
  out[2] = grow(truncToInt(maxX), 2);
  out[3] = grow(truncToInt(maxY), 2);
}

void Ry2DItemBase::screenBounds(int out[4]) const { boundsOfLocalBox(0, 0, w, h, out); }

// ---- invalidation, focus, enabling

bool Ry2DItemBase::invalidate(bool flag) {
  Ry2DScene* s = flag && effectiveVisible() ? getScene() : nullptr;
  if (!s) return false;
  int r[4];
  screenBounds(r);
  s->addDirtyRect(r[0], r[1], r[2], r[3]);
  // Children are marked separately because they may reach outside this box; hidden ones return at
  // once.
  for (auto& entry : children) entry.second->invalidate(flag);
  return true;
}

// The rectangle is relative to the item's top left corner. Visible children are marked whole,
// whatever part of the item it covers.
bool Ry2DItemBase::invalidateRect(int left, int top, int right, int bottom) {
  Ry2DScene* s = effectiveVisible() ? getScene() : nullptr;
  if (!s) return false;
  int r[4];
  boundsOfLocalBox(left, top, right, bottom, r);
  s->addDirtyRect(r[0], r[1], r[2], r[3]);
  for (auto& entry : children) entry.second->invalidate(true);
  return true;
}

bool Ry2DItemBase::setFocus() {
  if (getEngine()) request2DItemFocus(this);
  // The result tells whether an area was marked dirty, not whether focus was requested.
  return invalidate(true);
}

void Ry2DItemBase::setEnabled(bool flag) {
  enabled = flag;
  invalidate(true);
  // Overwrites the flag in the whole subtree: enabling a parent also enables children that were
  // disabled on their own.
  for (auto& entry : children) entry.second->setEnabled(flag);
}

// ---- drawing

void Ry2DItemBase::draw(uint32_t* pixels, int width, int height, int stride, int left, int top,
                        int right, int bottom, int rowOrder) {
  if (!effectiveVisible() || !getScene()) return;
  int r[4];
  screenBounds(r);
  r[0] = std::max(r[0], left), r[1] = std::max(r[1], top);
  r[2] = std::min(r[2], right), r[3] = std::min(r[3], bottom);
  // Narrows the rectangle by the bounds of every clipping ancestor. These bounds are upright
  // boxes, so the exact edge of a rotated ancestor is left to rasterizeClipped.
  if (hasClippingAncestor()) {
    for (const Ry2DItemBase* a = parent; a; a = a->parent) {
      if (!a->clipChildren) continue;
      int b[4];
      a->screenBounds(b);
      r[0] = std::max(r[0], b[0]), r[1] = std::max(r[1], b[1]);
      r[2] = std::min(r[2], b[2]), r[3] = std::min(r[3], b[3]);
    }
  }
  r[0] = std::max(r[0], 0), r[1] = std::max(r[1], 0);
  r[2] = std::min(r[2], width), r[3] = std::min(r[3], height);
  if (r[3] - r[1] <= 0 || r[2] - r[0] <= 0) return;
  if (hasClippingAncestor())
    rasterizeClipped(pixels, width, height, stride, r[0], r[1], r[2], r[3], rowOrder);
  else
    rasterize(pixels, width, height, stride, r[0], r[1], r[2], r[3], rowOrder);
  // Children get the caller's rectangle, not the narrowed one, and work out their own clipping.
  // Ascending z-keys put the highest on top.
  for (auto& entry : children)
    entry.second->draw(pixels, width, height, stride, left, top, right, bottom, rowOrder);
}

// Both versions paint nothing here, so an item that overrides neither just groups its children.
void Ry2DItemBase::rasterize(uint32_t*, int, int, int, int, int, int, int, int) {}
void Ry2DItemBase::rasterizeClipped(uint32_t*, int, int, int, int, int, int, int, int) {}

// ---- events

void post2DItemEvent(Ry2DItemBase* item, int kind) {
  // Finding an engine implies that the item has a scene and a stage shows it, so the stage lookup
  // below succeeds.
  RyEngine* engine = item ? item->getEngine() : nullptr;
  if (!engine) return;
  RyEventState event;
  event.kind = kind;
  event.stage = find2DStageOfScene(item->getScene());
  event.item2D = item;
  engine->pushEvent(event);
}

void request2DItemFocus(Ry2DItemBase* item) {
  RyEngine* engine = item ? item->getEngine() : nullptr;
  if (!engine) return;
  RyFocusRequest request;
  request.stage = find2DStageOfScene(item->getScene());
  request.item2D = item;
  request.widget = item->widget;
  engine->requestFocus(request);
}
