// One Life generation of the program's 500 x 516 board, three worlds at once:
// the vector stepper against the plain cell-by-cell loop (goal: at least 30
// times faster) and against one memcpy of the board's bytes, the least any
// pass over the board costs (goal: within 3 times of it). The board is
// random, a third of the cells alive in each world, as after a few clicks.
//
// The ratios use the fastest iteration of each benchmark, which other work
// on the machine disturbs least.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/LifeStep.h"
#include "gui/core/RyImage.h"

namespace {

constexpr int boardWidth = 500;
constexpr int boardHeight = 516;
constexpr size_t boardBytes = size_t(boardWidth) * boardHeight * 4;

std::map<std::string, double>& fastestSeconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

void randomBoard(RyImage& board) {
  std::mt19937 random(1234);
  for (size_t i = 0; i < boardBytes; ++i) board.pixels[i] = random() % 3 == 0 ? 255 : 0;
}

// Times each iteration's body alone and keeps the fastest under the name.
template <typename Body>
void timeFastest(benchmark::State& state, const std::string& name, Body body) {
  double fastest = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    body();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (fastest == 0.0 || seconds < fastest) fastest = seconds;
  }
  fastestSeconds()[name] = fastest;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(boardBytes));
}

void BM_LifeStepStraightforward(benchmark::State& state) {
  RyImage board(boardWidth, boardHeight);
  randomBoard(board);
  timeFastest(state, "straightforward", [&] { lifeStepStraightforward(&board); });
  // Keeps the board alive, so the loop never runs on an empty one.
  benchmark::DoNotOptimize(board.pixels);
}
BENCHMARK(BM_LifeStepStraightforward)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

void BM_LifeStepVector(benchmark::State& state) {
  const auto instructions = static_cast<LifeInstructions>(state.range(0));
  const char* names[] = {"best", "plain", "avx2", "avx512"};
  LifeStepper stepper;
  if (!stepper.useInstructions(instructions)) {
    state.SkipWithError("this processor lacks these instructions");
    return;
  }
  state.SetLabel(names[state.range(0)]);
  RyImage board(boardWidth, boardHeight);
  randomBoard(board);
  timeFastest(state, names[state.range(0)], [&] { stepper.step(&board); });
}
BENCHMARK(BM_LifeStepVector)
    ->Arg(int(LifeInstructions::Best))
    ->Arg(int(LifeInstructions::Plain))
    ->Arg(int(LifeInstructions::Avx2))
    ->Arg(int(LifeInstructions::Avx512))
    ->MinTime(1.0)
    ->Unit(benchmark::kMicrosecond);

void BM_BoardMemcpy(benchmark::State& state) {
  RyImage board(boardWidth, boardHeight), copy(boardWidth, boardHeight);
  randomBoard(board);
  timeFastest(state, "memcpy", [&] {
    std::memcpy(copy.pixels, board.pixels, boardBytes);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_BoardMemcpy)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

void BM_LifeStepRatios(benchmark::State& state) {
  auto& seconds = fastestSeconds();
  if (!seconds.count("straightforward") || !seconds.count("best") || !seconds.count("memcpy")) {
    state.SkipWithError(
        "run BM_LifeStepStraightforward, BM_LifeStepVector and BM_BoardMemcpy first");
    return;
  }
  const double speedUp = seconds["straightforward"] / seconds["best"];
  const double overCopy = seconds["best"] / seconds["memcpy"];
  for (auto _ : state) benchmark::DoNotOptimize(speedUp);
  state.counters["speed_up"] = speedUp;
  state.counters["over_memcpy"] = overCopy;
  std::printf("life step on %d x %d: straightforward %.0f us, vector %.1f us, memcpy %.1f us\n",
              boardWidth, boardHeight, seconds["straightforward"] * 1e6, seconds["best"] * 1e6,
              seconds["memcpy"] * 1e6);
  for (const char* name : {"plain", "avx2", "avx512"})
    if (seconds.count(name)) std::printf("  %s code: %.1f us\n", name, seconds[name] * 1e6);
  std::printf("  vector is %.0fx faster than straightforward (goal >= 30x)\n", speedUp);
  std::printf("  vector takes %.2fx one memcpy of the board (goal <= 3x)\n", overCopy);
}
BENCHMARK(BM_LifeStepRatios)->Iterations(1);

}  // namespace
