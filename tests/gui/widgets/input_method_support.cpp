/*
 * Drives a live X input method from tests by spawning processes and turning asynchronous X state
 * into bounded waits. InputMethodServer owns the server process between start and stop, FocusedBox
 * supplies the window that receives keys, and Typist sends them through XTEST. Waits on the
 * engine's side go through comes, which steps the frame loop, while start and stop poll the
 * display alone. A test needs the server listed and the box focused before it types.
 */
#include "input_method_support.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyStageItem.h"
#include "platform/keyboard.h"
#include "platform/testing.h"

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace testsupport {

pid_t spawnProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   bool quiet) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const std::string& s : extraEnv) env.push_back(s);
  std::vector<char*> envp, argv;
  // Pointers are taken only once env is full: a later push_back could reallocate and move the
  // strings, leaving envp dangling.
  for (auto& s : env) envp.push_back(const_cast<char*>(s.c_str()));
  envp.push_back(nullptr);
  for (auto& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The redirections are carried out in the child, so this process keeps its own descriptors 1 and
  // 2.
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  // posix_spawnp searches PATH and returns an error number rather than setting errno; pid may be
  // unspecified after a failure, hence the reset to 0.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool serverListed(Display* dpy, const char* name) {
  Atom servers = XInternAtom(dpy, "XIM_SERVERS", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  // A root window without the property still gives Success but leaves data null, so both are
  // tested. The length 1024 counts 32-bit units, here one atom each.
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), servers, 0, 1024, False, XA_ATOM, &type,
                         &format, &n, &after, &data) == Success && data) {
    // Xlib hands out format 32 items as longs, even where a long has 64 bits, so they can be read
    // as Atom.
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < n && !found; ++i) {
      char* atomName = XGetAtomName(dpy, atoms[i]);
      // The match is by substring, so the caller may pass just a part of the atom's name.
      found = atomName && std::strstr(atomName, name) &&
              XGetSelectionOwner(dpy, atoms[i]) != None;
      if (atomName) XFree(atomName);
    }
    XFree(data);
  }
  return found;
}

// No window of the test programs is an override-redirect child.
bool preeditShown(Server& server, unsigned long xid) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  // XQueryTree gives direct children only; deeper windows are not looked at.
  if (!XQueryTree(server.dpy(), xid, &root, &parent, &children, &n)) return false;
  bool shown = false;
  for (unsigned i = 0; i < n && !shown; ++i) {
    XWindowAttributes a{};
    shown = XGetWindowAttributes(server.dpy(), children[i], &a) && a.override_redirect &&
            a.map_state == IsViewable;
  }
  if (children) XFree(children);
  return shown;
}

bool comes(const std::function<bool()>& state, const std::string& what) {
  bool came = waitUntil([&] {
    runFrameSteps(globalEngine);
    return state();
  }, kServerAnswersWithinMs);
  // ADD_FAILURE does not end the test, so callers have to act on the false returned.
  if (!came) ADD_FAILURE() << "never came: " << what;
  return came;
}

bool inputContextComes(const RyStageBase* stage) {
  return comes([&] { return plat::testing::hasInputContext(stage->window); },
               "a context of the server that answers");
}

std::string missingJapaneseLocale() {
  // newlocale builds a separate object, so the probe leaves the locale of the process unchanged.
  locale_t ja = newlocale(LC_CTYPE_MASK, "ja_JP.UTF-8", nullptr);
  if (!ja) return "no ja_JP.UTF-8 locale (scripts/setup.sh makes it)";
  freelocale(ja);
  return "";
}

int runInputMethodChild(const std::string& filter, const std::string& home) {
  pid_t child = spawnProgram({"/proc/self/exe", "--gtest_filter=" + filter},
                             {"QUINTEL_IME_CHILD=1", "XMODIFIERS=@im=uim", "LC_ALL=ja_JP.UTF-8",
                              "HOME=" + home},
                             false);
  // Stays -1 when the spawn fails, so that a child that never ran is not mistaken for one that
  // exited with 0.
  int status = -1;
  if (child) waitpid(child, &status, 0);
  return status;
}

