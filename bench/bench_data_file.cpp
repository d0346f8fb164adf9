// Writing and reading the kernel data file of a 1,000,000-triangle solid (a
// closed torus of 1000 x 500 quads, each cut in two) in the text and the
// binary form. Reading is the solid's load with all its checks: records,
// freed ids, the soundness of every link, ring and fan, the store's own
// checks and the draw lists. Each row reports its throughput in MB/s of file.
// The growth row loads the binary file of a torus a tenth as long (100,000
// triangles) and this one in turn, and reports how many times longer the
// larger load takes (best of several each, in wall and in CPU time; the
// goal is 11 or less).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "kernel/solid/zm_Solid.h"

namespace {

constexpr int around = 1000;  // quads around the ring
constexpr int across = 500;   // quads around the tube

std::unique_ptr<zm_Solid> makeTorus(int around, int across) {
  std::vector<zm_Vector> positions;
  for (int i = 0; i < around; ++i) {
    const double u = 2 * M_PI * i / around;
    for (int j = 0; j < across; ++j) {
      const double v = 2 * M_PI * j / across;
      const double r = 3 + std::cos(v);
      positions.emplace_back(r * std::cos(u), r * std::sin(u), std::sin(v));
    }
  }
  auto id = [around, across](int i, int j) { return (i % around) * across + (j % across) + 1; };
  std::vector<std::vector<int>> faces;
  faces.reserve(2 * around * across);
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < across; ++j) {
      faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  }
  auto solid = std::make_unique<zm_Solid>();
  if (!solid->buildFromLists(&positions, &faces, nullptr, true)) std::abort();
  return solid;
}

zm_Solid& torus() {
  static std::unique_ptr<zm_Solid> solid = makeTorus(around, across);
  return *solid;
}

std::string filePath(int mode, const char* tag = "") {
  return "/tmp/bench_data_file_" + std::to_string(getpid()) + tag + (mode == 0 ? ".txt" : ".bin");
}

int64_t fileSize(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_size) : 0;
}

void report(benchmark::State& state, int64_t bytes) {
  state.SetBytesProcessed(bytes * static_cast<int64_t>(state.iterations()));
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) * state.iterations() / 1e6,
                                              benchmark::Counter::kIsRate);
  state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Write(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  zm_Solid& solid = torus();
  const std::string path = filePath(mode);
  for (auto _ : state) {
    if (!solid.saveDataFile(path, mode)) state.SkipWithError("write failed");
  }
  report(state, fileSize(path));
}

void BM_Read(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  zm_Solid& solid = torus();
  const std::string path = filePath(mode);
  if (!solid.saveDataFile(path, mode)) state.SkipWithError("write failed");
  zm_Solid loaded;
  for (auto _ : state) {
    if (!loaded.loadDataFile(path, true)) state.SkipWithError("read failed");
  }
  // Text keeps six digits of each position, so only binary loads compare
  // equal; a text load must still give every element back.
  const bool same = mode == 1 ? loaded.compare(solid)
                              : loaded.vertexCount() == solid.vertexCount() &&
                                    loaded.halfCount() == solid.halfCount() &&
                                    loaded.edgeCount() == solid.edgeCount() &&
                                    loaded.loopCount() == solid.loopCount();
  if (!same) state.SkipWithError("the loaded solid differs");
  report(state, fileSize(path));
  std::remove(path.c_str());
}

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The load's wall and CPU time; the load runs on one thread, so its CPU time
// is its work without the waits that other programs on the machine cause.
struct LoadTime {
  double wall = 1e30;
  double cpu = 1e30;
};

void timeLoad(zm_Solid& into, const std::string& path, LoadTime& best, benchmark::State& state) {
  const double cpu = processSeconds();
  const auto start = std::chrono::steady_clock::now();
  if (!into.loadDataFile(path, true)) state.SkipWithError("read failed");
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  best.wall = std::min(best.wall, wall);
  best.cpu = std::min(best.cpu, processSeconds() - cpu);
}

void BM_ReadGrowth(benchmark::State& state) {
  const std::string smallPath = filePath(1, "_tenth");
  const std::string largePath = filePath(1);
  if (!makeTorus(around / 10, across)->saveDataFile(smallPath, 1) ||
      !torus().saveDataFile(largePath, 1)) {
    state.SkipWithError("write failed");
  }
  zm_Solid loaded;
  LoadTime small;
  LoadTime large;
  for (auto _ : state) {
    timeLoad(loaded, smallPath, small, state);
    timeLoad(loaded, largePath, large, state);
  }
  state.counters["tenth_ms"] = small.wall * 1e3;
  state.counters["ms"] = large.wall * 1e3;
  state.counters["tenth_cpu_ms"] = small.cpu * 1e3;
  state.counters["cpu_ms"] = large.cpu * 1e3;
  state.counters["growth_per_10x"] = large.wall / small.wall;
  state.counters["cpu_growth_per_10x"] = large.cpu / small.cpu;
  std::remove(smallPath.c_str());
  std::remove(largePath.c_str());
}

}  // namespace

BENCHMARK(BM_Write)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("binary")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_Read)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("binary")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_ReadGrowth)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
