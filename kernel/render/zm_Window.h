#pragma once

#include "gui/core/RyStageBase.h"

class zm_GLRenderer;
class zm_ItemScene;
class zm_PickResult;

// The 3D stage: a window-backed stage of kind RY_STAGE_3D that shows a scene
// of GUI 3D items (and, once it renders, kernel models).
class zm_Window : public RyStageBase {
 public:
  zm_Window();
  ~zm_Window() override;

  zm_ItemScene* itemScene = nullptr;  // not owned; null when it shows none
  // Draws and picks the stage's models in its GL context; null while the
  // stage has no context. Used on the thread that renders only.
  zm_GLRenderer* renderer = nullptr;
};

// The kernel models under a point in the stage's client pixels, into result.
// Nothing for a null result; a stage without a renderer picks nothing.
void pick3DModels(zm_Window* stage, int x, int y, zm_PickResult* result);
