/*
 * Launches the program with its error stream sent to a temporary file, finds its windows by
 * process id through the X server, and reads its board back from the screen's pixels. start runs
 * launch, then polls findWindows, which fills frame, client and widgets, and then litCells until a
 * pixel is lit. The calls that read the board or click a widget index widgets, so they need a
 * findWindows that succeeded. Input goes through XTEST on the connection that also does the
 * queries, with a sync after it. exitStatus sets ended once it has reaped the child, and the
 * destructor then leaves the process id alone.
 */
#include "program_support.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "support/wait.h"

extern char** environ;

namespace program_test {
namespace {

constexpr int kWidgetCount = 6;
constexpr int kBoardWidget = 5;
constexpr int kVisibleBoardRows = 500;

// Gives -1 when the property is absent, empty or of another type or format. Xlib hands over format
// 32 items as C longs, whatever the size of a long, hence the cast.
long propertyLong(Display* dpy, Window xid, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  long value = -1;
  if (XGetWindowProperty(dpy, xid, XInternAtom(dpy, name, False), 0, 1, False, XA_CARDINAL, &type,
                         &format, &n, &after, &data) == Success &&
      data && n == 1 && format == 32)
    value = *reinterpret_cast<long*>(data);
  // Xlib can return a buffer even for an empty property, so it is freed whatever the checks above
  // said.
  if (data) XFree(data);
  return value;
}

// The order is the server's stacking order, bottom first; the list is empty when the query fails.
std::vector<Window> childrenOf(Display* dpy, Window xid) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  std::vector<Window> out;
  if (!XQueryTree(dpy, xid, &root, &parent, &children, &n)) return out;
  out.assign(children, children + n);
  if (children) XFree(children);
  return out;
}

bool viewable(Display* dpy, Window xid) {
  XWindowAttributes a{};
  return XGetWindowAttributes(dpy, xid, &a) && a.map_state == IsViewable;
}

}  // namespace

RunningProgram::RunningProgram() = default;

