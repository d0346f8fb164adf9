// Ear clipping of large loops: a circle, a star (spikes 40 deep on radius
// 100) and a ragged ring, at each step of ten from 1,000 to 1,000,000
// corners. The two sizes of a step are timed side by side, ten small loops
// and one large loop per round, and the fastest round of each counts, in
// CPU time. Diagonals stay short and are tested only against the edges near
// them, so the cost must grow about linearly: each step's printed ratio
// should be near 10 (goal at most 12), far from 100. Every run checks that
// it made n - 2 triangles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/solid/zm_DataBase.h"
#include "bench_ratio_support.h"

namespace {

enum Shape { circle, star, ragged };

// A deterministic number in [0, 1).
double random(uint64_t& state) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<double>(state >> 11) / 9007199254740992.0;
}

// Radius 100; a star's every second corner at 60; a ragged ring's corners
// at random up to an edge's length in or out, so that about every second
// corner is reflex while the polygon keeps its width at every size.
zm_Loop* addRing(zm_DataBase& store, int n, int shape) {
  zm_Loop* loop = store.newLoop();
  std::vector<zm_Half*> ring;
  uint64_t state = 12345;
  for (int k = 0; k < n; ++k) {
    const double angle = 2.0 * M_PI * k / n;
    const double r = shape == star     ? (k % 2 == 1 ? 60.0 : 100.0)
                     : shape == ragged ? 100.0 + 2.0 * M_PI * 100.0 / n * (2.0 * random(state) - 1.0)
                                       : 100.0;
    zm_Vertex* vertex = store.newVertex();
    vertex->setPos({r * std::cos(angle), r * std::sin(angle), 0});
    ring.push_back(store.newHalf());
    ring.back()->setV(vertex);
    ring.back()->setPL(loop);
  }
  for (std::size_t i = 0; i < ring.size(); ++i) {
    ring[i]->setNH(ring[(i + 1) % ring.size()]);
    ring[(i + 1) % ring.size()]->setPH(ring[i]);
  }
  loop->setOneH(ring.front());
  return loop;
}

// One tessellation of a ready ring (its normal included); the CPU seconds
// it took, or a negative number when it did not make n - 2 triangles.
double secondsToTessellate(zm_Loop* loop, int n) {
  const double start = benchsupport::threadSeconds();
  loop->invalidate();
  loop->MakeTesselateData();
  const double seconds = benchsupport::threadSeconds() - start;
  return loop->getTessIndices().size() == std::size_t(3 * (n - 2)) ? seconds : -1.0;
}

const char* shapeName(int shape) {
  return shape == star ? "star" : shape == ragged ? "ragged ring" : "circle";
}

// The rounds of a step: fewer for the larger steps, whose rounds take long.
int roundsFor(int small) { return small >= 100000 ? 8 : small >= 10000 ? 12 : 20; }

std::string withCommas(int n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

void BM_TessellationGrowth(benchmark::State& state) {
  const auto shape = static_cast<int>(state.range(0));
  const auto n = static_cast<int>(state.range(1));
  zm_DataBase store;
  zm_Loop* small = addRing(store, n, shape);
  zm_Loop* large = addRing(store, 10 * n, shape);
  double fastest[2] = {0.0, 0.0};
  bool ok = true;
  for (auto _ : state) {
    for (int round = 0; round < roundsFor(n); ++round) {
      // Ten small loops per round, so that both sizes take about as long.
      double seconds = 0.0;
      for (int repeat = 0; repeat < 10; ++repeat) {
        const double once = secondsToTessellate(small, n);
        ok = ok && once >= 0.0;
        seconds += once / 10.0;
      }
      const double once = secondsToTessellate(large, 10 * n);
      ok = ok && once >= 0.0;
      if (fastest[0] == 0.0 || seconds < fastest[0]) fastest[0] = seconds;
      if (fastest[1] == 0.0 || once < fastest[1]) fastest[1] = once;
    }
  }
  if (!ok) state.SkipWithError("wrong number of triangles");
  const double ratio = fastest[1] / fastest[0];
  state.counters["ratio"] = ratio;
  std::printf("%s: %s corners %.3f ms, %s corners %.3f ms, ratio %.2f (goal at most 12), %s\n",
              shapeName(shape), withCommas(n).c_str(), fastest[0] * 1e3,
              withCommas(10 * n).c_str(), fastest[1] * 1e3, ratio,
              benchsupport::loadAverage().c_str());
  std::fflush(stdout);
}
BENCHMARK(BM_TessellationGrowth)
    ->ArgNames({"shape", "corners"})
    ->ArgsProduct({{circle, star, ragged}, {1000, 10000, 100000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
