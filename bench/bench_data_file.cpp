// Writing and reading the kernel data file of a 1,000,000-triangle solid (a
// closed torus of 1000 x 500 quads, each cut in two) in the text and the
// binary form. Reading is the solid's load with all its checks: records,
// freed ids, the soundness of every link, ring and fan, the store's own
// checks and the draw lists. Each row reports its throughput in MB/s of file.
// The growth rows load the file of a torus and of one ten times as long
// (100,000 and 1,000,000 triangles, then 1,000,000 and 10,000,000), in the
// text and in the binary form, side by side: small and large in turn, each
// load in a fresh process (as a program's first load, fetching its memory
// from the system), and the fastest of each size counts, in CPU time. Each
// prints how many times longer the larger load takes (goal at most 12 per
// step of ten).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kernel/solid/zm_Solid.h"
#include "bench_ratio_support.h"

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

// The CPU seconds of one load into a fresh solid in a fresh process;
// negative when the load failed.
double secondsToLoad(const std::string& path) {
  std::array<double, 1> seconds{};
  const bool ran = benchsupport::inFreshProcess<1>(
      [&]() -> std::array<double, 1> {
        zm_Solid loaded;
        const double start = benchsupport::threadSeconds();
        const bool ok = loaded.loadDataFile(path, true);
        const double took = benchsupport::threadSeconds() - start;
        return {ok ? took : -1.0};
      },
      seconds);
  return ran ? seconds[0] : -1.0;
}

void BM_LoadGrowth(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int smallAround = static_cast<int>(state.range(1));
  const std::string smallPath = filePath(mode, "_small");
  const std::string largePath = filePath(mode, "_large");
  // Written by a child, one torus after the other, so that this process
  // never holds a torus that its children would start with.
  std::array<double, 1> written{};
  const bool ran = benchsupport::inFreshProcess<1>(
      [&]() -> std::array<double, 1> {
        bool ok = makeTorus(smallAround, across)->saveDataFile(smallPath, mode);
        ok = ok && makeTorus(10 * smallAround, across)->saveDataFile(largePath, mode);
        return {ok ? 1.0 : 0.0};
      },
      written);
  double fastest[2] = {1e30, 1e30};
  bool ok = ran && written[0] == 1.0;
  // A load of millions of elements takes seconds, and one slowed by a busy
  // spell of the machine weighs as much as the whole step: three rounds at
  // the large step, five where the loads are short.
  const int rounds = smallAround >= around ? 3 : 5;
  for (auto _ : state) {
    for (int round = 0; ok && round < rounds; ++round) {
      const double small = secondsToLoad(smallPath);
      const double large = secondsToLoad(largePath);
      ok = small >= 0.0 && large >= 0.0;
      fastest[0] = std::min(fastest[0], small);
      fastest[1] = std::min(fastest[1], large);
    }
  }
  std::remove(smallPath.c_str());
  std::remove(largePath.c_str());
  if (!ok) {
    state.SkipWithError("write or read failed");
    return;
  }
  const int smallTriangles = 2 * smallAround * across;
  const double ratio = fastest[1] / fastest[0];
  state.counters["ratio"] = ratio;
  std::printf("%s load: %d triangles %.1f ms, %d triangles %.1f ms, ratio %.2f (goal at most 12), %s\n",
              mode == 0 ? "text" : "binary", smallTriangles, fastest[0] * 1e3,
              10 * smallTriangles, fastest[1] * 1e3, ratio, benchsupport::loadAverage().c_str());
  std::fflush(stdout);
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
BENCHMARK(BM_LoadGrowth)
    ->ArgNames({"binary", "around"})
    ->ArgsProduct({{0, 1}, {around / 10, around}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
