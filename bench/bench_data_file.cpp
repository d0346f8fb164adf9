// Writing and reading the kernel data file of a 1,000,000-triangle solid (a
// closed torus of 1000 x 500 quads, each cut in two) in the text and the
// binary form. Reading is the solid's load with all its checks: records,
// freed ids, the soundness of every link, ring and fan, the store's own
// checks and the draw lists. Each row reports its throughput in MB/s of file.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kernel/solid/zm_Solid.h"

namespace {

constexpr int around = 1000;  // quads around the ring
constexpr int across = 500;   // quads around the tube

zm_Solid& torus() {
  static std::unique_ptr<zm_Solid> solid;
  if (solid) return *solid;
  std::vector<zm_Vector> positions;
  for (int i = 0; i < around; ++i) {
    const double u = 2 * M_PI * i / around;
    for (int j = 0; j < across; ++j) {
      const double v = 2 * M_PI * j / across;
      const double r = 3 + std::cos(v);
      positions.emplace_back(r * std::cos(u), r * std::sin(u), std::sin(v));
    }
  }
  auto id = [](int i, int j) { return (i % around) * across + (j % across) + 1; };
  std::vector<std::vector<int>> faces;
  faces.reserve(2 * around * across);
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < across; ++j) {
      faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  }
  solid = std::make_unique<zm_Solid>();
  if (!solid->buildFromLists(&positions, &faces, nullptr, true)) std::abort();
  return *solid;
}

std::string filePath(int mode) {
  return "/tmp/bench_data_file_" + std::to_string(getpid()) + (mode == 0 ? ".txt" : ".bin");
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
