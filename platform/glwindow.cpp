// GL windows through GLX: a window class marked for GL gets the GL visual
// with a colormap of its own; a context for such a window lives on the thread
// that renders, on an X connection of that thread's own, and all window
// contexts share their objects.
#include <GL/glx.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <mutex>
#include <set>

#include "platform/glcontext.h"
#include "platform/testing.h"
#include "platform/x11/glvisual.h"
#include "platform/x11/state.h"

namespace plat {

struct GLWindowContext {
  Display* dpy = nullptr;
  GLXContext context = nullptr;
  Window xid = 0;
};

namespace {

struct GLVisualState {
  std::mutex mutex;
  std::set<std::string> classes;
  bool chosen = false;
  VisualID visual = 0;  // 0: none offered
  // The context every window context shares its objects with, on a
  // connection kept for the life of the process; under its own mutex.
  std::mutex shareMutex;
  Display* shareDisplay = nullptr;
  GLXContext shareRoot = nullptr;
};

GLVisualState& state() {
  static GLVisualState* s = new GLVisualState;  // used until the process ends
  return *s;
}

VisualID chooseVisual(Display* dpy) {
  int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                      GLX_DEPTH_SIZE, 24, GLX_DOUBLEBUFFER, None};
  XVisualInfo* info = glXChooseVisual(dpy, DefaultScreen(dpy), attributes);
  x11::keepGLLibrariesLoaded();  // choosing loaded the vendor library
  if (!info) return 0;
  VisualID id = info->visualid;
  XFree(info);
  return id;
}

// The GL dispatch libraries unload their vendor library and its driver from
// exit handlers, while a window thread may still be drawing and before leak
// checkers have named their blocks. Once a context has loaded them, they stay
// mapped for the life of the process.
bool isGLVendorLibrary(const char* name) {
  static const char* const parts[] = {"_dri.so", "libGLX_mesa", "libEGL_mesa", "libglapi"};
  for (const char* part : parts)
    if (std::strstr(name, part)) return true;
  return false;
}

}  // namespace

namespace x11 {

void keepGLLibrariesLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && isGLVendorLibrary(info->dlpi_name))
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace x11

namespace {

// Under the share mutex.
GLXContext shareRootLocked(GLVisualState& s, XVisualInfo& info) {
  if (s.shareRoot) return s.shareRoot;
  if (!s.shareDisplay) s.shareDisplay = x11::openDisplay();
  if (!s.shareDisplay) return nullptr;
  x11::XUse use;
  XVisualInfo local;
  if (!x11::glVisualOn(s.shareDisplay, local)) return nullptr;
  s.shareRoot = glXCreateContext(s.shareDisplay, &local, nullptr, True);
  if (s.shareRoot) x11::keepGLLibrariesLoaded();
  (void)info;
  return s.shareRoot;
}

}  // namespace

namespace x11 {

bool classUsesGLVisual(const std::string& className) {
  GLVisualState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.classes.count(className) != 0;
}

bool glVisualOn(Display* dpy, XVisualInfo& out) {
  GLVisualState& s = state();
  VisualID id = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.chosen) {
      s.visual = chooseVisual(dpy);
      s.chosen = true;
    }
    id = s.visual;
  }
  if (!id) return false;
  XVisualInfo templ{};
  templ.visualid = id;
  int count = 0;
  XVisualInfo* info = XGetVisualInfo(dpy, VisualIDMask, &templ, &count);
  if (!info || count < 1) return false;
  out = info[0];
  XFree(info);
  return true;
}

}  // namespace x11

void useGLVisualForClass(const std::string& className) {
  GLVisualState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.classes.insert(className);
}

GLWindowContextHandle createWindowGLContext(WindowId window) {
  unsigned long xid = testing::xWindowOf(window);
  if (!xid) return nullptr;
  Display* dpy = x11::openDisplay();
  if (!dpy) return nullptr;
  x11::XUse use;
  XVisualInfo info;
  GLXContext context = nullptr;
  if (x11::glVisualOn(dpy, info)) {
    GLVisualState& s = state();
    std::lock_guard<std::mutex> lock(s.shareMutex);
    context = glXCreateContext(dpy, &info, shareRootLocked(s, info), True);
  }
  if (!context) {
    x11::closeDisplay(dpy, nullptr);
    return nullptr;
  }
  return GLWindowContextHandle(new GLWindowContext{dpy, context, Window(xid)});
}

bool makeWindowGLContextCurrent(GLWindowContext* context) {
  if (!context) return false;
  x11::XUse use;
  if (x11::connectionLost(context->dpy)) return false;
  return glXMakeCurrent(context->dpy, context->xid, context->context) == True;
}

void swapWindowGLBuffers(GLWindowContext* context) {
  if (!context) return;
  x11::XUse use;
  if (x11::connectionLost(context->dpy)) return;
  glXSwapBuffers(context->dpy, context->xid);
}

// Every window context shares with the one root, so the state that holds
// the root names their group.
const void* currentGLShareGroup() {
  if (glXGetCurrentContext()) return &state();
  return x11::currentHeadlessShareGroup();
}

void GLWindowContextRelease::operator()(GLWindowContext* context) const {
  std::unique_ptr<GLWindowContext> owned(context);
  if (!x11::connectionLost(owned->dpy)) {
    x11::XUse use;
    if (glXGetCurrentContext() == owned->context) glXMakeCurrent(owned->dpy, None, nullptr);
    glXDestroyContext(owned->dpy, owned->context);
    XSync(owned->dpy, False);
  }
  x11::closeDisplay(owned->dpy, nullptr);
}

}  // namespace plat
