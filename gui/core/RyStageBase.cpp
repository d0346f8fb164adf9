#include "gui/core/RyStageBase.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "gui/core/RyEngine.h"
#include "platform/time.h"

std::atomic<int> windowDCCount{0};
std::atomic<int> windowDCWaits{0};

namespace {

// Every stage constructed and not yet destroyed. Under globalLock.
std::set<RyStageBase*>& existingStages() REQUIRES(globalLock) {
  static auto* stages = new std::set<RyStageBase*>;  // used until the last stage goes
  return *stages;
}

}  // namespace

void detachStagesFromEngine(RyEngine* engine) {
  RyLockGuard hold(globalLock);
  for (RyStageBase* stage : existingStages())
    if (stage->engine == engine) stage->engine = nullptr;
}

RyStageBase::RyStageBase() {
  className = "RyStageBase";
  if (!globalEngineMade && !globalEngine) globalEngine = new RyEngine;  // never deleted
  globalEngineMade = true;
  configureWindow(this, RY_WS_CHILD, 0, RyString(""), RyString("RY_WINDOW"));
  resetDirtyRect();
  RyLockGuard hold(globalLock);
  existingStages().insert(this);
}

RyStageBase::~RyStageBase() {
  unlinkStageFromWindowProc(this);
  if (engine && !engine->finished) {
    if (topLevel)
      RyStageBase::closeTopLevel();
    else if (parent)
      parent->removeChild(this);
  } else if (engine && parent && !topLevel) {
    // With the window thread gone the windows went with it: nothing to
    // close, but the parent must not keep listing this stage.
    parent->children.remove(this);
  }
  if (engine) {
    // Nor may the stages still linked to this one keep it as their parent.
    for (RyStageBase* child : children)
      if (child->parent == this) child->parent = nullptr;
    children.clear();
    engine->forgetStage(this);
  }
  RyLockGuard hold(globalLock);
  existingStages().erase(this);
}

// The stage has no window yet, so no window thread reads what this writes;
// the lock costs nothing then and lets the analysis see every writer.
void RyStageBase::configureWindow(RyStageBase* stage, uint32_t style, uint32_t exStyle,
                                  RyString title, RyString windowClass) {
  RyLockGuard hold(globalLock);
  stage->window = 0;
  stage->title = title;
  stage->windowClass = windowClass;
  stage->style = style;
  stage->exStyle = exStyle;
  stage->cursor = plat::CursorKind::Arrow;
  stage->frameExtraWidth = 0;
  stage->frameExtraHeight = 0;
}

int RyStageBase::invalidateRect(int left, int top, int right, int bottom) {
  if (created) {
    RyLockGuard hold(globalLock);
    addDirtyRect(left, top, right, bottom);
  }
  return 1;
}

int RyStageBase::invalidate(bool whole) {
  RyLockGuard hold(globalLock);
  if (whole) return invalidateRect(0, 0, w, h);
  return invalidateRect(dirtyLeft, dirtyTop, dirtyRight, dirtyBottom);
}

int RyStageBase::show() {
  if (!created) return 0;
  {
    RyLockGuard hold(globalLock);
    if (visible) return 1;
    visible = true;
  }
  plat::showWindow(window, true);
  plat::updateWindow(window);
  return 1;
}

int RyStageBase::hide() {
  if (!created) return 0;
  int l, t, r, b;
  {
    RyLockGuard hold(globalLock);
    if (!visible) return 1;
    visible = false;
    l = x;
    t = y;
    r = x + w;
    b = y + h;
  }
  plat::showWindow(window, false);
  if (parent) parent->invalidateRect(l, t, r, b);
  return 1;
}

// The window thread writes the geometry when others move the window: it is
// read under the lock, which is not held while setGeometry waits.
int RyStageBase::moveBy(int dx, int dy) {
  int nx, ny, nw, nh;
  {
    RyLockGuard hold(globalLock);
    nx = x + dx;
    ny = y + dy;
    nw = w;
    nh = h;
  }
  return setGeometry(nx, ny, nw, nh);
}

int RyStageBase::moveTo(int nx, int ny) {
  int nw, nh;
  {
    RyLockGuard hold(globalLock);
    nw = w;
    nh = h;
  }
  return setGeometry(nx, ny, nw, nh);
}

int RyStageBase::resize(int nw, int nh) {
  int nx, ny;
  {
    RyLockGuard hold(globalLock);
    nx = x;
    ny = y;
  }
  return setGeometry(nx, ny, nw, nh);
}

// The window procedure moves the window on the window thread while this
// waits; the wait ends at once when the window or its thread is gone.
int RyStageBase::setGeometry(int nx, int ny, int nw, int nh) {
  {
    RyLockGuard hold(globalLock);
    if (nx == x && ny == y && nw == w && nh == h) return 0;
    x = nx;
    y = ny;
    w = nw;
    h = nh;
  }
  if (created) plat::send(window, RY_MSG_RESIZE, 0, reinterpret_cast<intptr_t>(this));
  return 1;
}

void RyStageBase::setFocus() {
  if (!engine) return;
  {
    RyLockGuard hold(globalLock);
    if (engine->currentInput().focusStage == this) return;
  }
  plat::post(engine->windowThreadId, RY_MSG_SET_FOCUS, 0, reinterpret_cast<intptr_t>(this));
  plat::invalidate(window);
  requestStageFocus(this);
}

