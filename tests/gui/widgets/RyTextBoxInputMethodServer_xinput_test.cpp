// The input-method server goes away, stops answering and comes while a text
// box has the focus: killed while composing, idle, before a focus change,
// during a commit, while a window's context is made, twice in a row, and
// started again; stopped before the program starts, while it takes up a
// server, while composing, and continued or replaced. The program lives, the
// box takes plain keys, and a server that answers again is used. Each case
// runs in a child process of its own (see input_method_support.h), which
// starts its servers itself.
#include "input_method_support.h"

#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyStageItem.h"
#include "gui/widgets/RyTextBox.h"
#include "platform/cp932.h"
#include "platform/testing.h"

using namespace testsupport;

namespace {

const char* kCaseVariable = "QUINTEL_IME_CASE";
constexpr int kCannotRun = 77;  // the child's exit status when uim-xim cannot run here

enum class Step {
  TypeA,           // a, the input method off
  Toggle,          // Shift+space: the input method on (or off again)
  ComposeKa,       // k a: かin the preedit
  Commit,          // Return
  Kill,            // SIGKILL, and the server's process and window gone
  Start,           // a new server, listed, and the box's context of it
  FocusAway,       // the focus to another client's window and back
  Stop,            // SIGSTOP: the server answers no more (continued as the case ends)
  KillNow,         // SIGKILL with nothing awaited: the program may be waiting for it
  OpenBox,         // a new box with the focus (a case without a box step opens one first)
  OpenBoxAndKill,  // a new box, the stopped server killed as its window appears
  OpenHidden,      // a window never shown: the program's window thread takes up the server
  StartAndStop,    // a new server, stopped as soon as it is listed
  Continue,        // SIGCONT to the stopped server, and the box's context of it
};

struct ServerCase {
  const char* name;
  std::vector<Step> steps;
  const char* textBeforeXyz;  // UTF-8; then x y z typed last go in plain
  const char* orBeforeXyz = nullptr;  // also right: a commit the server made as it was killed
  // Only the server's end may end the program's wait for it: the bound on
  // waiting for a server lies beyond the test's own last-resort bounds.
  bool waitsWithoutBound = false;
};

const ServerCase kCases[] = {
    {"Idle", {Step::TypeA, Step::Kill}, "a"},
    {"Composing", {Step::Toggle, Step::ComposeKa, Step::Kill}, ""},
    {"BeforeAFocusChange", {Step::TypeA, Step::Kill, Step::FocusAway}, "a"},
    {"ComesBack",
     {Step::Kill, Step::Start, Step::Toggle, Step::ComposeKa, Step::Commit, Step::Toggle}, "か"},
    {"TwiceInARow",
     {Step::Toggle, Step::ComposeKa, Step::Kill, Step::Start, Step::Toggle, Step::ComposeKa,
      Step::Kill},
     ""},
    {"Stopped", {Step::TypeA, Step::Stop}, "a"},
    {"StoppedWhileComposing", {Step::Toggle, Step::ComposeKa, Step::Stop}, ""},
    {"KilledDuringACommit", {Step::Toggle, Step::ComposeKa, Step::KillNow}, "", "か"},
    {"StoppedBeforeTheStart", {Step::Stop, Step::OpenBox}, ""},
    {"StoppedWhileTakenUp", {Step::Kill, Step::StartAndStop}, ""},
    {"KilledWhileTakenUp", {Step::Kill, Step::StartAndStop, Step::Kill}, "", nullptr, true},
    {"KilledWhileAContextIsMade", {Step::OpenHidden, Step::Stop, Step::OpenBoxAndKill}, "",
     nullptr, true},
    {"StoppedThenContinued",
     {Step::TypeA, Step::Stop, Step::TypeA, Step::Continue, Step::Toggle, Step::ComposeKa,
      Step::Commit, Step::Toggle},
     "aaか"},
    {"StoppedThenReplaced",
     {Step::TypeA, Step::Stop, Step::TypeA, Step::Kill, Step::Start, Step::Toggle,
      Step::ComposeKa, Step::Commit, Step::Toggle},
     "aaか"},
};

TEST(InputMethodServerGone, BoxTakesPlainKeysAndAServerThatComesIsUsed) {
  std::string skip = missingJapaneseLocale();
  if (!skip.empty()) GTEST_SKIP() << skip;
  if (std::system("command -v uim-xim > /dev/null") != 0)
    GTEST_SKIP() << "uim-xim is not installed (scripts/setup.sh installs uim-xim and uim-anthy)";
  for (const ServerCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string home = "/tmp/quintel-uim-" + std::to_string(getpid()) + "-" + c.name;
    mkdir(home.c_str(), 0700);
    setenv(kCaseVariable, c.name, 1);
    int status = runInputMethodChild("InputMethodServerGone.Child", home);
    unsetenv(kCaseVariable);
    std::string rm = "rm -rf " + home;
    EXPECT_EQ(std::system(rm.c_str()), 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotRun)
      GTEST_SKIP() << "uim-xim cannot run here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the program " << (WIFSIGNALED(status) ? "died of signal " : "ended with ")
        << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
  }
}

// Gives the focus to a window of another client and back to the box.
void focusAwayAndBack(Server& server, unsigned long boxXid) {
  Display* dpy = server.dpy();
  Window other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 600, 40, 50, 50, 0, 0, 0);
  XMapWindow(dpy, other);
  ASSERT_TRUE(waitUntil([&] { return server.viewable(other); }, kServerAnswersWithinMs));
  XSetInputFocus(dpy, other, RevertToParent, CurrentTime);
  server.sync();  // the program reads the focus going, then coming back
  XSetInputFocus(dpy, boxXid, RevertToParent, CurrentTime);
  XDestroyWindow(dpy, other);
  server.sync();
}

