// The widget's life: realisation, the tree of widgets, enabling and
// geometry. The forwarding of the other operations is in RyWidgetForward.cpp.
#include "gui/core/RyWidget.h"

#include <algorithm>

#include "gui/core/RyEngine.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStageItem.h"

RyWidget::RyWidget(int x0, int y0, int w0, int h0) : x(x0), y(y0), width(w0), height(h0) {
  className = "RyWidget";
}

// The parent's later recursive calls must not reach a deleted child, and the
// children must not reach a deleted parent. The kept pictures go with the
// members, after the realisation that shows them.
RyWidget::~RyWidget() {
  RyEngine::forgetTargetEverywhere(nullptr, nullptr, nullptr, this);
  realisation.reset();
  if (parent) parent->children.remove(this);
  parent = nullptr;
  for (RyWidget* child : children) child->parent = nullptr;
  children.clear();
}

RyStageItem* RyWidget::asStage() {
  if (realisation) return realisation->widgetStage();
  initLibrary();
  auto made = std::make_unique<RyStageItem>(x, y, width, height);
  RyStageItem* stage = made.get();
  stage->widget = this;
  realise(std::move(made));
  return stage;
}

void RyWidget::realise(std::unique_ptr<RyRealisation> made) {
  realisation = std::move(made);
  applyStoredValues();
}

// The new realisation takes what was stored; onEnabledChanged gets the
// effective state, so a face made under a disabled parent is dimmed.
void RyWidget::applyStoredValues() {
  setImage(image);
  setCaption(caption);
  setStringStyle(stringStyle);
  realisation->widgetSetEnabled(enabled);
  onEnabledChanged(isEnabled());
  setPassToParent(passToParent);
}

bool RyWidget::realisationIsLive() const { return realisation && realisation->widgetIsLive(); }

void RyWidget::addChild(RyWidget* child, bool show) {
  if (!child || child == this || !realisationIsLive()) return;
  if (!realisation->widgetAddChild(child, show)) return;
  if (child->parent && child->parent != this) child->parent->children.remove(child);
  if (child->parent != this) children.push_back(child);
  child->parent = this;
}

void RyWidget::removeChild(RyWidget* child) {
  if (!child || !realisationIsLive()) return;
  if (std::find(children.begin(), children.end(), child) == children.end()) return;
  realisation->widgetRemoveChild(child);
  child->parent = nullptr;
  children.remove(child);
}

void RyWidget::setEnabled(bool flag) {
  // A child may leave the list from its own hook: walk a copy.
  std::list<RyWidget*> kids = children;
  for (RyWidget* child : kids) child->setEnabled(flag);
  if (!realisation) {
    enabled = flag;
    return;
  }
  realisation->widgetSetEnabled(flag);
  onEnabledChanged(isEnabled());
}

int RyWidget::setGeometry(int nx, int ny, int w, int h) {
  if (!realisation) {
    x = nx;
    y = ny;
    width = w;
    height = h;
    return 1;
  }
  realisation->widgetSetGeometry(nx, ny, w, h);
  onResized(w, h);
  invalidate(true);
  return 1;
}

// The realisation's own position, relative to its parent item for items.
int RyWidget::resize(int w, int h) {
  if (!realisation) return setGeometry(x, y, w, h);
  RyWidgetRect own = realisation->widgetRect(false);
  return setGeometry(own.x, own.y, w, h);
}

int RyWidget::moveBy(int dx, int dy) {
  return realisation ? realisation->widgetMoveBy(dx, dy) : 0;
}

int RyWidget::moveTo(int nx, int ny) {
  return realisation ? realisation->widgetMoveTo(nx, ny) : 0;
}

void RyWidget::setFocus() {
  if (realisation) realisation->widgetSetFocus();
}

RyImage* RyWidget::keepImage(std::unique_ptr<RyImage> picture) {
  keptImages.push_back(std::move(picture));
  return keptImages.back().get();
}

void postWidgetEvent(RyWidget* widget, int kind) {
  if (!widget || !widget->getRealisation()) return;
  RyEngine* engine = widget->getEngine();
  if (!engine) return;
  RyEventState event;
  event.kind = kind;
  event.widget = widget;
  widget->getRealisation()->widgetTarget(event);
  engine->pushEvent(event);
}
