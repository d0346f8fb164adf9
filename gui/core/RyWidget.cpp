// The widget's life: realisation, the tree of widgets, enabling and
// geometry. The forwarding of the other operations is in RyWidgetForward.cpp.
#include "gui/core/RyWidget.h"

#include <algorithm>

#include "gui/core/Ry2DLink.h"
#include "gui/core/Ry3DLink.h"
#include "gui/core/RyEngine.h"
#include "gui/core/RyStageItem.h"

RyWidget::RyWidget(int x0, int y0, int w0, int h0) : x(x0), y(y0), width(w0), height(h0) {
  className = "RyWidget";
}

// The parent's later recursive calls must not reach a deleted child, and the
// children must not reach a deleted parent.
RyWidget::~RyWidget() {
  RyEngine::forgetTargetEverywhere(nullptr, nullptr, nullptr, this);
  if (stage) delete stage;
  if (item2D) link2D().destroy(item2D);
  if (item3D) link3D().destroy(item3D);
  stage = nullptr;
  item2D = nullptr;
  item3D = nullptr;
  kind = RY_TARGET_NONE;
  if (parent) parent->children.remove(this);
  parent = nullptr;
  for (RyWidget* child : children) child->parent = nullptr;
  children.clear();
}

RyStageItem* RyWidget::asStage() {
  if (kind == RY_TARGET_STAGE) return stage;
  if (kind != RY_TARGET_NONE) return nullptr;
  initLibrary();
  stage = new RyStageItem(x, y, width, height);
  stage->widget = this;
  kind = RY_TARGET_STAGE;
  applyStoredValues();
  return stage;
}

// Null also when the program has no 2D side to make the item.
Ry2DItem* RyWidget::as2DItem() {
  if (kind == RY_TARGET_2DITEM) return item2D;
  if (kind != RY_TARGET_NONE || !the2DLink()) return nullptr;
  initLibrary();
  item2D = link2D().make(this, x, y, width, height);
  if (!item2D) return nullptr;
  kind = RY_TARGET_2DITEM;
  applyStoredValues();
  return item2D;
}

// Null also when the program has no 3D side to make the item.
Ry3DItem* RyWidget::as3DItem() {
  if (kind == RY_TARGET_3DITEM) return item3D;
  if (kind != RY_TARGET_NONE || !the3DLink()) return nullptr;
  initLibrary();
  item3D = the3DLink()->make(this, x, y, width, height);
  if (!item3D) return nullptr;
  kind = RY_TARGET_3DITEM;
  applyStoredValues();
  return item3D;
}

// The new realisation takes what was stored; onEnabledChanged gets the
// effective state, so a face made under a disabled parent is dimmed.
void RyWidget::applyStoredValues() {
  setImage(image);
  setCaption(caption);
  setStringStyle(stringStyle);
  switch (kind) {
    case RY_TARGET_STAGE: stage->setEnabled(enabled); break;
    case RY_TARGET_2DITEM: link2D().setEnabled(item2D, enabled); break;
    case RY_TARGET_3DITEM: link3D().setEnabled(item3D, enabled); break;
    default: break;
  }
  onEnabledChanged(isEnabled());
  setPassToParent(passToParent);
}

bool RyWidget::realisationIsLive() const {
  switch (kind) {
    case RY_TARGET_STAGE: return stage->created;
    case RY_TARGET_2DITEM: return link2D().isLive(item2D);
    case RY_TARGET_3DITEM: return true;
    default: return false;
  }
}

// True when the child's realisation was put into this widget's.
bool RyWidget::attachRealisation(RyWidget* child, bool show) {
  switch (kind) {
    case RY_TARGET_STAGE: {
      RyStageItem* childStage = child->asStage();
      if (!childStage || !stage->addChild(childStage, show)) return false;
      child->onAttached();
      return true;
    }
    case RY_TARGET_2DITEM: return link2D().addWidget(item2D, child, show);
    case RY_TARGET_3DITEM: {
      Ry3DItem* childItem = child->as3DItem();
      if (!childItem) return false;
      link3D().addChild(childItem, item3D, show);
      child->onAttached();
      return true;
    }
    default: return false;
  }
}

