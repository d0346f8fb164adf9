// What a top-level window tells the window manager: class, title, protocols,
// process id, owner, that the library draws its own frame, and the sizes and
// actions the frame allows.
#include <unistd.h>

#include <climits>
#include <cstring>

#include <X11/Xatom.h>
#include "platform/cp932.h"
#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

std::string programName() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "quintel";
  std::string path(buf, size_t(n));
  return path.substr(path.rfind('/') + 1);
}

void setTitle(Display* dpy, Window xid, const std::string& titleCp932) {
  std::string utf8 = cp932ToUtf8(titleCp932);
  const Atoms& a = atoms();
  XChangeProperty(dpy, xid, a.netWmName, a.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
  // WM_NAME in the ICCCM's own encodings (STRING, or COMPOUND_TEXT beyond Latin-1).
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty prop{};
  if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &prop) >= Success) {
    XSetWMName(dpy, xid, &prop);
    XFree(prop.value);
  }
}

void setClassAndMachine(Display* dpy, Window xid) {
  std::string name = programName();
  XClassHint hint{const_cast<char*>(name.c_str()), const_cast<char*>("Quintel")};
  XSetClassHint(dpy, xid, &hint);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  char* hosts[] = {host};
  XTextProperty machine{};
  if (XStringListToTextProperty(hosts, 1, &machine)) {
    XSetWMClientMachine(dpy, xid, &machine);
    XFree(machine.value);
  }
}

void setPidAndProtocols(Display* dpy, Window xid) {
  const Atoms& a = atoms();
  long pid = long(getpid());
  XChangeProperty(dpy, xid, a.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  Atom protocols[] = {a.wmDeleteWindow};
  XSetWMProtocols(dpy, xid, protocols, 1);
}

// Motif hints: flags = decorations given, decorations = none.
void setNoDecorations(Display* dpy, Window xid) {
  long hints[5] = {2, 0, 0, 0, 0};
  Atom type = atoms().motifWmHints;
  XChangeProperty(dpy, xid, type, type, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
}

// The window is placed where the program asked: a manager that places new
// windows itself keeps the position given by the user or program.
void setPositionHint(Display* dpy, Window xid, int x, int y, int width, int height) {
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = USPosition | PPosition | PSize;
  hints->x = x;
  hints->y = y;
  hints->width = width;
  hints->height = height;
  XSetWMNormalHints(dpy, xid, hints);
  XFree(hints);
}

void setInputHint(Display* dpy, Window xid) {
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(dpy, xid, hints);
  XFree(hints);
}

// Set before the window is first mapped, the state the window manager takes
// over: a modal dialog of its owner, kept above it.
void setModalState(Display* dpy, Window xid) {
  const Atoms& a = atoms();
  Atom modal = a.netWmStateModal;
  XChangeProperty(dpy, xid, a.netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&modal), 1);
}

// The Motif hints' flags and functions.
constexpr long kMotifFunctions = 1, kMotifDecorations = 2;
constexpr long kMotifResize = 2, kMotifMove = 4, kMotifMinimize = 8, kMotifMaximize = 16,
               kMotifClose = 32;

}  // namespace

// The position hints set at creation stay; the decorations stay none.
void setWindowManagerLimits(Display* dpy, Window xid, const SizeLimits& limits) {
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  if (!XGetWMNormalHints(dpy, xid, hints, &supplied)) hints->flags = 0;
  hints->flags |= PMinSize;
  hints->min_width = limits.minWidth;
  hints->min_height = limits.minHeight;
  bool bounded = limits.maxWidth > 0 && limits.maxHeight > 0;
  hints->flags = bounded ? hints->flags | PMaxSize : hints->flags & ~PMaxSize;
  hints->max_width = limits.maxWidth;
  hints->max_height = limits.maxHeight;
  XSetWMNormalHints(dpy, xid, hints);
  XFree(hints);

  bool fixed = bounded && limits.maxWidth == limits.minWidth && limits.maxHeight == limits.minHeight;
  long functions = kMotifMove | kMotifMinimize | kMotifClose;
  if (!fixed) functions |= kMotifResize;
  if (!fixed && limits.maximizable) functions |= kMotifMaximize;
  long motif[5] = {kMotifFunctions | kMotifDecorations, functions, 0, 0, 0};
  Atom type = atoms().motifWmHints;
  XChangeProperty(dpy, xid, type, type, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
}

void setTopLevelProperties(Display* dpy, Window xid, const WindowSpec& request, Window ownerXid) {
  setTitle(dpy, xid, request.title);
  setPositionHint(dpy, xid, request.x, request.y, request.width, request.height);
  setClassAndMachine(dpy, xid);
  setPidAndProtocols(dpy, xid);
  setNoDecorations(dpy, xid);
  setInputHint(dpy, xid);
  if (!ownerXid) return;
  XSetTransientForHint(dpy, xid, ownerXid);
  if (request.modal) setModalState(dpy, xid);
}

}  // namespace plat::x11
