/*
 * Starts a scene on opaque black and builds later backgrounds from three floats.
 */
#include "kernel/core/zm_RenderScene.h"

zm_RenderScene::zm_RenderScene() {
  setObjectType(ZM_RENDERSCENE);
  background.set(0.0, 0.0, 0.0, 1.0);
}

void zm_RenderScene::setBackgroundColor(float r, float g, float b) { background.set(r, g, b, 1.0); }
