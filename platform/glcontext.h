#pragma once
// OpenGL contexts without a window: an off-screen RGBA8 colour buffer with a
// 24-bit depth buffer, for rendering that is read back (tests, benchmarks,
// captures). The GL 1.1 and GLU calls of the caller reach the context made
// current on the calling thread.
//
// Headless contexts share their objects (textures, lists) with each other,
// and window contexts with each other, but the two groups share nothing: a
// texture name made in one means nothing in the other (see
// currentGLShareGroup). A context is current on one thread at a time; make,
// use and destroy it on the thread that renders.

#include <memory>

namespace plat {

struct GLContextData;
using GLContext = GLContextData*;  // borrowed from the handle that owns it
struct GLContextRelease {
  // Releases it first when it is current on the calling thread.
  void operator()(GLContextData* context) const;
};
using GLContextHandle = std::unique_ptr<GLContextData, GLContextRelease>;

// Empty when no GL implementation can give one or a side is below 1.
GLContextHandle createHeadlessGLContext(int width, int height);
// Makes the context current on the calling thread; false for null or failure.
bool makeGLContextCurrent(GLContext context);
// The calling thread has no current context afterwards.
void releaseCurrentGLContext();
// A new size for the off-screen buffer (contents lost); the context stays
// current when it was. False for a side below 1 or failure.
bool resizeHeadlessGLContext(GLContext context, int width, int height);

// The share group of the context current on the calling thread: two
// contexts share their objects exactly when their keys are equal. Null
// while no context is current.
const void* currentGLShareGroup();

}  // namespace plat

#include <string>

#include "platform/queue.h"

namespace plat {

// Windows of a class marked here get the GL visual (RGBA8, depth 24,
// double-buffered, chosen once for the process) with a colormap of their own.
void useGLVisualForClass(const std::string& className);

// A context that renders into a window of a GL class. Made on the thread
// that renders, which then alone makes it current, swaps and destroys it;
// it talks to the display on a connection of its own. Window contexts share
// their objects with each other. Empty when the window is gone or the display
// offers no GL visual.
struct GLWindowContext;
struct GLWindowContextRelease {
  // Releases it first when it is current. Let it go before its window.
  void operator()(GLWindowContext* context) const;
};
using GLWindowContextHandle = std::unique_ptr<GLWindowContext, GLWindowContextRelease>;
GLWindowContextHandle createWindowGLContext(WindowId window);
bool makeWindowGLContextCurrent(GLWindowContext* context);
// Shows the back buffer.
void swapWindowGLBuffers(GLWindowContext* context);

}  // namespace plat
