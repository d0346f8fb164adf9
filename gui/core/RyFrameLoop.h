#pragma once
// The frame loop belongs to its caller (the application's main function, a
// modal loop); the library gives the steps of one pass.

class RyEngine;

// The application's main function, which the process entry calls; its
// result is the process exit code.
int appMain();

// One pass of the library's frame steps on the application thread: leaves
// (false) when the engine is null, stopping or its window thread has
// finished; else polls input, makes and dispatches events, advances the
// running animations, flushes the dirty rectangles and frees the objects
// deleted during the pass.
bool runFrameSteps(RyEngine* engine);

// Waits, at most maxMs milliseconds, for the engine's window thread to
// finish after a stop request; true when it has. The application calls it
// before destroying its stages, and the process entry before the static
// objects go, so that the window thread never paints a half-destroyed stage.
bool waitForWindowThread(RyEngine* engine, int maxMs);
