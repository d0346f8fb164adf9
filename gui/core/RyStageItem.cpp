#include "gui/core/RyStageItem.h"

#include <algorithm>
#include <mutex>

#include "gui/core/RyDisplay.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"

RyStageItem::RyStageItem(int x0, int y0, int width, int height) {
  x = x0;
  y = y0;
  w = std::max(width, 1);
  h = std::max(height, 1);
  kind = RY_STAGE_PLAIN;
  configureWindow(this, 0, 0, RyString(""), RyString("RY_TOUMEI"));
  resetDirtyRect();
  className = "RyStageItem";
}

// The window thread must not paint from the display while it goes.
RyStageItem::~RyStageItem() {
  unlinkStageFromWindowProc(this);
  dropDisplay();
}

void RyStageItem::dropDisplay() {
  RyLockGuard hold(globalLock);
  if (!display) return;
  display->release();
  display.reset();
}

// The window thread answers the move; the lock is not held meanwhile.
int RyStageItem::setGeometry(int nx, int ny, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  int result = RyStageBase::setGeometry(nx, ny, width, height);
  RyLockGuard hold(globalLock);
  if (display && (display->getWidth() != width || display->getHeight() != height)) {
    ensureDisplay(width, height);
    redraw();  // the picture and caption come back at once
  }
  return result;
}

void RyStageItem::setEnabled(bool flag) {
  RyStageBase::setEnabled(flag);
  redraw();
}

void RyStageItem::onCreated() {
  {
    RyLockGuard hold(globalLock);
    ensureDisplay(w, h);
    redraw();
  }
  // The window may have been exposed before there was anything to show.
  invalidate(true);
}

void RyStageItem::onClosing() { dropDisplay(); }

void RyStageItem::ensureDisplay(int width, int height) {
  RyLockGuard hold(globalLock);
  if (!display) display = std::make_unique<RyDisplay>();
  display->resize(width, height);
}

// The picture's bytes are copied, not blended: where it covers the whole
// stage (a board redrawn every frame) the background would only be
// overwritten.
bool RyStageItem::pictureCoversStage() const {
  return picture && picture->valid && picture->pixels && pictureX <= 0 && pictureY <= 0 &&
         picture->width + pictureX >= w && picture->height + pictureY >= h;
}

void RyStageItem::redraw() {
  RyLockGuard hold(globalLock);
  if (!display) return;
  // Every pixel is written below: the background, or a picture covering it.
  display->beginRecomposition();
  if (!pictureCoversStage()) display->fillBackground(w, h);
  display->blitImage(picture, pictureX, pictureY, w - pictureX, h - pictureY);
  if (effectiveEnabled()) {
    display->drawCaption(captionStyle, captionX, captionY, w, h, caption);
    return;
  }
  RyStringStyle greyed;
  greyCaptionStyle(captionStyle, greyed);
  display->drawCaption(&greyed, captionX, captionY, w, h, caption);
}

void RyStageItem::setCaption(RyString text) {
  caption = text;
  redraw();
  invalidate(true);
}

bool RyStageItem::copyArea(int left, int top, int right, int bottom, int width, int height, int& x,
                           int& y, int& copyWidth, int& copyHeight) {
  x = std::max(left - 2, 0);
  y = std::max(top - 2, 0);
  copyWidth = std::min(width - x, right - x + 4);
  copyHeight = std::min(height - y, bottom - y + 4);
  return copyWidth > 0 && copyHeight > 0;
}

// Called with globalLock held, from the flush and from the window procedure.
void RyStageItem::copyDirtyArea(plat::Surface* surface) {
  int cx, cy, cw, ch;
  if (!copyArea(dirtyLeft, dirtyTop, dirtyRight, dirtyBottom, w, h, cx, cy, cw, ch)) return;
  if (!display || !display->isBound()) return;
  const RyImage* image = display->getSurface();
  plat::ImageView view{image->pixels, image->width, image->height, image->width * 4};
  // The display waits for the server's read before it is written again.
  plat::blitWithoutWaiting(surface, cx, cy, view, cx, cy, cw, ch);
}

void RyStageItem::flushDirtyRect() {
  RyLockGuard hold(globalLock);
  int cx, cy, cw, ch;
  if (!display || !copyArea(dirtyLeft, dirtyTop, dirtyRight, dirtyBottom, w, h, cx, cy, cw, ch))
    return;
  // Counted in the window-DC throttle but not waiting for it: a window
  // thread that holds a surface may be waiting for this lock.
  StageDC surface = takeStageDC(window);
  copyDirtyArea(surface.get());
}

// The window procedure has counted this surface in the window-DC throttle.
void RyStageItem::paint(plat::Surface* surface) { copyDirtyArea(surface); }
