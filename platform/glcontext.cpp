// Headless contexts through EGL on Mesa's surfaceless platform: a pbuffer
// surface per context, no display server. The GL calls themselves go through
// the vendor-neutral GL library, which routes them to the EGL context made
// current here just as it routes them to a GLX context.
#include "platform/glcontext.h"
#include "platform/x11/glvisual.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>

namespace plat {

struct GLContextData {
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
};

namespace {

struct HeadlessDisplay {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  // The context every other shares its objects with; never destroyed, so
  // texture names outlive any one window's context.
  EGLContext shareRoot = EGL_NO_CONTEXT;
};

// The display, its config and the share root are made once per process and
// kept: terminating EGL while another thread may still render is not safe.
HeadlessDisplay& headlessDisplay() {
  static HeadlessDisplay hd;
  static std::once_flag once;
  std::call_once(once, [] {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return;
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                 EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return;
    if (!eglBindAPI(EGL_OPENGL_API)) return;
    EGLContext root = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (root == EGL_NO_CONTEXT) return;
    x11::keepGLLibrariesLoaded();
    hd.display = display;
    hd.config = config;
    hd.shareRoot = root;
  });
  return hd;
}

EGLSurface makeSurface(const HeadlessDisplay& hd, int width, int height) {
  const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  return eglCreatePbufferSurface(hd.display, hd.config, attributes);
}

}  // namespace

namespace x11 {

// Cheap to ask on every draw: one look at the thread's current context.
const void* currentHeadlessShareGroup() {
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return nullptr;
  return &headlessDisplay();
}

}  // namespace x11

GLContextHandle createHeadlessGLContext(int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  HeadlessDisplay& hd = headlessDisplay();
  if (hd.display == EGL_NO_DISPLAY) return nullptr;
  eglBindAPI(EGL_OPENGL_API);  // the bound API is per thread
  EGLSurface surface = makeSurface(hd, width, height);
  if (surface == EGL_NO_SURFACE) return nullptr;
  EGLContext context = eglCreateContext(hd.display, hd.config, hd.shareRoot, nullptr);
  if (context == EGL_NO_CONTEXT) {
    eglDestroySurface(hd.display, surface);
    return nullptr;
  }
  return GLContextHandle(new GLContextData{surface, context});
}

bool makeGLContextCurrent(GLContext context) {
  if (!context) return false;
  HeadlessDisplay& hd = headlessDisplay();
  eglBindAPI(EGL_OPENGL_API);
  return eglMakeCurrent(hd.display, context->surface, context->surface, context->context) == EGL_TRUE;
}

void releaseCurrentGLContext() {
  HeadlessDisplay& hd = headlessDisplay();
  if (hd.display == EGL_NO_DISPLAY) return;
  eglMakeCurrent(hd.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void GLContextRelease::operator()(GLContextData* context) const {
  std::unique_ptr<GLContextData> owned(context);
  HeadlessDisplay& hd = headlessDisplay();
  if (eglGetCurrentContext() == owned->context) releaseCurrentGLContext();
  eglDestroyContext(hd.display, owned->context);
  eglDestroySurface(hd.display, owned->surface);
}

bool resizeHeadlessGLContext(GLContext context, int width, int height) {
  if (!context || width < 1 || height < 1) return false;
  HeadlessDisplay& hd = headlessDisplay();
  EGLSurface surface = makeSurface(hd, width, height);
  if (surface == EGL_NO_SURFACE) return false;
  bool wasCurrent = eglGetCurrentContext() == context->context;
  if (wasCurrent) releaseCurrentGLContext();
  eglDestroySurface(hd.display, context->surface);
  context->surface = surface;
  return !wasCurrent || makeGLContextCurrent(context);
}

}  // namespace plat