bool InputMethodServer::start(std::string* why) {
  pid_ = spawnProgram({"uim-xim", "--engine=anthy"}, {}, true);
  if (!pid_) {
    *why = "uim-xim is not installed";
    return false;
  }
  bool ended = false;
  bool listed = waitUntil([&] {
    // A successful waitpid reaps the process and a repeat would return -1, so ended keeps the
    // first answer.
    ended = ended || waitpid(pid_, nullptr, WNOHANG) == pid_;
    return ended || serverListed(server.dpy(), "@server=uim");
  }, kServerComesWithinMs) && !ended;
  if (ended) {
    // Already reaped: with pid_ at 0 the destructor's stop sends no signal to a number the system
    // may have given to another process. After a mere timeout pid_ stays, and stop still ends the
    // server.
    pid_ = 0;
    *why = "uim-xim cannot run here: it ended at start";
  } else if (!listed) {
    *why = "uim-xim runs, but never listed itself among the input methods";
  }
  return listed;
}

void InputMethodServer::stop(int signal) {
  if (!pid_) return;
  kill(pid_, signal);
  // These two leave the process alive, so waitpid would block; pid_ is kept for a later stop.
  if (signal == SIGSTOP || signal == SIGCONT) return;
  waitpid(pid_, nullptr, 0);
  pid_ = 0;
  // The display frees a client's windows and selections together once it
  // sees the connection closed: the server's window is destroyed by then.
  waitUntil([&] { return !serverListed(server.dpy(), "@server=uim"); }, kServerComesWithinMs);
}

FocusedBox::~FocusedBox() {
  delete box;
  delete top;
  freeDeletedObjects();
}

bool FocusedBox::open(Server& server) {
  // Screen -1 means the one the pointer is on; (100, 60) lies 60 right of and 20 below the corner
  // passed to openTop.
  XTestFakeMotionEvent(server.dpy(), -1, 100, 60, CurrentTime);
  top = openTop(40, 40, 500, 40, true);
  box = new RyTextBox("");
  if (top->addChild(box->asStage(), true) != 1) {
    ADD_FAILURE() << "the box is no child of its window";
    return false;
  }
  box->onAttached();
  box->moveTo(10, 10);
  box->setFocus();
  // Set before the wait, because focused compares the server's answer with it.
  xid = Server::xid(box->stageRealisation());
  return comes([&] { return focused(server); }, "the keyboard focus in the box");
}

bool FocusedBox::focused(Server& server) const {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(server.dpy(), &focus, &revert);
  // Exact match only: focus on the top window or on another child does not count.
  return focus == xid;
}

namespace {

// Maps by offset from XK_a, so XK_c gives 'A' + 2, 0x43. Other keysyms than letters, Return and
// space give 0, which leaves key no state of its own to watch unless shift is set.
uint8_t virtualKeyOf(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return uint8_t('A' + (sym - XK_a));
  return sym == XK_Return ? 0x0D : sym == XK_space ? 0x20 : 0;
}

}  // namespace

bool Typist::key(KeySym sym, bool shift) {
  Display* dpy = server.dpy();
  // With shift, the Shift key is released last, so its state is the one that tells that the whole
  // sequence has been read.
  uint8_t last = shift ? uint8_t(plat::VK_SHIFT) : virtualKeyOf(sym);
  // Read before any event is sent; the low bit flips with each press and is compared below.
  uint8_t toggle = globalEngine->systemState().keyState(last) & 0x01;
  KeyCode shiftCode = XKeysymToKeycode(dpy, XK_Shift_L);
  if (shift) XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), True, CurrentTime);
  XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), False, CurrentTime);
  if (shift) XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
  server.sync();
  return comes(
      [&] {
        uint8_t state = globalEngine->systemState().keyState(last);
        // From 0x00 a press gives 0x81 and the release 0x01, which passes: the low bit differs and
        // 0x80 is clear. Testing 0x80 alone would pass before the press had arrived.
        return (state & 0x01) != toggle && !(state & 0x80);  // pressed once, and up again
      },
      std::string("the release of ") + (shift ? "Shift+" : "") + XKeysymToString(sym) +
          " (the input method answers each press before the next is read)");
}

bool Typist::type(std::initializer_list<KeySym> keys) {
  // Stops at the first key that fails, so later keys are not sent after a lost one.
  for (KeySym k : keys)
    if (!key(k)) return false;
  return true;
}

}  // namespace testsupport
