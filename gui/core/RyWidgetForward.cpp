// The widget operations that forward to the realisation, or use the stored
// values while the widget is not realised.
#include "gui/core/RyWidget.h"

// Goes down the whole subtree, children before the widget itself. An unrealised widget still
// passes the call on but returns 0, and the children's results are dropped. The walk uses the live
// list, so nothing called from here may add or remove children of this widget.
int RyWidget::invalidate(bool whole) {
  for (RyWidget* child : children) child->invalidate(whole);
  return realisation ? realisation->widgetInvalidate(whole) : 0;
}

// The hook runs first and also while unrealised, so an override of onShow() cannot count on a
// realisation. Showing does not make one.
int RyWidget::show() {
  onShow();
  return realisation ? realisation->widgetShow() : 0;
}

int RyWidget::hide() {
  onHide();
  return realisation ? realisation->widgetHide() : 0;
}

RyEngine* RyWidget::getEngine() const {
  return realisation ? realisation->widgetEngine() : nullptr;
}

// Passes true, whereas resize() passes false to get the position relative to the parent item. The
// two are not interchangeable.
int RyWidget::getX() const { return realisation ? realisation->widgetRect(true).x : x; }

int RyWidget::getY() const { return realisation ? realisation->widgetRect(true).y : y; }

int RyWidget::getWidth() const {
  return realisation ? realisation->widgetRect(true).width : width;
}

int RyWidget::getHeight() const {
  return realisation ? realisation->widgetRect(true).height : height;
}

// While unrealised only the stored flag counts; a disabled parent is not consulted.
bool RyWidget::isEnabled() const { return realisation ? realisation->widgetEnabled() : enabled; }

// Not stored while unrealised.
void RyWidget::setAlpha(int alpha) {
  if (realisation) realisation->widgetSetAlpha(alpha);
}

// applyStoredValues() passes the stored picture back through here once the realisation is set, so
// it takes the first branch. Later calls leave the stored member as it was.
void RyWidget::setImage(RyImage* picture) {
  if (realisation)
    realisation->widgetSetImage(picture);
  else
    image = picture;
}

RyImage* RyWidget::getImage() const { return realisation ? realisation->widgetImage() : image; }

RyString RyWidget::getCaption() const {
  return realisation ? realisation->widgetCaption() : caption;
}

void RyWidget::setCaption(RyString text) {
  if (realisation)
    realisation->widgetSetCaption(text);
  else
    caption = text;
}

RyStringStyle* RyWidget::getStringStyle() const {
  return realisation ? realisation->widgetStyle() : stringStyle;
}

void RyWidget::setStringStyle(RyStringStyle* style) {
  if (realisation)
    realisation->widgetSetStyle(style);
  else
    stringStyle = style;
}

// Not stored while unrealised: it must be set again after realisation.
void RyWidget::setCaptionOffset(int cx, int cy) {
  if (realisation) realisation->widgetSetCaptionOffset(cx, cy);
}

void RyWidget::setPassToParent(bool flag) {
  if (realisation)
    realisation->widgetSetPassToParent(flag);
  else
    passToParent = flag;
}

void RyWidget::blink(double wave) {
  if (realisation) realisation->widgetBlink(wave);
}

bool RyWidget::toKeyWindow(int& px, int& py) const {
  if (!realisation) return false;
  realisation->widgetToKeyWindow(px, py);
  return true;
}

void RyWidget::invalidateInParent() {
  if (realisation) realisation->widgetInvalidateInParent();
}
