// A stage item as a widget's realisation: the widget's child widgets become
// child windows, and its picture and caption are composed into the display.
#include <mutex>

#include "gui/core/RyStageItem.h"
#include "gui/core/RyThread.h"
#include "gui/core/RyWidget.h"

bool RyStageItem::widgetAddChild(RyWidget* child, bool show) {
  RyStageItem* childStage = child->asStage();
  if (!childStage || !addChild(childStage, show)) return false;
  child->onAttached();
  return true;
}

void RyStageItem::widgetRemoveChild(RyWidget* child) {
  child->onDetached();
  if (RyStageItem* childStage = child->stageRealisation()) removeChild(childStage);
}

// The window thread writes the geometry when others move the window.
RyWidgetRect RyStageItem::widgetRect(bool) const {
  RyLockGuard hold(globalLock);
  return RyWidgetRect{x, y, w, h};
}

// A child window has no alpha of its own; only a top-level stage takes it.
void RyStageItem::widgetSetAlpha(int value) {
  if (parent) return;
  alpha = value;
  if (created) invalidate(true);
}

RyImage* RyStageItem::widgetImage() const {
  RyLockGuard hold(globalLock);
  return picture;
}

void RyStageItem::widgetSetImage(RyImage* image) {
  {
    RyLockGuard hold(globalLock);
    picture = image;
    redraw();
  }
  invalidate(true);
}

RyString RyStageItem::widgetCaption() const {
  RyLockGuard hold(globalLock);
  return caption;
}

void RyStageItem::widgetSetCaption(RyString text) {
  RyLockGuard hold(globalLock);
  setCaption(text);
}

void RyStageItem::widgetSetStyle(RyStringStyle* style) {
  {
    RyLockGuard hold(globalLock);
    captionStyle = style;
    redraw();
  }
  invalidate(true);
}

void RyStageItem::widgetSetCaptionOffset(int cx, int cy) {
  {
    RyLockGuard hold(globalLock);
    captionX = cx;
    captionY = cy;
    redraw();
  }
  invalidate(true);
}
