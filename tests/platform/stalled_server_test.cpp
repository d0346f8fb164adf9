// A server that takes the connection, answers the layer's own setup and
// then stops answering (stopped or stuck just after, while Xlib opens its
// connection and makes its first requests): the opening gives up at its
// bound, says so in one line, and the thread that opened goes on without a
// display. The server is a real one behind a proxy of the test's own that
// passes the first connection (the layer's setup) whole and holds each
// later one open once so many bytes of answers have passed on it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/queue.h"
#include "support/cutting_proxy.h"
#include "support/test_child.h"
#include "support/virtual_display.h"

using namespace testsupport;

namespace {

const char kNotOpened[] = "no display\n";

// The child: the opening a window thread makes first.
TEST(StalledServerChild, AttachesAQueue) {
  if (!goFile()) GTEST_SKIP() << "run by the tests below";
  if (!plat::attachQueue()) (void)!write(STDOUT_FILENO, kNotOpened, sizeof kNotOpened - 1);
}

class StalledServer : public ::testing::TestWithParam<size_t> {};

TEST_P(StalledServer, TheOpeningGivesUpWithOneLine) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  VirtualDisplay server("640x480x24");
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  CuttingProxy proxy(server.name(), GetParam(), 1, true);
  ASSERT_FALSE(proxy.name().empty()) << "no free display number";
  ChildFiles files;
  ASSERT_TRUE(files.made());
  files.sayGo();
  // The display Xlib half opened is left as it is: no leak check.
  pid_t pid = startTestChild("StalledServerChild.AttachesAQueue",
                             {"DISPLAY=" + proxy.name(), files.goEntry(), "ASAN_OPTIONS=detect_leaks=0"},
                             files.out, files.err);
  ASSERT_GT(pid, 0);
  int status = 0;
  // The opening gives up after 10 s; the wait's bound (two minutes) is met
  // only by an opening that waits for ever.
  bool endedByItself = awaitChildEnd(pid, status);
  EXPECT_TRUE(endedByItself);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_NE(readFile(files.out).find(kNotOpened), std::string::npos);
  EXPECT_EQ(readFile(files.err), "quintel: the X display \"" + proxy.name() + "\" does not answer\n");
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
