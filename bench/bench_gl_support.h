#pragma once
// What the GL benchmarks share: a headless context on the machine's
// software rasteriser (llvmpipe) in the renderer's fixed state, and the
// seconds since a clock reading.

#include <chrono>
#include <cstdio>

#include "kernel/gl/zm_GLRenderer.h"
#include "platform/glcontext.h"

namespace benchgl {

// A side x side off-screen context, current while it lives.
struct Harness {
  explicit Harness(int side) {
    context = plat::createHeadlessGLContext(side, side);
    if (!context || !plat::makeGLContextCurrent(context.get()))
      std::fprintf(stderr, "no GL context\n");
    zm_GLRenderer::initGLState();
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;
  plat::GLContextHandle context;
};

inline double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace benchgl
