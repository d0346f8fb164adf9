#pragma once
// Test helpers for 2D stages: those of the core tests (the application engine
// stopped at the end of the program, the X server's view of a stage's window,
// the engine's events), shared rather than copied.
#include "gui/core/engine_support.h"  // gtest before Xlib