RunningProgram::~RunningProgram() {
  if (!errorFile.empty()) unlink(errorFile.c_str());
  // A reaped child's id may already belong to another process, so only a child not yet waited for
  // is killed; waitpid then leaves no zombie.
  if (pid > 0 && !ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (!dpy()) return;
  // Lets go of button 1 in case a test ended with it held: the button state lives in the server,
  // not in this object.
  XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
  server.sync();
}

bool RunningProgram::start(int slowPassMs) {
  if (!dpy() || !launch(slowPassMs)) return false;
  if (!waitFor([&] { return findWindows(); }, kComesWithinMs)) return false;
  // The window shows while its widgets are still being added: the program
  // is up once the frame loop has shown the board's first generation.
  return waitFor([&] { return !litCells().empty(); }, kComesWithinMs);
}

bool RunningProgram::launch(int slowPassMs) {
  // Clear of the window, so that no widget starts under the pointer.
  if (dpy()) pointerTo(100, 100);
  char* argv[] = {const_cast<char*>(QUINTEL_PROGRAM), nullptr};
  std::vector<std::string> env = environment;
  if (slowPassMs) env.push_back("QUINTEL_TEST_SLOW_PASS_MS=" + std::to_string(slowPassMs));
  // The compared length takes in the '=', so "HOME=/x" replaces HOME but not HOMEDIR. An entry
  // needs its '=': without one the length is 0 and every inherited variable counts as named.
  auto named = [&](const char* entry) {
    for (const std::string& e : env)
      if (std::strncmp(entry, e.c_str(), e.find('=') + 1) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!named(*e)) env.emplace_back(*e);
  // envp points into the strings of env, so env must not change from here until the spawn.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char name[] = "/tmp/quintel-stderr-XXXXXX";
  int errors = mkstemp(name);
  if (errors < 0) return false;
  errorFile = name;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, errors, 2);
  // posix_spawn returns an error number instead of setting errno. The child has its own copy of
  // the file as descriptor 2, so this process can close errors afterwards.
  int spawned = posix_spawn(&pid, QUINTEL_PROGRAM, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(errors);
  return spawned == 0;
}

std::string RunningProgram::errorOutput() const {
  std::ifstream in(errorFile);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A window manager that reparents puts each top-level window into a frame
// of its own: the program's windows are then one level further down.
std::vector<unsigned long> RunningProgram::topLevels() {
  std::vector<unsigned long> found;
  auto isOurs = [&](Window w) {
    return propertyLong(dpy(), w, "_NET_WM_PID") == long(pid) && viewable(dpy(), w);
  };
  for (Window w : childrenOf(dpy(), server.root())) {
    if (isOurs(w)) {
      found.push_back(w);
      continue;
    }
    for (Window inner : childrenOf(dpy(), w))
      if (isOurs(inner)) found.push_back(inner);
  }
  return found;
}

// The frame is the program's mapped top-level window; the client is the
// frame's child standing where the caption bar and left edge end.
bool RunningProgram::findWindows() {
  // Each poll starts from nothing, so a failed attempt leaves no old windows or doubled widgets
  // behind.
  frame = client = 0;
  widgets.clear();
  std::vector<unsigned long> tops = topLevels();
  if (tops.empty()) return false;
  frame = tops.back();
  for (Window w : childrenOf(dpy(), frame)) {
    int x, y, width, height;
    if (server.geometry(w, x, y, width, height) && x == 6 && y == 28 && viewable(dpy(), w))
      client = w;
  }
  if (!client) return false;
  for (Window w : childrenOf(dpy(), client))
    if (viewable(dpy(), w)) widgets.push_back(w);
  // Fewer widgets means that some are still being added or mapped, and start polls again.
  return widgets.size() == size_t(kWidgetCount);
}

// Reaping works once: a later call finds no such child. On a timeout ended stays false, so the
// destructor still kills the program.
int RunningProgram::exitStatus(int ms) {
  int status = 0;
  bool done = testsupport::waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms);
  if (!done) return -1;
  ended = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScreenRect RunningProgram::screenRect(unsigned long xid) {
  XWindowAttributes a{};
  XGetWindowAttributes(dpy(), xid, &a);
  int x = 0, y = 0;
  Window child = 0;
  // The attributes give a position relative to the parent, so the window's own corner is
  // translated to the root instead.
  XTranslateCoordinates(dpy(), xid, server.root(), 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

// Reads from the root window, so whatever covers the area is captured too. A failed read gives a
// capture of size 0 by 0, over which litCells finds nothing.
Capture RunningProgram::capture(const ScreenRect& area) {
  Capture c;
  XImage* img = XGetImage(dpy(), server.root(), area.x, area.y, unsigned(area.w), unsigned(area.h),
                          AllPlanes, ZPixmap);
  if (!img) return c;
  c.w = area.w;
  c.h = area.h;
  c.pixels.resize(size_t(area.w) * area.h);
  // The mask drops the bits above the colour: 0xFF000000 becomes 0, which litCells takes as black.
  for (int y = 0; y < area.h; ++y)
    for (int x = 0; x < area.w; ++x)
      c.pixels[size_t(y) * area.w + x] = uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF;
  XDestroyImage(img);
  return c;
}

Capture RunningProgram::captureBoard() {
  ScreenRect board = screenRect(widgets[kBoardWidget]);
  board.h = kVisibleBoardRows;
  return capture(board);
}

std::vector<Lit> RunningProgram::litCells() {
  Capture board = captureBoard();
  std::vector<Lit> lit;
  for (int y = 0; y < board.h; ++y)
    for (int x = 0; x < board.w; ++x)
      if (board.at(x, y)) lit.push_back({x, y, board.at(x, y)});
  return lit;
}

void RunningProgram::pointerTo(int x, int y) {
  XTestFakeMotionEvent(dpy(), -1, x, y, CurrentTime);
  server.sync();
}

void RunningProgram::button(bool down, unsigned xButton) {
  XTestFakeButtonEvent(dpy(), xButton, down, CurrentTime);
  server.sync();
}

void RunningProgram::doubleClick(unsigned xButton) {
  for (int click = 0; click < 2; ++click) {
    XTestFakeButtonEvent(dpy(), xButton, True, CurrentTime);
    XTestFakeButtonEvent(dpy(), xButton, False, CurrentTime);
  }
  server.sync();
}

void RunningProgram::key(unsigned long keysym, bool down) {
  XTestFakeKeyEvent(dpy(), XKeysymToKeycode(dpy(), keysym), down, CurrentTime);
  server.sync();
}

// x and y count from the widget's corner: 3, 4 in a widget at 200, 150 clicks 203, 154. The
// pointer moves first, so that the press lands there.
void RunningProgram::clickWidget(int widget, int x, int y, const std::vector<unsigned long>& keys) {
  ScreenRect r = screenRect(widgets[size_t(widget)]);
  pointerTo(r.x + x, r.y + y);
  for (unsigned long k : keys) key(k, true);
  button(true);
  button(false);
  for (unsigned long k : keys) key(k, false);
}

bool RunningProgram::boardTurnsBlack(int ms) {
  return waitFor([&] { return litCells().empty(); }, ms);
}

bool waitFor(const std::function<bool()>& pred, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    usleep(5000);
  }
  // Asks once more after the deadline, so a state reached during the last sleep counts, and ms 0
  // still asks once.
  return pred();
}

}  // namespace program_test
