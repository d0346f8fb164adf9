// A process whose server goes says so in one line, also when a thread opens
// a connection only after that (a window thread that starts late): a lost
// connection and a display that cannot be opened are one trouble with the
// server, not two.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/queue.h"
#include "platform/window.h"
#include "support/test_child.h"
#include "support/virtual_display.h"
#include "support/wait.h"

using namespace testsupport;

namespace {

const char kConnected[] = "connected\n";

// A thread that opens a connection of its own, as a window thread does.
void openOnAnotherThread() {
  std::thread([] {
    if (plat::attachQueue()) plat::detachQueue();
  }).join();
}

// In a child: the process's shared connection opens, the child says so and
// waits until the test has ended the server.
void connectAndAwaitTheServersEnd() {
  plat::cursorPos();
  (void)!write(STDOUT_FILENO, kConnected, sizeof kConnected - 1);
  awaitGo();
}

// The children: once the server has gone, one notices the loss first (its
// shared connection asked again) and then opens another connection, the
// other the other way round.
TEST(ServerGoneChild, LossFirst) {
  if (!goFile()) GTEST_SKIP() << "run by the tests below";
  connectAndAwaitTheServersEnd();
  plat::cursorPos();
  openOnAnotherThread();
}

TEST(ServerGoneChild, OpenFirst) {
  if (!goFile()) GTEST_SKIP() << "run by the tests below";
  connectAndAwaitTheServersEnd();
  openOnAnotherThread();
  plat::cursorPos();
}

struct Order {
  const char* child;
  const char* line;  // the one line said; %s: the display's name
};

void PrintTo(const Order& order, std::ostream* out) { *out << order.child; }

class ServerGone : public ::testing::TestWithParam<Order> {};

TEST_P(ServerGone, TheProcessSaysOneLine) {
  if (goFile()) GTEST_SKIP() << "the children run the other tests";
  VirtualDisplay server("640x480x24");
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  ChildFiles files;
  ASSERT_TRUE(files.made());
  pid_t pid = startTestChild(std::string("ServerGoneChild.") + GetParam().child,
                             {"DISPLAY=" + server.name(), files.goEntry()}, files.out, files.err);
  ASSERT_GT(pid, 0);

  bool connected = waitUntil([&] { return readFile(files.out).find(kConnected) != std::string::npos; });
  server.stop();
  files.sayGo();
  int status = 0;
  bool ended = awaitChildEnd(pid, status);
  std::string line = GetParam().line;
  if (size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, server.name());
  EXPECT_TRUE(connected);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(readFile(files.err), line);
}

INSTANTIATE_TEST_SUITE_P(
    Order, ServerGone,
    ::testing::Values(Order{"LossFirst", "quintel: the connection to the X server was lost\n"},
                      Order{"OpenFirst", "quintel: cannot open the X display \"%s\"\n"}),
    [](const ::testing::TestParamInfo<Order>& info) { return std::string(info.param.child); });

}  // namespace
