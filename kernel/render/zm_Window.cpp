/*
 * Draws a stage's item scene into its window through a GL context made on the first frame.
 * renderFrame() sets up the context and renderer, follows size changes, draws and swaps;
 * pick3DModels() reuses that renderer and so finds nothing before the first successful setup.
 * releaseGL() undoes the setup, after which the next frame can build it again.
 */
#include "kernel/render/zm_Window.h"

#include <GL/gl.h>

#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyThread.h"
#include "kernel/gl/zm_GLRenderer.h"
#include "kernel/render/zm_GUILink.h"
#include "kernel/render/zm_ItemScene.h"
#include "platform/glcontext.h"

zm_Window::zm_Window() {
  zm_useGUILink();
  className = "zm_Window";
  kind = RY_STAGE_3D;
  drawnInFramePass = true;
  plat::useGLVisualForClass("RY_GLWINDOW");
  configureWindow(this, RY_WS_CHILD, 0, RyString(""), RyString("RY_GLWINDOW"));
}

zm_Window::~zm_Window() {
  unlinkStageFromWindowProc(this);
  // Called here, while the window still exists, rather than left to the members' own destructors.
  releaseGL();
  // The scene outlives the stage; it must not point at it any more.
  if (itemScene && itemScene->stage == this) itemScene->stage = nullptr;
}

void zm_Window::flushDirtyRect() { renderFrame(); }

bool zm_Window::renderFrame() {
  if (!created || !window) return false;
  // The window thread writes the size when others resize the window: it is
  // read once, and the frame is drawn without the lock.
  int width, height;
  {
    RyLockGuard hold(globalLock);
    width = w;
    height = h;
  }
  if (!glContext) {
    glContext = plat::createWindowGLContext(window);
    if (!glContext || !plat::makeWindowGLContextCurrent(glContext.get())) {
      // Dropping a half-made context leaves glContext null, so the next call tries the whole setup
      // again.
      releaseGL();
      return false;
    }
    zm_GLRenderer::initGLState();
    ownRenderer = std::make_unique<zm_GLRenderer>();
    ownRenderer->init(width, height);
    renderer = ownRenderer.get();
    renderedWidth = width;
    renderedHeight = height;
  } else if (!plat::makeWindowGLContextCurrent(glContext.get())) {
    return false;
  }
  // The last drawn size is kept apart from w and h, so a resize by another thread reaches the
  // renderer here, with the context current.
  if (width != renderedWidth || height != renderedHeight) {
    renderer->resize(width, height);
    renderedWidth = width;
    renderedHeight = height;
  }
  renderer->setRenderList(itemScene ? &itemScene->renderScene : nullptr);
  renderer->drawFrame(false);
  plat::swapWindowGLBuffers(glContext.get());
  return true;
}

void zm_Window::releaseGL() {
  // The renderer is destroyed with its context current where possible. The second reset covers a
  // context that could not be made current, and does nothing otherwise. The context goes last.
  if (glContext && plat::makeWindowGLContextCurrent(glContext.get())) ownRenderer.reset();
  ownRenderer.reset();
  renderer = nullptr;
  glContext.reset();
}

bool zm_Window::makeCurrent() {
  return glContext && plat::makeWindowGLContextCurrent(glContext.get());
}

void pick3DModels(zm_Window* stage, int x, int y, zm_PickResult* result) {
  if (!stage || !result || !stage->renderer || !stage->makeCurrent()) return;
  int width, height;
  {
    RyLockGuard hold(globalLock);
    width = stage->w;
    height = stage->h;
  }
  // The current size may differ from that of the last drawn frame, so the viewport is set before
  // picking.
  glViewport(0, 0, width, height);
  stage->renderer->beginPick(1, x, y);
  stage->renderer->pick(result);
}
