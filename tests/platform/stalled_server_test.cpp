// A server that takes the connection, answers the layer's own setup and
// then stops answering (stopped or stuck just after, while Xlib opens its
// connection and makes its first requests): the opening gives up at its
// bound, says so in one line, and the thread that opened goes on without a
// display. The server is a real one behind a proxy of the test's own that
// passes the first connection (the layer's setup) whole and holds each
// later one open once so many bytes of answers have passed on it. A process
// that exits meanwhile does not wait for the opening's bound.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/queue.h"
#include "support/cutting_proxy.h"
#include "support/test_child.h"
#include "support/virtual_display.h"
#include "support/wait.h"

using namespace testsupport;

namespace {

const char kNotOpened[] = "no display\n";

// The child: the opening a window thread makes first.
TEST(StalledServerChild, AttachesAQueue) {
  if (!goFile()) GTEST_SKIP() << "run by the tests below";
  if (!plat::attachQueue()) (void)!write(STDOUT_FILENO, kNotOpened, sizeof kNotOpened - 1);
}

// The child: a thread makes that opening, and once told (the opening waits
// inside Xlib) the process exits.
TEST(StalledServerChild, ExitsWhileAThreadOpens) {
  if (!goFile()) GTEST_SKIP() << "run by the tests below";
  std::thread([] {
    if (!plat::attachQueue()) (void)!write(STDOUT_FILENO, kNotOpened, sizeof kNotOpened - 1);
  }).detach();
  awaitGo();
}

// The child named, on the stalled server, run to its end: the display it was
// given, whether it ended by itself, its status, its output and error output.
struct ChildRun {
  std::string display;
  bool ended = false;
  int status = 0;
  std::string out, err;
};

ChildRun runOnStalledServer(const char* child, size_t cutAt, bool goOnceStalled) {
  ChildRun run;
  VirtualDisplay server("640x480x24");
  EXPECT_FALSE(server.name().empty()) << "Xvfb did not start";
  CuttingProxy proxy(server.name(), cutAt, 1, true);
  EXPECT_FALSE(proxy.name().empty()) << "no free display number";
  ChildFiles files;
  EXPECT_TRUE(files.made());
  if (server.name().empty() || proxy.name().empty() || !files.made()) return run;
  run.display = proxy.name();
  if (!goOnceStalled) files.sayGo();
  // The display Xlib half opened is left as it is: no leak check.
  pid_t pid = startTestChild(child,
                             {"DISPLAY=" + proxy.name(), files.goEntry(), "ASAN_OPTIONS=detect_leaks=0"},
                             files.out, files.err);
  EXPECT_GT(pid, 0);
  if (pid <= 0) return run;
  if (goOnceStalled) {
    EXPECT_TRUE(waitUntil([&] { return proxy.taken() >= 2; }));
    files.sayGo();
  }
  // The opening gives up after 10 s; the wait's bound (two minutes) is met
  // only by an opening that waits for ever.
  run.ended = awaitChildEnd(pid, run.status);
  run.out = readFile(files.out);
  run.err = readFile(files.err);
  return run;
}

TEST(StalledServer, AnExitMeanwhileEndsTheOpeningUnsaid) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  ChildRun run = runOnStalledServer("StalledServerChild.ExitsWhileAThreadOpens", 0, true);
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
  EXPECT_EQ(run.err, "");
}

class StalledServer : public ::testing::TestWithParam<size_t> {};

TEST_P(StalledServer, TheOpeningGivesUpWithOneLine) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  ChildRun run = runOnStalledServer("StalledServerChild.AttachesAQueue", GetParam(), false);
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
  EXPECT_NE(run.out.find(kNotOpened), std::string::npos);
  EXPECT_EQ(run.err, "quintel: the X display \"" + run.display + "\" does not answer\n");
}

// Xlib's connection held before any answer, within the setup's answer (the
// server's setup is 9,556 bytes here), just after it and within the replies
// to the first requests.
INSTANTIATE_TEST_SUITE_P(AnswersPassed, StalledServer,
                         ::testing::Values(size_t(0), size_t(100), size_t(9556), size_t(9588)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return "At" + std::to_string(info.param);
                         });

}  // namespace
