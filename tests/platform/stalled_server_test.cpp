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
#include "support/proxied_child.h"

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

TEST(StalledServer, AnExitMeanwhileEndsTheOpeningUnsaid) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  // Told to exit once Xlib's connection (the second) is taken and held.
  ChildRun run = runBehindProxy("StalledServerChild.ExitsWhileAThreadOpens", {0, 1, true, 2});
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
  EXPECT_EQ(run.err, "");
}

// The layer's own connection stays open until Xlib's is made: a server
// whose last client goes resets (Xvfb and Xorg do, unless told not to) and
// turns away what connects meanwhile, so a program alone on its server
// could fail to open it on a busy machine.
TEST(OpeningAlone, TheServerIsNeverLeftWithoutAClientOnTheWay) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  ChildRun run = runBehindProxy("StalledServerChild.AttachesAQueue", {SIZE_MAX, 0, false, 0});
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
  EXPECT_EQ(run.out.find(kNotOpened), std::string::npos);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.takenAlone, 0) << "connections made while the server had no other";
}

class StalledServer : public ::testing::TestWithParam<size_t> {};

TEST_P(StalledServer, TheOpeningGivesUpWithOneLine) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  // The opening gives up after 10 s.
  ChildRun run = runBehindProxy("StalledServerChild.AttachesAQueue", {GetParam(), 1, true, 0});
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
