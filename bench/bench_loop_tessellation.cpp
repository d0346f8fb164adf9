// Ear clipping of large loops: a circle, a star and a ragged ring of 1,000
// and 10,000 corners, timed in turn in each round (the fastest round of
// each size counts, in CPU time), and once each at 100,000 and 1,000,000
// corners. Diagonals stay
// short and are tested only against the edges near them, so the cost must
// grow about linearly: the printed ratio of 10,000 to 1,000 corners should
// be near 10 (goal at most 12), far from 100. Every run checks that it made
// n - 2 triangles.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "kernel/solid/zm_DataBase.h"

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

// The CPU time of this thread: on a loaded machine it leaves out the time
// the thread waits for a core, which the wall clock would count.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One tessellation of a ready ring (its normal included); the CPU seconds
// it took, or a negative number when it did not make n - 2 triangles.
double secondsToTessellate(zm_Loop* loop, int n) {
  const double start = threadSeconds();
  loop->invalidate();
  loop->MakeTesselateData();
  const double seconds = threadSeconds() - start;
  return loop->getTessIndices().size() == std::size_t(3 * (n - 2)) ? seconds : -1.0;
}

const char* shapeName(int shape) {
  return shape == star ? "star" : shape == ragged ? "ragged ring" : "circle";
}

void BM_TessellationGrowth(benchmark::State& state) {
  const auto shape = static_cast<int>(state.range(0));
  zm_DataBase store;
  zm_Loop* small = addRing(store, 1000, shape);
  zm_Loop* large = addRing(store, 10000, shape);
  double fastest[2] = {0.0, 0.0};
  bool ok = true;
  for (auto _ : state) {
    for (int round = 0; round < 20; ++round) {
      // Ten small loops per round, so that both sizes take about as long.
      double seconds = 0.0;
      for (int repeat = 0; repeat < 10; ++repeat) {
        const double once = secondsToTessellate(small, 1000);
        ok = ok && once >= 0.0;
        seconds += once / 10.0;
      }
      const double once = secondsToTessellate(large, 10000);
      ok = ok && once >= 0.0;
      if (fastest[0] == 0.0 || seconds < fastest[0]) fastest[0] = seconds;
      if (fastest[1] == 0.0 || once < fastest[1]) fastest[1] = once;
    }
  }
  if (!ok) state.SkipWithError("wrong number of triangles");
  const double ratio = fastest[1] / fastest[0];
  state.counters["ratio"] = ratio;
  std::printf("%s: 1,000 corners %.3f ms, 10,000 corners %.3f ms, ratio %.2f (goal at most 12)\n",
              shapeName(shape), fastest[0] * 1e3, fastest[1] * 1e3, ratio);
}
BENCHMARK(BM_TessellationGrowth)
    ->ArgName("shape")
    ->Arg(circle)
    ->Arg(star)
    ->Arg(ragged)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The largest loops, to show that they are cut at all and how long it takes.
void BM_TessellateLarge(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const auto shape = static_cast<int>(state.range(1));
  zm_DataBase store;
  zm_Loop* loop = addRing(store, n, shape);
  double total = 0.0;
  for (auto _ : state) {
    const double seconds = secondsToTessellate(loop, n);
    if (seconds < 0.0) state.SkipWithError("wrong number of triangles");
    total += seconds;
  }
  std::printf("%s: %d corners %.1f ms\n", shapeName(shape), n,
              total / static_cast<double>(state.iterations()) * 1e3);
}
BENCHMARK(BM_TessellateLarge)
    ->ArgNames({"corners", "shape"})
    ->Args({100000, circle})
    ->Args({100000, star})
    ->Args({100000, ragged})
    ->Args({1000000, circle})
    ->Args({1000000, star})
    ->Args({1000000, ragged})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
