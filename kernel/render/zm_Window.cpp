#include "kernel/render/zm_Window.h"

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

void pick3DModels(zm_Window* stage, int, int, zm_PickResult* result) {
  if (!stage || !result) return;
}
