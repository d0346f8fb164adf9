#pragma once

#include "kernel/core/zm_Color.h"
#include "kernel/core/zm_FogParam.h"
#include "kernel/core/zm_RenderList.h"

// A render list with fog, a background colour (the frame is cleared with it,
// alpha 1) and a switch that makes the renderer blend the whole frame.
class zm_RenderScene : public zm_RenderList, public zm_FogParam {
 public:
  zm_RenderScene();

  void setBackgroundColor(const zm_Color& color) { background = color; }
  // Sets (r, g, b, 1) through the colour's range-checked setter.
  void setBackgroundColor(float r, float g, float b);
  zm_Color getBackgroundColor() const { return background; }

  void setBlendMode(bool on) { blendMode = on; }
  bool getBlendMode() const { return blendMode; }

 private:
  zm_Color background;
  bool blendMode = false;
};
