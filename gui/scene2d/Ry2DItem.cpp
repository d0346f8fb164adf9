/*
 * Keeps a 2D item's rectangle, caption and enabled state, and answers hit tests and draw calls
 * from them. A change of text, style or enabling renders the caption again into its own image,
 * which drawing and hit testing then only read. Changes of state invalidate the item, and geometry
 * invalidates both the old and the new area. Both draw entries meet in rasterizeWith(), which
 * picks one rasterizer and runs it for the picture and then the caption.
 */
#include "gui/scene2d/Ry2DItem.h"

#include <algorithm>
#include <cmath>

#include "gui/core/RyEventState.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/scene2d/RyRasterizer.h"

namespace {

// Both styles live until exit: items of every scene share them, and items
// drawn or destroyed during exit still read them.
RyStringStyle* defaultCaptionStyle() {
  static RyStringStyle* style = new RyStringStyle;  // never deleted: see above
  return style;
}

RyStringStyle* greyedCaptionStyle() {
  static RyStringStyle* style = new RyStringStyle;  // never deleted: see above
  return style;
}

// Casting a double outside int's range is undefined, so such values are clamped: 3e9 gives
// 2147483647. The negated test also catches NaN, which ends as the lowest int.
int truncToInt(double v) {
  if (!(v > -2147483648.0 && v < 2147483647.0)) return v > 0 ? 2147483647 : -2147483647 - 1;
  return int(v);
}

}  // namespace

Ry2DItem::Ry2DItem(int key, int nx, int ny, int nw, int nh) : Ry2DItemBase(key) {
  className = "Ry2DItem";
  init(key);
  setGeometry(nx, ny, nw, nh);
}

// The flag is set first so that the geometry reset inside detach() posts no events for an item
// being destroyed.
Ry2DItem::~Ry2DItem() {
  destroying = true;
  Ry2DItem::detach();
}

// The base class detaches last, after the invalidations. The picture and style are only forgotten,
// while the caption image is owned and freed.
void Ry2DItem::detach() {
  invalidate(true);
  setGeometry(0, 0, 0, 0);
  pictureOffsetX = pictureOffsetY = 0;
  invalidate(true);
  picture = nullptr;
  captionOffsetX = captionOffsetY = 0;
  invalidate(true);
  caption = "";
  captionStyle = nullptr;
  captionImage.reset();
  Ry2DItemBase::detach();
}

// ---- geometry

bool Ry2DItem::moveBy(int dx, int dy) { return setGeometry(x + dx, y + dy, w, h); }
bool Ry2DItem::moveTo(int nx, int ny) { return setGeometry(nx, ny, w, h); }
bool Ry2DItem::resize(int nw, int nh) { return setGeometry(x, y, nw, nh); }

// Sizes are clamped before the comparison, so asking a 1 by 1 item for 0 by 0 at the same place
// returns false.
bool Ry2DItem::setGeometry(int nx, int ny, int nw, int nh) {
  nw = std::max(nw, 1);
  nh = std::max(nh, 1);
  if (nx == x && ny == y && nw == w && nh == h) return false;
  // Must come before the fields change, as it marks the area being left; the second call marks the
  // new one.
  invalidate(true);
  int oldX = x, oldY = y, oldW = w, oldH = h;
  x = nx, y = ny, w = nw, h = nh;
  // The children's centres move with this item.
  updateMatrixTree();
  invalidate(true);
  if (destroying || !getEngine()) return true;
  if (x != oldX || y != oldY) post2DItemEvent(this, RY_EVENT_MOVED);
  if (w != oldW || h != oldH) post2DItemEvent(this, RY_EVENT_RESIZED);
  return true;
}

// ---- caption and enabling

void Ry2DItem::setCaption(RyString text) {
  caption = text;
  renderCaption(caption, captionStyle);
  invalidate(true);
}

bool Ry2DItem::setCaptionStyle(RyStringStyle* style) {
  captionStyle = style;
  renderCaption(caption, style);
  return invalidate(true);
}

