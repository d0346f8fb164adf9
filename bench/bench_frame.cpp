// The program's frame pass against a plain Xlib loop that sends the same
// 500 x 516 board picture to a window of that size with XPutImage and XSync
// each pass: the most passes a window of the board's size gets without the
// server's shared memory. Both run in one process on one display, side by
// side in random interleaving; the fastest repetition of each counts, and
// the ratio of passes per second is printed (goal: 1 or more).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppProgram.h"
#include "app/LifeStep.h"
#include "gui/core/RyImage.h"
#include "gui/widgets/RyLabels.h"
#include "bench_ratio_support.h"

namespace {

// The program, opened once and run pass after pass by its benchmark. It is
// never closed: the process ends with it still open.
struct Program {
  std::unique_ptr<AppParts> parts;
  RyBoard* board = nullptr;
  PassRate rate;
  bool running = false;
};

Program& program() {
  static Program& p = *new Program;
  if (!p.board) {
    p.parts = openProgram();
    p.board = p.parts->board();
    p.running = true;
    // Until the windows are shown and painted once.
    for (int i = 0; i < 200 && p.running; ++i) p.running = runProgramPass(p.board, p.rate);
  }
  return p;
}

// The reference: its own connection and window, and the board's picture in
// an XImage of the server's 24-bit layout (the board image's own bytes).
struct Reference {
  Display* dpy = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  std::vector<char> pixels;
  int width = 0, height = 0;
};

Reference& reference() {
  static Reference r;
  if (r.dpy) return r;
  const RyImage* picture = boardImage;
  r.width = picture->width;
  r.height = picture->height;
  r.dpy = XOpenDisplay(nullptr);
  if (!r.dpy) return r;
  int screen = DefaultScreen(r.dpy);
  r.window = XCreateSimpleWindow(r.dpy, RootWindow(r.dpy, screen), 0, 0, unsigned(r.width),
                                 unsigned(r.height), 0, 0, 0);
  XSelectInput(r.dpy, r.window, ExposureMask);
  XMapWindow(r.dpy, r.window);
  XEvent ev;
  XWindowEvent(r.dpy, r.window, ExposureMask, &ev);
  r.gc = XCreateGC(r.dpy, r.window, 0, nullptr);
  r.pixels.assign(reinterpret_cast<const char*>(picture->pixels),
                  reinterpret_cast<const char*>(picture->pixels) + size_t(r.width) * r.height * 4);
  r.image = XCreateImage(r.dpy, DefaultVisual(r.dpy, screen), unsigned(DefaultDepth(r.dpy, screen)),
                         ZPixmap, 0, r.pixels.data(), unsigned(r.width), unsigned(r.height), 32,
                         r.width * 4);
  r.image->byte_order = LSBFirst;
  return r;
}

// The window measured lies on top, so the server draws all of it.
void raiseReference(bool onTop) {
  Reference& r = reference();
  if (!r.dpy) return;
  if (onTop)
    XRaiseWindow(r.dpy, r.window);
  else
    XLowerWindow(r.dpy, r.window);
  XSync(r.dpy, False);
}

void referencePass(benchmark::State& state) {
  program();
  Reference& r = reference();
  if (!r.dpy || !r.image) return state.SkipWithError("no display");
  raiseReference(true);
  for (auto _ : state) {
    XPutImage(r.dpy, r.window, r.gc, r.image, 0, 0, 0, 0, unsigned(r.width), unsigned(r.height));
    XSync(r.dpy, False);
  }
  state.SetItemsProcessed(state.iterations());
}

// The library polls the pointer every pass and walks the windows under it:
// over the board that is a round trip per window level, away from the
// program's windows one or two.
constexpr int kOnBoard[2] = {640, 512}, kAway[2] = {1270, 1010};

void movePointer(const int at[2]) {
  Reference& r = reference();
  if (!r.dpy) return;
  XWarpPointer(r.dpy, None, DefaultRootWindow(r.dpy), 0, 0, 0, 0, at[0], at[1]);
  XSync(r.dpy, False);
}

void programPass(benchmark::State& state) {
  Program& p = program();
  raiseReference(false);
  movePointer(state.range(0) ? kAway : kOnBoard);
  for (auto _ : state) {
    if (!p.running || !(p.running = runProgramPass(p.board, p.rate))) {
      state.SkipWithError("the program stopped");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}


}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_frame: no DISPLAY\n");
    return 1;
  }
  benchmark::RegisterBenchmark("xlib_put_sync", referencePass)->Unit(benchmark::kMicrosecond)->UseRealTime();
  benchmark::RegisterBenchmark("program_pass", programPass)
      ->ArgName("pointer_away")
      ->Arg(0)
      ->Arg(1)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  benchsupport::FastestRunReporter reporter;
  benchsupport::runInterleaved(argc, argv, "0.1", reporter);
  auto theirs = reporter.seconds.find("xlib_put_sync");
  if (theirs != reporter.seconds.end()) {
    std::printf("\nframe passes per second (fastest repetition of each)\n");
    std::printf("  plain XPutImage + XSync loop       %8.0f /s\n", 1 / theirs->second);
    for (const char* where : {"pointer_away:0", "pointer_away:1"}) {
      auto ours = reporter.seconds.find(std::string("program_pass/") + where);
      if (ours == reporter.seconds.end()) continue;
      std::printf("  program, pointer %s %8.0f /s  ratio %5.2f  (goal: 1 or more)\n",
                  where[13] == '0' ? "over the board:  " : "away from it:    ", 1 / ours->second,
                  theirs->second / ours->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
