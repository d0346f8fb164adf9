// Growth of the model tree: N models are created, each is hung under an
// earlier one, hung again under another earlier one keeping its world
// placement, and all are deleted, parents before their children. The scene
// has the same shape at both sizes: every model goes under one of the first
// 1,000 (groups of groups), so parent chains stay equally short and the
// cost per model should stay flat: 100,000 models about 10 times as long as
// 10,000. A walk over all nodes per lookup would make it 100 times.
//
// A second cycle builds one deep chain instead: each model hung under the
// one made before it, keeping its world placement, every world position
// read, the top of the chain moved and the bottom's position read again.
// With the world matrices kept and no cycle check for a model without
// children, 10,000 models take about 10 times as long as 1,000; walking to
// the top of the chain per move would make it 100 times.
//
// The ratios use the fastest cycle of each size, which other work on the
// machine disturbs least.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "kernel/core/zm_Model.h"

namespace {

// Seconds of the fastest full cycle, by model count, for the ratio at the end.
std::map<int64_t, double>& cycleSeconds() {
  static std::map<int64_t, double> seconds;
  return seconds;
}


// A small deterministic generator, so both sizes build trees of one shape.
class Lcg {
 public:
  std::size_t below(std::size_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>((state >> 33) % n);
  }

 private:
  uint64_t state = 12345;
};

constexpr std::size_t groupCount = 1000;

std::vector<std::unique_ptr<zm_Model>> placedModels(std::size_t count);

void runCycle(std::size_t count) {
  std::vector<std::unique_ptr<zm_Model>> models = placedModels(count);
  Lcg random;
  // A parent always comes earlier than its child, so no move is refused.
  auto parentOf = [&](std::size_t i) { return models[random.below(std::min(i, groupCount))].get(); };
  for (std::size_t i = 1; i < count; ++i) models[i]->setParent(parentOf(i), false);
  for (std::size_t i = 1; i < count; ++i) models[i]->setParent(parentOf(i), true);
  models.clear();
}

std::vector<std::unique_ptr<zm_Model>> placedModels(std::size_t count) {
  std::vector<std::unique_ptr<zm_Model>> models;
  models.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    models.push_back(std::make_unique<zm_Model>());
    models.back()->glMoveTo(double(i % 17), double(i % 5), -double(i % 11));
    models.back()->glAngle(zm_Angle(0.001 * double(i % 100), 0.0, 0.0));
  }
  return models;
}

// False when a move was refused.
bool runChain(std::size_t count) {
  std::vector<std::unique_ptr<zm_Model>> models = placedModels(count);
  bool moved = true;
  for (std::size_t i = 1; i < count; ++i) moved = models[i]->setParent(models[i - 1].get(), true) && moved;
  double sum = 0.0;
  for (const auto& model : models) sum += model->getWorldPosition().x;
  models.front()->glTranslate(1.0, 0.0, 0.0);
  sum += models.back()->getWorldPosition().x;
  benchmark::DoNotOptimize(sum);
  models.clear();
  return moved;
}

double secondsOf(bool (*run)(std::size_t), std::size_t count, bool& ok) {
  auto start = std::chrono::steady_clock::now();
  ok = run(count) && ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both sizes timed in turn in each round, so that load on the machine falls
// on both alike; the fastest round of each size counts. An untimed run of
// the same size first gives both a heap of the size they need, as a program
// that keeps building trees has: else the larger size alone pays for the
// pages the allocator handed back in between.
void BM_ModelChainGrowthRatio(benchmark::State& state) {
  double fastest[2] = {0.0, 0.0};
  const std::size_t counts[2] = {1000, 10000};
  bool ok = true;
  for (auto _ : state) {
    for (int round = 0; round < 20; ++round) {
      for (int size = 0; size < 2; ++size) {
        // Ten small chains per round, so that both sizes take about as long.
        secondsOf(runChain, counts[size], ok);
        double seconds = 0.0;
        for (int repeat = 0; repeat < (size == 0 ? 10 : 1); ++repeat)
          seconds += secondsOf(runChain, counts[size], ok);
        seconds /= size == 0 ? 10.0 : 1.0;
        if (fastest[size] == 0.0 || seconds < fastest[size]) fastest[size] = seconds;
      }
    }
  }
  if (!ok) state.SkipWithError("a move under the previous model was refused");
  const double ratio = fastest[1] / fastest[0];
  state.counters["ratio"] = ratio;
  std::printf("model chain: 1,000 models %.2f ms, 10,000 models %.2f ms, ratio %.2f "
              "(goal at most 12; quadratic 100)\n",
              fastest[0] * 1e3, fastest[1] * 1e3, ratio);
}
BENCHMARK(BM_ModelChainGrowthRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ModelTreeGrowth(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  double fastest = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    runCycle(count);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (fastest == 0.0 || seconds < fastest) fastest = seconds;
  }
  cycleSeconds()[state.range(0)] = fastest;
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ModelTreeGrowth)->Arg(10000)->Arg(100000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// Reports the ratio of the two sizes' times: near 10 for linear growth.
void BM_ModelTreeGrowthRatio(benchmark::State& state) {
  auto& seconds = cycleSeconds();
  if (!seconds.count(10000) || !seconds.count(100000)) {
    state.SkipWithError("run both sizes of BM_ModelTreeGrowth first");
    return;
  }
  double ratio = seconds[100000] / seconds[10000];
  for (auto _ : state) benchmark::DoNotOptimize(ratio);
  state.counters["ratio"] = ratio;
  std::printf("model tree: 10,000 models %.1f ms, 100,000 models %.1f ms, ratio %.2f "
              "(linear 10, quadratic 100)\n",
              seconds[10000] * 1e3, seconds[100000] * 1e3, ratio);
}
BENCHMARK(BM_ModelTreeGrowthRatio)->Iterations(1);

}  // namespace
