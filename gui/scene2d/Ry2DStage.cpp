/*
 * Shows one scene in a window through a backbuffer: the scene draws into the buffer, and the dirty
 * part is then copied to the window surface. The scene holds the buffer's pixel address, so a
 * change of size unbinds it, resizes the buffer and binds it again. These steps share globalLock,
 * which must allow nested locking by one thread, since bindImage and unbind take it again while
 * the stage holds it.
 */
#include "gui/scene2d/Ry2DStage.h"

#include <algorithm>
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyImage.h"
#include "gui/scene2d/Ry2DScene.h"
#include "gui/scene2d/Ry2DSceneLink.h"
#include "platform/surface.h"

std::list<Ry2DStage*> stage2DList;

Ry2DStage::Ry2DStage(int width, int height, RyString stageTitle) {
  use2DSceneLink();
  className = "Ry2DStage";
  kind = RY_STAGE_2D;
  x = y = 0;
  w = width;
  h = height;
  resetDirtyRect();
  configureWindow(this, 0, 0, stageTitle, RyString("RY_OWNER"));
  // A placeholder of one pixel; bindScene gives it the stage's size.
  backbuffer = std::make_unique<RyImage>(1, 1);
  stage2DList.push_back(this);
}

Ry2DStage::~Ry2DStage() {
  unlinkStageFromWindowProc(this);
  {
    RyLockGuard hold(globalLock);
    auto it = std::find(stage2DList.begin(), stage2DList.end(), this);
    if (it != stage2DList.end()) stage2DList.erase(it);
  }
  // Unbinds the scene before the backbuffer goes, as the scene's pixels point into it.
  attachScene(nullptr);
  releaseWindowDC();
  RyLockGuard hold(globalLock);
  backbuffer.reset();
}

void Ry2DStage::ensureWindowDC() {
  if (!windowDC && window) windowDC = plat::acquireSurface(window);
}

void Ry2DStage::releaseWindowDC() {
  RyLockGuard hold(globalLock);
  windowDC.reset();
}

// Under globalLock: the window thread may be copying from the backbuffer.
void Ry2DStage::bindScene() {
  backbuffer->resize(w, h);
  // The surface knows the window's size when taken: take it anew.
  windowDC.reset();
  ensureWindowDC();
  // Comes after the resize because the scene copies the buffer's address and size.
  scene->bindImage(backbuffer.get(), this);
}

// The window thread reads the scene pointer while it paints: it changes
// under globalLock.
void Ry2DStage::attachScene(Ry2DScene* newScene) {
  {
    RyLockGuard hold(globalLock);
    if (scene) {
      scene->unbind();
      scene->shown = false;
      scene = nullptr;
    }
  }
  // Tested after the old scene is released, so attaching the current scene again rebinds it. A
  // scene shown by another stage is refused, which leaves this stage with none.
  if (!newScene || newScene->shown) return;
  {
    RyLockGuard hold(globalLock);
    scene = newScene;
    scene->shown = true;
    bindScene();
  }
  RyStageBase::invalidate(true);
}

std::vector<Ry2DItemBase*> Ry2DStage::itemsAt(int px, int py) {
  RyLockGuard hold(globalLock);
  if (!scene || !scene->bound) return {};
  return scene->hitTest(px, py);
}

int Ry2DStage::invalidateRect(int left, int top, int right, int bottom) {
  RyLockGuard hold(globalLock);
  if (created) addDirtyRect(left, top, right, bottom);
  // Two rectangles are kept: the stage's says what to copy to the window, the scene's what to
  // redraw in the backbuffer.
  if (scene && scene->bound) scene->addDirtyRect(left, top, right, bottom);
  return 1;
}

int Ry2DStage::setGeometry(int nx, int ny, int nw, int nh) {
  bool rebound = false;
  {
    RyLockGuard hold(globalLock);
    if (scene && scene->bound) {
      scene->unbind();
      int oldW = w, oldH = h;
      w = nw, h = nh;  // the backbuffer's new size
      bindScene();
      // The old size is put back so that the base class's setGeometry still starts from it.
      w = oldW, h = oldH;
      rebound = true;
    }
  }
  if (rebound) RyStageBase::invalidate(true);
  RyStageBase::setGeometry(nx, ny, nw, nh);
  return 1;
}

void Ry2DStage::onCreated() {
  RyLockGuard hold(globalLock);
  if (!scene || !scene->bound) return;
  ensureWindowDC();
  backbuffer->resize(w, h);
}

void Ry2DStage::onClosing() {
  {
    RyLockGuard hold(globalLock);
    // The scene stays attached but unbound, so render skips it and copyDirtyArea paints black.
    if (scene && scene->bound) scene->unbind();
  }
  releaseWindowDC();
}

void Ry2DStage::flushDirtyRect() {
  RyLockGuard hold(globalLock);
  ensureWindowDC();
  copyDirtyArea(windowDC.get());
  resetDirtyRect();
}

// Takes no lock and leaves the dirty rectangle as it is, unlike flushDirtyRect.
void Ry2DStage::paint(plat::Surface* surface) { copyDirtyArea(surface); }

// Under globalLock, so that the dirty rectangle is read and emptied in one
// step and the backbuffer is never copied half drawn.
void Ry2DStage::copyDirtyArea(plat::Surface* surface) {
  int x0 = std::max(dirtyLeft - 2, 0), y0 = std::max(dirtyTop - 2, 0);
  // The 4 makes up for the 2 taken off x0 and adds 2 beyond the right edge: 100 to 200 gives x0 98
  // and width 106.
  int cw = std::min(w - x0, dirtyRight - x0 + 4), ch = std::min(h - y0, dirtyBottom - y0 + 4);
  if (!surface || cw <= 0 || ch <= 0) return;
  plat::ImageView view;
  std::vector<uint32_t> black;
  if (scene && scene->bound && backbuffer->pixels) {
    view.pixels = backbuffer->pixels;
    view.width = backbuffer->width;
    view.height = backbuffer->height;
    // Counted in bytes, while the scene's stride counts pixels.
    view.stride = backbuffer->width * 4;
    plat::blit(surface, x0, y0, view, x0, y0, cw, ch);
    return;
  }
  black.assign(size_t(cw) * size_t(ch), 0);
  view.pixels = reinterpret_cast<const uint8_t*>(black.data());
  view.width = cw;
  view.height = ch;
  view.stride = cw * 4;
  // The source starts at 0, 0 because the black buffer holds just the copied area.
  plat::blit(surface, x0, y0, view, 0, 0, cw, ch);
}

// The shown flag is tested first, so a scene without a stage costs neither the lock nor the
// search.
Ry2DStage* find2DStageOfScene(const Ry2DScene* scene) {
  if (!scene || !scene->shown) return nullptr;
  RyLockGuard hold(globalLock);
  for (Ry2DStage* stage : stage2DList)
    if (stage->scene == scene) return stage;
  return nullptr;
}