// The top-level windows on the display.
std::set<Window> windowsOn(Display* dpy) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::set<Window> all;
  if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
    all.insert(children, children + count);
  if (children) XFree(children);
  return all;
}

// Kills the server, from a thread of its own, as soon as a top-level window
// appears that was not there as it was made: the window of a box being
// opened, whose input context the program makes next or is making (the
// opening waits for the program's window thread). Its wait is a last resort.
class KillerAtNextWindow {
 public:
  explicit KillerAtNextWindow(pid_t server) : dpy(XOpenDisplay(nullptr)), before(windowsOn(dpy)) {
    thread = std::thread([this, server] {
      waitUntil([this] { return windowsOn(dpy) != before; }, kServerAnswersWithinMs);
      kill(server, SIGKILL);
    });
  }
  ~KillerAtNextWindow() {
    thread.join();
    XCloseDisplay(dpy);
  }

 private:
  Display* dpy;
  std::set<Window> before;
  std::thread thread;
};

// A stopped server is continued as the case ends, or after the last resort
// wait: a program that waited for it for good would hang the test. What the
// box takes must come while the server is still stopped.
class Continuer {
 public:
  ~Continuer() { finish(); }
  void stopped(pid_t pid) {
    finish();
    server = pid;
    done = false;
    continuedEarly = false;
    kill(pid, SIGSTOP);
    thread = std::thread([this] {
      std::unique_lock<std::mutex> lock(m);
      if (!ended.wait_for(lock, std::chrono::milliseconds(kServerAnswersWithinMs),
                          [this] { return done; })) {
        kill(server, SIGCONT);
        continuedEarly = true;
      }
    });
  }
  // Continues the server; a server about to be killed is left stopped.
  void finish(bool resume = true) {
    {
      std::lock_guard<std::mutex> lock(m);
      done = true;
    }
    ended.notify_all();
    if (thread.joinable()) thread.join();
    if (server && resume) kill(server, SIGCONT);
    server = 0;
  }
  bool continuedBeforeTheEnd() {
    std::lock_guard<std::mutex> lock(m);
    return continuedEarly;
  }

 private:
  std::mutex m;
  std::condition_variable ended;
  std::thread thread;
  pid_t server = 0;
  bool done = true;
  bool continuedEarly = false;
};

