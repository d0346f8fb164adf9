#include "kernel/render/zm_Window.h"

#include <GL/gl.h>

#include "kernel/gl/zm_GLRenderer.h"
#include "kernel/render/zm_ItemScene.h"

zm_Window::zm_Window() {
  className = "zm_Window";
  kind = RY_STAGE_3D;
  configureWindow(this, RY_WS_CHILD, 0, RyString(""), RyString("RY_GLWINDOW"));
}

// The scene outlives the stage; it must not point at it any more.
zm_Window::~zm_Window() {
  if (itemScene && itemScene->stage == this) itemScene->stage = nullptr;
}

void pick3DModels(zm_Window* stage, int x, int y, zm_PickResult* result) {
  if (!stage || !result || !stage->renderer) return;
  glViewport(0, 0, stage->w, stage->h);
  stage->renderer->beginPick(1, x, y);
  stage->renderer->pick(result);
}
