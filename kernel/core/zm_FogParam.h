#pragma once

#include "kernel/core/zm_Color.h"

// The fog of a render scene. Every setter raises the changed flag; the
// renderer applies the fog when it finds the flag raised and clears it. The
// flag starts raised, so a scene's first frame applies its fog.
//
// Modes: 0 linear, 1 exponential, 2 exponential as well (the same GL mode as
// 1, not the squared one), 3 no fog. Options (the fog hint): 0 fastest,
// 1 nicest, 2 don't care. Values are stored as given; the renderer decides
// what it makes of an unknown mode.
class zm_FogParam {
 public:
  zm_FogParam();

  void setFogMode(int newMode);
  void setFogOption(int newOption);
  void setFogDensity(double newDensity);
  void setFogLinearMap(double newStart, double newEnd);
  void setFogColor(const zm_Color& newColor);
  // Through the colour's range-checked setter: out-of-range values are
  // reported by the colour and leave it unchanged (the flag is raised all
  // the same).
  void setFogColor(float r, float g, float b, float a);
  void setFogColor(double r, double g, double b, double a);

  int getFogMode() const { return mode; }
  int getFogOption() const { return option; }
  double getFogDensity() const { return density; }
  double getFogStart() const { return start; }
  double getFogEnd() const { return end; }
  zm_Color getFogColor() const { return color; }

  // True, clearing the flag, when a setting changed since the last call.
  bool testAndClearChange();

 private:
  int mode = 3;
  int option = 2;
  double start = 1.0;
  double end = 5.0;
  double density = 0.35;
  bool changed = true;
  zm_Color color;
};
