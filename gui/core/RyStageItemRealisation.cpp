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

template <>
RyEngine* RyStageRealisation::widgetEngine() const {
  return self().engine;
}

// The window thread writes the geometry when others move the window. A
// window's position is the same either way.
template <>
RyWidgetRect RyStageRealisation::widgetRect(bool) const {
  const RyStageItem& stage = self();
  RyLockGuard hold(globalLock);
  return RyWidgetRect{stage.x, stage.y, stage.w, stage.h};
}

// A child window has no alpha of its own; only a top-level stage takes it.
void RyStageItem::widgetSetAlpha(int value) {
  if (parent) return;
  alpha = value;
  if (created) invalidate(true);
}

template <>
RyImage* RyStageRealisation::widgetImage() const {
  RyLockGuard hold(globalLock);
  return self().picture;
}

void RyStageItem::widgetSetImage(RyImage* image) {
  {
    RyLockGuard hold(globalLock);
    picture = image;
    redraw();
  }
  invalidate(true);
}

template <>
RyString RyStageRealisation::widgetCaption() const {
  RyLockGuard hold(globalLock);
  return self().caption;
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

// A child window has no alpha of its own: it blinks by showing and hiding.
template <>
void RyStageRealisation::widgetBlink(double wave) {
  if ((wave + 0.1) / 1.1 > 0)
    self().show();
  else
    self().hide();
}

// A window takes its own keys, so the point stays in its own client area.
template <>
void RyStageRealisation::widgetToKeyWindow(int&, int&) const {}

template <>
void RyStageRealisation::widgetInvalidateInParent() {
  RyStageItem& stage = self();
  int left, top, right, bottom;
  {
    RyLockGuard hold(globalLock);
    left = stage.x;
    top = stage.y;
    right = stage.x + stage.w;
    bottom = stage.y + stage.h;
  }
  if (stage.parent) stage.parent->invalidateRect(left, top, right, bottom);
}