TEST(InputMethodServerGone, Child) {
  const char* name = std::getenv(kCaseVariable);
  if (!std::getenv("QUINTEL_IME_CHILD") || !name) GTEST_SKIP() << "run by the test above";
  const ServerCase* c = nullptr;
  for (const ServerCase& each : kCases)
    if (std::string(each.name) == name) c = &each;
  ASSERT_NE(c, nullptr) << name;
  if (c->waitsWithoutBound) plat::testing::setImServerWaitMs(10 * kServerComesWithinMs);
  Server server;
  InputMethodServer im(server);
  Continuer continuer;
  std::string why;
  if (!im.start(&why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(kCannotRun);
  }
  std::vector<std::unique_ptr<FocusedBox>> boxes;
  RyTextBox* box = nullptr;
  unsigned long boxXid = 0;
  auto openBox = [&] {
    boxes.push_back(std::make_unique<FocusedBox>());
    bool opened = boxes.back()->open(server);
    box = boxes.back()->box;
    boxXid = boxes.back()->xid;
    return opened;
  };
  if (std::none_of(c->steps.begin(), c->steps.end(),
                   [](Step s) { return s == Step::OpenBox || s == Step::OpenBoxAndKill; })) {
    ASSERT_TRUE(openBox());
    ASSERT_TRUE(inputContextComes(box->stageRealisation()));
  }
  std::unique_ptr<RyStageBase> hidden;
  auto focused = [&] { return boxes.back()->focused(server); };
  auto text = [&] { return box->getText().toStdString(); };
  Typist typist(server);
  for (Step step : c->steps) {
    switch (step) {
      case Step::TypeA: ASSERT_TRUE(typist.key(XK_a)); break;
      case Step::Toggle: ASSERT_TRUE(typist.key(XK_space, true)); break;
      case Step::ComposeKa:
        ASSERT_TRUE(typist.type({XK_k, XK_a}));
        ASSERT_TRUE(comes([&] { return preeditShown(server, boxXid); }, "the preedit of か"));
        break;
      case Step::Commit: ASSERT_TRUE(typist.key(XK_Return)); break;
      case Step::Kill:
        continuer.finish(false);
        im.stop(SIGKILL);
        break;
      case Step::Start:
        // The server's coming reaches the program on the connection of its
        // input method, the keys on another: keys typed before it has taken
        // the server up would go in plain.
        ASSERT_TRUE(im.start(&why)) << why;
        ASSERT_TRUE(inputContextComes(box->stageRealisation()));
        break;
      case Step::Stop: continuer.stopped(im.pid()); break;
      case Step::OpenBox: ASSERT_TRUE(openBox()); break;
      case Step::OpenHidden:
        hidden.reset(openTop(40, 120, 50, 50, false));
        ASSERT_TRUE(inputContextComes(hidden.get()));
        break;
      case Step::OpenBoxAndKill: {
        std::optional<KillerAtNextWindow> killer(im.pid());
        ASSERT_TRUE(openBox());
        killer.reset();
        continuer.finish(false);
        im.stop(SIGKILL);
        break;
      }
      case Step::StartAndStop:
        ASSERT_TRUE(im.start(&why)) << why;
        continuer.stopped(im.pid());
        break;
      case Step::Continue:
        continuer.finish();
        ASSERT_TRUE(inputContextComes(box->stageRealisation()));
        break;
      case Step::KillNow: {
        Display* dpy = server.dpy();
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_Return), True, CurrentTime);
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_Return), False, CurrentTime);
        server.sync();
        kill(im.pid(), SIGKILL);
        break;
      }
      case Step::FocusAway:
        focusAwayAndBack(server, boxXid);
        ASSERT_TRUE(comes(focused, "the keyboard focus back in the box"));
        break;
    }
  }
  ASSERT_TRUE(typist.type({XK_x, XK_y, XK_z}));
  std::string want = plat::utf8ToCp932(std::string(c->textBeforeXyz) + "xyz");
  std::string orWant = c->orBeforeXyz ? plat::utf8ToCp932(std::string(c->orBeforeXyz) + "xyz") : want;
  ASSERT_TRUE(comes([&] { return text() == want || text() == orWant; },
                    "the box's text " + plat::cp932ToUtf8(want)))
      << plat::cp932ToUtf8(text());
  EXPECT_FALSE(continuer.continuedBeforeTheEnd())
      << "the program went on only once the stopped server was continued";
  EXPECT_FALSE(locked([&] { return box->stageRealisation()->imeOpen; }))
      << "the box knows that nothing composes";
}

}  // namespace
