// A process that exits while another of its threads is inside Xlib, waiting
// for a server that another client holds grabbed (as a starved machine or a
// slow input method keeps a thread there): the exit does not go on to the
// libraries' teardown, which frees the locks Xlib's calls use, until that
// thread has come out. A call that waits long is cut short. A child forked
// (without exec) meanwhile ends at once and leaves its parent's connection
// alone: the thread inside Xlib, and the connection, are its parent's.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/window.h"
#include "support/test_child.h"
#include "support/virtual_display.h"
#include "support/wait.h"

using namespace testsupport;

namespace {

const char kReady[] = "connected\n";
const char kCameOut[] = "the thread came out of Xlib\n";
const char kForkedChildEnded[] = "the forked child ended\n";
const char kStillWaited[] = "the thread still waited on the server\n";
const char kConnectionKept[] = "the connection was kept\n";
constexpr int kChildStatus = 7;
constexpr int kForkedChildStatus = 9;

void say(const char* line) { (void)!write(STDOUT_FILENO, line, std::strlen(line)); }

// Whether the thread sits in a system call that waits for input (Xlib waits
// for the server's answer in poll).
bool waitsInPoll(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  in >> number;
  return number == SYS_poll || number == SYS_ppoll;
}

// The child: a thread queries the pointer once (its connection opens), says
// so, and once the test holds the server queries it again, which waits for
// the server. While it waits, the process exits.
TEST(ExitWhileInXlib, Child) {
  if (!goFile()) GTEST_SKIP() << "run by the test below";
  std::atomic<pid_t> tid{0};
  std::thread([&] {
    plat::cursorPos();
    (void)!write(STDOUT_FILENO, kReady, sizeof kReady - 1);
    awaitGo();
    tid = pid_t(syscall(SYS_gettid));
    plat::cursorPos();
    (void)!write(STDOUT_FILENO, kCameOut, sizeof kCameOut - 1);
    for (;;) pause();
  }).detach();
  waitUntil([&] { return tid && waitsInPoll(tid); }, kPeerComesWithinMs);
  std::exit(kChildStatus);
}

// The child: as above, but once the thread waits on the server, the child
// forks, and its own child exits at once (through the exit handlers). The
// test lets the server go once this child says that one ended.
TEST(ExitWhileInXlib, ForkingChild) {
  if (!goFile()) GTEST_SKIP() << "run by the test below";
  std::atomic<pid_t> tid{0};
  std::atomic<bool> cameOut{false};
  std::thread([&] {
    plat::cursorPos();
    say(kReady);
    awaitGo();
    tid = pid_t(syscall(SYS_gettid));
    plat::cursorPos();
    cameOut = true;
    for (;;) pause();
  }).detach();
  waitUntil([&] { return tid && waitsInPoll(tid); }, kPeerComesWithinMs);
  pid_t forked = fork();
  if (forked == 0) std::exit(kForkedChildStatus);
  int status = 0;
  waitpid(forked, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kForkedChildStatus) say(kForkedChildEnded);
  if (!cameOut) say(kStillWaited);  // the server is still held: only a cut lets it out
  waitUntil([&] { return bool(cameOut); }, kPeerComesWithinMs);
  if (cameOut && !plat::displayLost()) say(kConnectionKept);
  std::exit(kChildStatus);
}

// A server of the test's own, held by the test (grabbed) once the child
// named has said its thread is connected and the child let go on. The
// waiting thread keeps what it has: no leak check.
class HeldServerChild : public ::testing::Test {
 protected:
  void start(const char* child) {
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    dpy = XOpenDisplay(server.name().c_str());
    ASSERT_NE(dpy, nullptr);
    ASSERT_TRUE(files.made());
    pid = startTestChild(child,
                         {"DISPLAY=" + server.name(), files.goEntry(), "ASAN_OPTIONS=detect_leaks=0"},
                         files.out);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waitUntil([&] { return said(kReady); }, kPeerComesWithinMs));
    XGrabServer(dpy);
    XSync(dpy, False);
    files.sayGo();
  }
  void TearDown() override {
    if (dpy) XCloseDisplay(dpy);
  }
  bool said(const char* line) { return readFile(files.out).find(line) != std::string::npos; }

  VirtualDisplay server;
  Display* dpy = nullptr;
  ChildFiles files;
  pid_t pid = -1;
};

TEST_F(HeldServerChild, TheExitWaitsForAThreadWaitingOnTheServerToComeOut) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  ASSERT_NO_FATAL_FAILURE(start("ExitWhileInXlib.Child"));
  int status = 0;
  bool ended = awaitChildEnd(pid, status);
  XUngrabServer(dpy);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kChildStatus) << "status " << status;
  EXPECT_TRUE(said(kCameOut)) << readFile(files.out);
}

TEST_F(HeldServerChild, AForkedChildEndsAtOnceAndLeavesTheConnectionAlone) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  ASSERT_NO_FATAL_FAILURE(start("ExitWhileInXlib.ForkingChild"));
  bool forkedChildEnded = waitUntil([&] { return said(kForkedChildEnded); }, kPeerComesWithinMs);
  XUngrabServer(dpy);
  XSync(dpy, False);
  int status = 0;
  bool ended = awaitChildEnd(pid, status);
  std::string text = readFile(files.out);
  EXPECT_TRUE(forkedChildEnded) << text;
  EXPECT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kChildStatus) << "status " << status;
  EXPECT_NE(text.find(kStillWaited), std::string::npos) << text;
  EXPECT_NE(text.find(kConnectionKept), std::string::npos) << text;
}

}  // namespace
