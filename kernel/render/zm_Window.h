#pragma once

#include <memory>

#include "gui/core/RyStageBase.h"
#include "platform/glcontext.h"

class zm_GLRenderer;
class zm_ItemScene;
class zm_PickResult;

// The 3D stage: a window-backed stage of kind RY_STAGE_3D whose window has
// the GL visual. It shows a scene of GUI 3D items (and kernel models) through
// its renderer, in a GL context that belongs to the application thread: made,
// used and destroyed there only.
class zm_Window : public RyStageBase {
 public:
  zm_Window();
  // The renderer goes first (its context current), then the context, then
  // the window.
  ~zm_Window() override;

  // The frame pass of a dirty stage: draws the scene and swaps. The window
  // thread paints nothing into the window; an expose makes the stage dirty.
  void flushDirtyRect() override;

  // Draws the item scene (nothing without one) and swaps; makes the context
  // and the renderer at the first call. False while the window or a GL
  // visual is missing. Application thread.
  bool renderFrame();
  // The renderer and the context, while the window still exists.
  void releaseGL();
  // The stage's context current on the calling thread; false without one.
  bool makeCurrent();

  zm_ItemScene* itemScene = nullptr;  // not owned; null when it shows none
  // Draws and picks the stage's models in its GL context; null while the
  // stage has no context. Used on the application thread only.
  zm_GLRenderer* renderer = nullptr;

 private:
  plat::GLWindowContextHandle glContext;
  std::unique_ptr<zm_GLRenderer> ownRenderer;
  int renderedWidth = 0, renderedHeight = 0;
};

// The kernel models under a point in the stage's client pixels, into result.
// Nothing for a null result; a stage without a renderer picks nothing.
void pick3DModels(zm_Window* stage, int x, int y, zm_PickResult* result);
