// A connection to the server cut at any point of the server's answers (as a
// network or a forwarded display drops, or a server fails just after taking
// the connection) ends the program the same way: the process learns of it
// whichever connection noticed, says one line and ends by itself, never by a
// signal, and a thread still painting meanwhile makes no request that could
// not be sent.
// The server is a real one behind a proxy of the test's own that cuts each
// connection once so many bytes of answers have passed on it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/queue.h"
#include "platform/surface.h"
#include "platform/time.h"
#include "platform/window.h"
#include "support/hang_guard.h"
#include "support/proxied_child.h"

using namespace testsupport;

namespace {

const char kEnded[] = "the window thread ended\n";

intptr_t plainProc(const plat::Message& msg) { return plat::defaultWindowProc(msg); }

// The child, as the library's engine runs: a window thread with a shown
// window and a loop that ends when its connection is lost or it is told to
// stop, and this thread painting into the window and asking where the
// pointer is on every pass; once the process has lost a connection it tells
// the window thread to stop, and paints on until that thread has ended.
TEST(CutConnectionChild, PaintsUntilTheWindowThreadEnds) {
  if (!goFile()) GTEST_SKIP() << "run by the tests below";
  std::atomic<plat::WindowId> window{0};
  std::atomic<bool> stop{false}, ended{false};
  std::thread windowThread([&] {
    if (plat::attachQueue()) {
      plat::registerWindowClass("CUT", plainProc, plat::Background{});
      plat::WindowSpec wanted;
      wanted.className = "CUT";
      wanted.width = wanted.height = 64;
      plat::WindowId made = plat::createWindow(wanted, nullptr);
      plat::showWindow(made, true);
      window = made;
      plat::Message msg;
      while (!stop && !plat::connectionLost()) {
        if (plat::take(msg))
          plat::dispatch(msg);
        else
          plat::waitForMessage(1);
      }
      plat::detachQueue();
    }
    ended = true;
  });
  std::vector<uint32_t> pixels(64 * 64, 0xFF336699u);
  plat::ImageView image{reinterpret_cast<const uint8_t*>(pixels.data()), 64, 64, 64 * 4};
  plat::SurfaceHandle surface;
  // Until the window thread ends: the loop spins, so a child that never
  // sees the loss reaches the bound on its processor time.
  testsupport::limitProcessorSeconds(120);
  while (!ended) {
    if (!surface && window) surface = plat::acquireSurface(window);
    if (surface) plat::blit(surface.get(), 0, 0, image, 0, 0, 64, 64);
    plat::cursorPos();
    if (plat::displayLost()) stop = true;
  }
  surface.reset();
  windowThread.join();
  if (ended) (void)!write(STDOUT_FILENO, kEnded, sizeof kEnded - 1);
}

class CutConnection : public ::testing::TestWithParam<size_t> {};

TEST_P(CutConnection, EndsTheProgramWithOneLine) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  ChildRun run = runBehindProxy("CutConnectionChild.PaintsUntilTheWindowThreadEnds", {GetParam()});
  const std::string& said = run.err;
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status << "\n" << said;
  EXPECT_NE(run.out.find(kEnded), std::string::npos);
  const std::string lost = "quintel: the connection to the X server was lost\n";
  const std::string unopened = "quintel: cannot open the X display \"" + run.display + "\"\n";
  EXPECT_TRUE(said == lost || said == unopened) << said;
}

// Cut before any answer, within the setup's answer, just after it, and in
// the middle of the running program's stream.
INSTANTIATE_TEST_SUITE_P(AnswersPassed, CutConnection,
                         ::testing::Values(size_t(0), size_t(100), size_t(2000), size_t(6000),
                                           size_t(9560), size_t(9600), size_t(9700), size_t(10000),
                                           size_t(12000), size_t(30000), size_t(100000),
                                           size_t(200000)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return "At" + std::to_string(info.param);
                         });

}  // namespace
