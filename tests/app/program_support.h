#pragma once
// The real program run as a child process on the test's display, found and
// read back through the X server, and driven by the XTEST pointer and keys.
#include <gtest/gtest.h>  // before Xlib

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/x_server.h"

namespace program_test {

// A rectangle in the screen's coordinates.
struct ScreenRect {
  int x, y, w, h;
};

// A screen area's pixels as 0xRRGGBB, row by row.
struct Capture {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * w + x]; }
};

// A lit pixel of the board: its position and colour.
struct Lit {
  int x, y;
  uint32_t rgb;
};

// Polls pred for at most ms milliseconds of the clock; pred's last answer.
bool waitFor(const std::function<bool()>& pred, int ms);
// The bound of a wait for a state that is to come: a safety bound, generous
// since a loaded machine takes seconds for what an idle one does at once.
// It is on the wall clock because the states come from the program under
// test and the X server, other processes whose time this one cannot measure.
constexpr int kComesWithinMs = 30000;

class RunningProgram {
 public:
  RunningProgram();
  ~RunningProgram();  // ends the program when it still runs
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Starts the program and waits until its frame is mapped with every
  // widget; false when it is not within kComesWithinMs. With slowPassMs,
  // every pass of its frame loop is made that much longer (its test hook).
  bool start(int slowPassMs = 0);
  // Only starts the program (false when it cannot be started).
  bool launch(int slowPassMs = 0);
  // "NAME=value" entries the program's environment gets, in place of the
  // test's own of that name. Set before start.
  std::vector<std::string> environment;
  // What the program has written on its error stream so far.
  std::string errorOutput() const;
  // The exit status once the program has ended within ms milliseconds; -1
  // when it has not (or ended by a signal).
  int exitStatus(int ms);

  Display* dpy() { return server.dpy(); }
  testsupport::ServerBase server;
  pid_t processId() const { return pid; }
  unsigned long frame = 0, client = 0;
  // The client's child windows in their stacking order (the order made).
  std::vector<unsigned long> widgets;

  // Screen geometry of a window.
  ScreenRect screenRect(unsigned long xid);
  Capture capture(const ScreenRect& area);
  // The board's visible part (its first 500 rows lie in the client area).
  Capture captureBoard();
  // The lit pixels of the visible board.
  std::vector<Lit> litCells();
  // The program's mapped top-level windows.
  std::vector<unsigned long> topLevels();

  // Input goes to the server at once, with no pause after it: the program
  // must see every press and release however its passes fall.
  void pointerTo(int x, int y);
  void button(bool down, unsigned xButton = 1);
  // Two clicks sent together, so that the server stamps them within the
  // double-click time however long this process waits between requests.
  void doubleClick(unsigned xButton);
  void key(unsigned long keysym, bool down);
  // A left click at a widget's pixel, the keys given held around it.
  void clickWidget(int widget, int x, int y, const std::vector<unsigned long>& keys = {});
  // Waits until the visible board is all black. The bound only turns a
  // program that never gets there into a failure: a backlog taken a click a
  // pass at a time (two passes a click) takes far longer than it.
  bool boardTurnsBlack(int ms = kComesWithinMs);

 private:
  bool findWindows();
  pid_t pid = -1;
  bool ended = false;
  std::string errorFile;
};

}  // namespace program_test
