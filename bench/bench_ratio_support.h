#pragma once
// What the benchmarks that print a ratio to a reference share: a reporter
// that keeps the fastest time per iteration of each benchmark, a runner that
// by default takes many short repetitions in random interleaving, and the
// torus the reader benchmarks write as their model file.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// The size of a file the benchmark wrote.
inline long fileBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size;
}

// Fastest time per iteration of each benchmark (named "function/args") over
// the repetitions: other processes on the machine only ever slow a run down.
class FastestRunReporter : public benchmark::ConsoleReporter {
 public:
  FastestRunReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || run.error_occurred) continue;
      double perIteration = run.real_accumulated_time / double(run.iterations);
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      auto it = seconds.find(name);
      if (it == seconds.end() || perIteration < it->second) seconds[name] = perIteration;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

// Runs the registered benchmarks into `reporter`. Unless the command line
// names its own repetitions: 20 short ones (each at least `minTime` seconds)
// of every benchmark, in random interleaving, so that a busy spell of the
// machine slows both sides of a ratio alike.
inline void runInterleaved(int argc, char** argv, const char* minTime,
                           FastestRunReporter& reporter) {
  std::vector<std::string> words(argv, argv + argc);
  bool repetitionsGiven = false;
  for (const std::string& w : words) repetitionsGiven |= w.rfind("--benchmark_repetitions", 0) == 0;
  if (!repetitionsGiven) {
    words.insert(words.begin() + 1, {"--benchmark_repetitions=20",
                                     std::string("--benchmark_min_time=") + minTime,
                                     "--benchmark_enable_random_interleaving=true"});
  }
  std::vector<char*> args;
  for (std::string& w : words) args.push_back(w.data());
  int count = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks(&reporter);
}

// The machine's load averages over 1, 5 and 15 minutes as "load a b c",
// printed beside every ratio: the machine is shared, and a ratio taken under
// a heavy load says less.
inline std::string loadAverage() {
  std::string text = "load ?";
  if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
    double one = 0.0, five = 0.0, fifteen = 0.0;
    if (std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen) == 3) {
      char line[64];
      std::snprintf(line, sizeof line, "load %.2f %.2f %.2f", one, five, fifteen);
      text = line;
    }
    std::fclose(file);
  }
  return text;
}

// The CPU time of the calling thread: on a loaded machine it leaves out the
// time the thread waits for a core, which the wall clock would count.
inline double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Runs measure() in a child process of its own (fork) and hands back the
// numbers it returned, or none when the child failed. The child starts on
// a heap that no earlier measurement has warmed or left memory in, so each
// pays for fetching its memory from the system as a program's first load
// or build does, and its peak memory is its own. What the parent made
// before (input lists, files) the child reads without copying.
template <std::size_t N>
bool inFreshProcess(const std::function<std::array<double, N>()>& measure,
                    std::array<double, N>& result) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  std::fflush(nullptr);
  malloc_trim(0);  // glibc: what the parent freed goes back, not to the child
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return false;
  }
  if (child == 0) {
    close(channel[0]);
    const std::array<double, N> values = measure();
    const bool written = write(channel[1], values.data(), sizeof values) == ssize_t(sizeof values);
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  std::size_t got = 0;
  char* bytes = reinterpret_cast<char*>(result.data());
  for (ssize_t n; got < sizeof result && (n = read(channel[0], bytes + got, sizeof result - got)) > 0;) {
    got += std::size_t(n);
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got == sizeof result && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A point of a torus of radii 3 and 1 cut into `rings` x `segments` quads;
// ring and segment wrap around.
inline void torusPoint(int rings, int segments, int ring, int segment, double xyz[3]) {
  const double u = 2.0 * M_PI * (ring % rings) / rings;
  const double v = 2.0 * M_PI * (segment % segments) / segments;
  const double r = 3.0 + std::cos(v);
  xyz[0] = r * std::cos(u);
  xyz[1] = r * std::sin(u);
  xyz[2] = std::sin(v);
}

// Calls write(a, b, c) for the two triangles of every quad of that torus.
template <typename Write>
void eachTorusTriangle(int rings, int segments, Write write) {
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      double a[3], b[3], c[3], d[3];
      torusPoint(rings, segments, i, j, a);
      torusPoint(rings, segments, i + 1, j, b);
      torusPoint(rings, segments, i + 1, j + 1, c);
      torusPoint(rings, segments, i, j + 1, d);
      write(a, b, c);
      write(a, c, d);
    }
  }
}

}  // namespace benchsupport
