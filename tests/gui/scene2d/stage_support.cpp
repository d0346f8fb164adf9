// The engine test helpers of the core tests, shared rather than copied.
#include "gui/core/engine_support.cpp"