void RyStageBase::setEnabled(bool enable) {
  if (!created) {
    enabled = enable;
    return;
  }
  // The window thread's handler takes globalLock: a caller holding it does
  // the handler's work itself (enabling a window never waits).
  if (globalLockHeldByCaller()) {
    if (enabled != enable) plat::enableWindow(window, enable);
    enabled = enable;
    return;
  }
  // Gives up when the window thread is stopping, gone or does not answer
  // instead of waiting for an answer that will not come.
  uint32_t start = plat::tickCount();
  while (enabled != enable && engine && !engine->stopRequested && !engine->finished &&
         plat::tickCount() - start <= RyEngine::windowThreadWaitMs) {
    plat::post(engine->windowThreadId, enable ? RY_MSG_ENABLE : RY_MSG_DISABLE, 0,
               reinterpret_cast<intptr_t>(this));
    plat::sleepMs(1);
  }
}

void RyStageBase::openTopLevel(bool showIt, RyStageBase* parentStage, RyEngine* eng) {
  if (created) return;
  engine = eng ? eng : globalEngine;
  parent = parentStage;
  topLevel = true;
  RyEngine::openStage(engine, this);
  if (showIt) show();
}

void RyStageBase::closeTopLevel() {
  if (!engine || !topLevel) return;
  while (!children.empty()) removeFirstChild();
  RyEngine::closeStage(this, engine);
  topLevel = false;
  parent = nullptr;
}

void RyStageBase::onCreated() {}

void RyStageBase::onClosing() {}

void RyStageBase::flushDirtyRect() {
  if (!dirtyRectIsEmpty())
    plat::invalidate(window, plat::Rect{dirtyLeft, dirtyTop, dirtyRight, dirtyBottom});
}

void RyStageBase::paint(plat::Surface*) {}

int RyStageBase::addChild(RyStageBase* child, bool showIt) {
  if (!engine || !created || child->created) return 0;
  if (child->className == "RyExWindow") {
    child->openTopLevel(showIt, this, engine);
    return 1;
  }
  child->parent = this;
  child->engine = engine;
  RyEngine::openStage(engine, child);
  children.push_back(child);
  if (showIt) child->show();
  return 1;
}

int RyStageBase::removeChild(RyStageBase* child) {
  if (!engine) return 0;
  if (child->className == "RyExWindow") {
    child->closeTopLevel();
    return 1;
  }
  if (std::find(children.begin(), children.end(), child) == children.end()) return 0;
  while (!child->children.empty()) child->removeFirstChild();
  RyEngine::closeStage(child, engine);
  child->parent = nullptr;
  children.remove(child);
  return 1;
}

// Removes the first child; a child that refuses is dropped from the list all
// the same, so that the loops over the children end.
void RyStageBase::removeFirstChild() {
  RyStageBase* first = children.front();
  if (!removeChild(first)) children.remove(first);
}

void RyStageBase::addDirtyRect(int left, int top, int right, int bottom) {
  dirtyLeft = std::min(dirtyLeft, left);
  dirtyTop = std::min(dirtyTop, top);
  dirtyRight = std::max(dirtyRight, right);
  dirtyBottom = std::max(dirtyBottom, bottom);
}

void RyStageBase::resetDirtyRect() {
  dirtyLeft = w;
  dirtyTop = h;
  dirtyRight = 0;
  dirtyBottom = 0;
}

bool RyStageBase::effectiveEnabled() const {
  for (const RyStageBase* s = this; s; s = s->parent)
    if (!s->enabled) return false;
  return true;
}

void RyStageBase::setCursor(plat::CursorKind c) {
  cursor = c;
  if (created && engine)  // a stage whose engine is gone keeps only the shape
    plat::post(engine->windowThreadId, RY_MSG_SET_CURSOR, 0, reinterpret_cast<intptr_t>(this));
}

void RyStageBase::applyAlphaAndRegion() {
  if (alpha != 255 && !parent && created) invalidate(true);
}

// A throttle, not a limit: a holder that does not give its surface back (it
// waits for globalLock, which this caller holds, or it is blocked) must not
// stop every painter, so the wait is skipped under the lock and bounded.
void waitForWindowDC() {
  if (globalLockHeldByCaller()) return;
  if (windowDCCount <= 5) return;
  ++windowDCWaits;
  uint32_t start = plat::tickCount();
  while (windowDCCount > 5 && plat::tickCount() - start <= kWindowDCWaitMs) plat::sleepMs(1);
}

StageDC getStageDC(plat::WindowId window) {
  waitForWindowDC();
  return takeStageDC(window);
}

// Counted before the surface is taken, as a wait elsewhere would see it.
StageDC takeStageDC(plat::WindowId window) {
  ++windowDCCount;
  plat::SurfaceHandle surface = plat::acquireSurface(window);
  if (!surface) --windowDCCount;
  return StageDC(surface.release());
}

void StageDCRelease::operator()(plat::Surface* surface) const {
  plat::SurfaceRelease()(surface);
  --windowDCCount;
}
