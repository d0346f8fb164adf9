// The guard of a test's child on a busy machine: the child shares its
// processor with busy loops (six, as on a machine with six busy programs a
// core), so that its work takes several times its processor time on the
// wall clock.
#include "support/hang_guard.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kBusyLoops = 6;
constexpr int kBoundS = 1;
constexpr double kForever = -1;

double processorSeconds() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

// Keeps the calling process on the one processor.
void pinTo(int processor) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(90);
}

// The first processor this process may run on.
int firstProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
  for (int i = 0; i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &set)) return i;
  return -1;
}

// Busy loops on the processor, each running once this returns; they end
// with this process.
std::vector<pid_t> startBusyLoops(int processor) {
  int running[2];
  if (pipe(running) != 0) return {};
  std::vector<pid_t> loops;
  for (int i = 0; i < kBusyLoops; ++i) {
    const pid_t loop = fork();
    if (loop == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      testsupport::limitProcessorSeconds(600);
      pinTo(processor);
      const bool told = write(running[1], "x", 1) == 1;
      for (volatile bool spin = told; spin;) {
      }
      _exit(0);
    }
    if (loop > 0) loops.push_back(loop);
  }
  close(running[1]);
  char started = 0;
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (read(running[0], &started, 1) != 1) break;
  close(running[0]);
  return loops;
}

void stopBusyLoops(const std::vector<pid_t>& loops) {
  for (pid_t loop : loops) kill(loop, SIGKILL);
  for (pid_t loop : loops) waitpid(loop, nullptr, 0);
}

enum class Guard { processorTime, wallClock };

struct Case {
  const char* name;
  Guard guard;
  double workSeconds;  // processor time the child's work takes; kForever: it spins
  bool endsByItself;
  int signal;  // what ends it otherwise
};

// How the child that works `c.workSeconds` of processor time on the
// processor, under the guard of the case, ends.
int childStatus(const Case& c, int processor) {
  const pid_t child = fork();
  if (child == 0) {
    pinTo(processor);
    if (c.guard == Guard::processorTime) {
      if (!testsupport::limitProcessorSeconds(kBoundS)) _exit(91);
    } else {
      alarm(kBoundS);
    }
    while (c.workSeconds == kForever || processorSeconds() < c.workSeconds) {
    }
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return status;
}

class SlowChild : public ::testing::TestWithParam<Case> {};

TEST_P(SlowChild, EndsAsItsGuardSays) {
  const Case& c = GetParam();
  const int processor = firstProcessor();
  ASSERT_GE(processor, 0);
  const std::vector<pid_t> loops = startBusyLoops(processor);
  ASSERT_EQ(loops.size(), std::size_t{kBusyLoops});
  const int status = childStatus(c, processor);
  stopBusyLoops(loops);
  if (c.endsByItself) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
  }
}

// Half the bound of processor time takes about three times the bound on the
// wall clock beside the busy loops: a wall-clock guard ends the working
// child, the processor-time guard lets it finish and still ends one that
// spins.
INSTANTIATE_TEST_SUITE_P(
    BesideBusyLoops, SlowChild,
    ::testing::Values(Case{"WorkingUnderProcessorTime", Guard::processorTime, 0.5, true, 0},
                      Case{"SpinningUnderProcessorTime", Guard::processorTime, kForever, false,
                           SIGXCPU},
                      Case{"WorkingUnderWallClock", Guard::wallClock, 0.5, false, SIGALRM}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