// The caption image is a snapshot: a change to the style object or to the enabled state shows only
// after another call.
void Ry2DItem::renderCaption(RyString text, RyStringStyle* style) {
  captionImage.reset();
  if (!text.isNotEmpty()) return;
  if (!style) style = defaultCaptionStyle();
  if (!effectiveEnabled()) {
    RyStringStyle* grey = greyedCaptionStyle();
    // The grey style is shared and overwritten for each greyed caption; working on a copy leaves
    // the caller's style untouched.
    grey->copyFrom(style);
    // Halfway to white: 100 becomes 177, and 255 stays 255.
    grey->r = (grey->r + 255) / 2;
    grey->g = (grey->g + 255) / 2;
    grey->b = (grey->b + 255) / 2;
    grey->createFont();
    style = grey;
  }
  auto size = measureText(text.c_str(), style->fontEnabled ? style->font.get() : nullptr);
  captionImage = std::make_unique<RyImage>(size.first, size.second);
  captionImage->fill(style->r, style->g, style->b, 0);
  captionImage->drawText(style, 0, 0, 0, 0, captionImage->width, captionImage->height, true,
                         text);
}

void Ry2DItem::setEnabled(bool flag) {
  enabled = flag;
  renderCaption(caption, captionStyle);
  invalidate(true);
  // Overwrites each child's own flag, so enabling a parent also enables children that were
  // disabled singly.
  for (auto& entry : children) entry.second->setEnabled(flag);
}

// ---- hit test

void Ry2DItem::hitTest(int px, int py, std::vector<Ry2DItemBase*>& hits, int maximum) {
  if (int(hits.size()) >= maximum || !effectiveVisible() || opacity == 0) return;
  // Reverse order puts later children ahead of earlier ones, and all of them ahead of this item.
  // They are tested even when the point lies outside this item.
  for (auto it = children.rbegin(); it != children.rend() && int(hits.size()) < maximum; ++it)
    it->second->hitTest(px, py, hits, maximum);
  // An item with neither caption nor picture is no hit itself, even with hitMode 1.
  if (int(hits.size()) >= maximum || (!caption.isNotEmpty() && !picture)) return;
  RyPoint2D local = screenToLocal(px, py);
  for (const Ry2DItemBase* a = parent; a; a = a->parent) {
    if (!a->clipChildren) continue;
    RyPoint2D p = a->screenToLocal(px, py);
    // Stricter than the item's own test below: at width 100, x = 99.5 is inside the item but
    // outside a clipping ancestor.
    if (!(p.x >= 0 && p.y >= 0 && p.x <= a->w - 1 && p.y <= a->h - 1)) return;
  }
  // Written so that a NaN (a singular matrix) is no hit.
  if (!(local.x >= 0 && local.x < w && local.y >= 0 && local.y < h)) return;
  bool hit = hitMode == 1;
  int lx = truncToInt(local.x), ly = truncToInt(local.y);
  // Offsets turn item coordinates into image ones: x 12.7 with offset 5 reads column 7.
  // Transparent gaps between letters do not hit.
  if (!hit && captionImage)
    hit = captionImage->getAlpha(lx - captionOffsetX, ly - captionOffsetY) > 0;
  if (!hit && picture) hit = picture->getAlpha(lx - pictureOffsetX, ly - pictureOffsetY) > 0;
  if (hit) hits.push_back(this);
}

// ---- drawing

void Ry2DItem::rasterize(uint32_t* pixels, int width, int height, int stride, int left, int top,
                         int right, int bottom, int rowOrder) {
  rasterizeWith(false, pixels, width, height, stride, left, top, right, bottom, rowOrder);
}

void Ry2DItem::rasterizeClipped(uint32_t* pixels, int width, int height, int stride, int left,
                                int top, int right, int bottom, int rowOrder) {
  rasterizeWith(true, pixels, width, height, stride, left, top, right, bottom, rowOrder);
}

void Ry2DItem::rasterizeWith(bool clipped, uint32_t* pixels, int width, int height, int stride,
                             int left, int top, int right, int bottom, int rowOrder) {
  if (effectiveOpacity() < 1) return;
  // Tests only whether the area is empty; the rasterizer still gets the uncut bounds.
  if (std::min(width, right) - std::max(left, 0) <= 0) return;
  if (std::min(height, bottom) - std::max(top, 0) <= 0) return;
  RyRasterizer member = chooseRasterizer(rowOrder, filter, clipped);
  if (!member) return;
  if (picture && picture->valid)
    member(this, pixels, width, height, stride, picture, pictureOffsetX, pictureOffsetY, left,
           top, right, bottom);
  if (captionImage)
    member(this, pixels, width, height, stride, captionImage.get(), captionOffsetX,
           captionOffsetY, left, top, right, bottom);
}
