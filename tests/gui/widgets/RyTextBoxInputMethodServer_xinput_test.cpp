// The input-method server goes away and comes while a text box has the
// focus: killed while composing, idle, before a focus change, twice in a
// row, and started again. The program lives, the box takes plain keys at
// once, and a server that comes is used. Each case runs in a child process
// of its own (see input_method_support.h), which starts its servers itself.
#include "input_method_support.h"

#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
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
  TypeA,       // a, the input method off
  Toggle,      // Shift+space: the input method on (or off again)
  ComposeKa,   // k a: かin the preedit
  Commit,      // Return
  Kill,        // SIGKILL, and the server's process and window gone
  Start,       // a new server, listed
  FocusAway,   // the focus to another client's window and back
  Stop,        // SIGSTOP: the server answers no more (continued as the case ends)
  KillNow,     // SIGKILL with nothing awaited: the program may be waiting for it
};

struct ServerCase {
  const char* name;
  std::vector<Step> steps;
  const char* textBeforeXyz;  // UTF-8; then x y z typed last go in plain
  const char* orBeforeXyz = nullptr;  // also right: a commit the server made as it was killed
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
  void finish() {
    {
      std::lock_guard<std::mutex> lock(m);
      done = true;
    }
    ended.notify_all();
    if (thread.joinable()) thread.join();
    if (server) kill(server, SIGCONT);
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
  Server server;
  InputMethodServer im(server);
  Continuer continuer;
  std::string why;
  if (!im.start(&why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(kCannotRun);
  }
  FocusedBox focusedBox;
  ASSERT_TRUE(focusedBox.open(server));
  RyTextBox* box = focusedBox.box;
  unsigned long boxXid = focusedBox.xid;
  auto focused = [&] { return focusedBox.focused(server); };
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
      case Step::Kill: im.stop(SIGKILL); break;
      case Step::Start:
        // The server's coming reaches the program on the connection of its
        // input method, the keys on another: keys typed before it has taken
        // the server up would go in plain.
        ASSERT_TRUE(im.start(&why)) << why;
        ASSERT_TRUE(comes(
            [&] { return plat::testing::hasInputContext(box->stageRealisation()->window); },
            "a context of the server that came"));
        break;
      case Step::Stop: continuer.stopped(im.pid()); break;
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