void RyWidget::addChild(RyWidget* child, bool show) {
  if (!child || child == this || !realisationIsLive()) return;
  if (!attachRealisation(child, show)) return;
  if (child->parent && child->parent != this) child->parent->children.remove(child);
  if (child->parent != this) children.push_back(child);
  child->parent = this;
}

void RyWidget::removeChild(RyWidget* child) {
  if (!child || !realisationIsLive()) return;
  if (std::find(children.begin(), children.end(), child) == children.end()) return;
  switch (kind) {
    case RY_TARGET_STAGE:
      child->onDetached();
      if (child->stage) stage->removeChild(child->stage);
      break;
    case RY_TARGET_2DITEM: link2D().removeWidget(item2D, child); break;
    case RY_TARGET_3DITEM:
      child->onDetached();
      if (child->item3D) link3D().removeChild(child->item3D, item3D);
      break;
    default: break;
  }
  child->parent = nullptr;
  children.remove(child);
}

void RyWidget::setEnabled(bool flag) {
  // A child may leave the list from its own hook: walk a copy.
  std::list<RyWidget*> kids = children;
  for (RyWidget* child : kids) child->setEnabled(flag);
  switch (kind) {
    case RY_TARGET_STAGE: stage->setEnabled(flag); break;
    case RY_TARGET_2DITEM: link2D().setEnabled(item2D, flag); break;
    case RY_TARGET_3DITEM: link3D().setEnabled(item3D, flag); break;
    default: enabled = flag; return;
  }
  onEnabledChanged(isEnabled());
}

int RyWidget::setGeometry(int nx, int ny, int w, int h) {
  switch (kind) {
    case RY_TARGET_STAGE: stage->setGeometry(nx, ny, w, h); break;
    case RY_TARGET_2DITEM: link2D().setGeometry(item2D, nx, ny, w, h); break;
    case RY_TARGET_3DITEM: link3D().setGeometry(item3D, nx, ny, w, h); break;
    default:
      x = nx;
      y = ny;
      width = w;
      height = h;
      return 1;
  }
  onResized(w, h);
  invalidate(true);
  return 1;
}

// The realisation's own position, relative to its parent item for items.
int RyWidget::resize(int w, int h) {
  switch (kind) {
    case RY_TARGET_2DITEM: return setGeometry(link2D().x(item2D), link2D().y(item2D), w, h);
    case RY_TARGET_3DITEM: return setGeometry(link3D().x(item3D), link3D().y(item3D), w, h);
    default: return setGeometry(getX(), getY(), w, h);
  }
}

int RyWidget::moveBy(int dx, int dy) {
  switch (kind) {
    case RY_TARGET_STAGE: return stage->moveBy(dx, dy);
    case RY_TARGET_2DITEM: return link2D().moveBy(item2D, dx, dy);
    case RY_TARGET_3DITEM: link3D().moveBy(item3D, dx, dy); return 1;
    default: return 0;
  }
}

int RyWidget::moveTo(int nx, int ny) {
  switch (kind) {
    case RY_TARGET_STAGE: return stage->moveTo(nx, ny);
    case RY_TARGET_2DITEM: return link2D().moveTo(item2D, nx, ny);
    case RY_TARGET_3DITEM: link3D().moveTo(item3D, nx, ny); return 1;
    default: return 0;
  }
}

void RyWidget::setFocus() {
  switch (kind) {
    case RY_TARGET_STAGE: stage->setFocus(); break;
    case RY_TARGET_2DITEM: link2D().setFocus(item2D); break;
    case RY_TARGET_3DITEM: link3D().setFocus(item3D); break;
    default: break;
  }
}

void postWidgetEvent(RyWidget* widget, int kind) {
  if (!widget || widget->getKind() == RY_TARGET_NONE) return;
  RyEngine* engine = widget->getEngine();
  if (!engine) return;
  RyEventState event;
  event.kind = kind;
  event.widget = widget;
  switch (widget->getKind()) {
    case RY_TARGET_STAGE: event.stage = widget->stageRealisation(); break;
    case RY_TARGET_2DITEM: event.item2D = link2D().base(widget->item2DRealisation()); break;
    case RY_TARGET_3DITEM: event.item3D = link3D().base(widget->item3DRealisation()); break;
    default: break;
  }
  engine->pushEvent(event);
}
