// Ear clipping of large loops: a circle and a star of 1,000 and 10,000
// corners. A diagonal is tested only against the edges near it, so the cost
// must grow about linearly (ratio near 10 for ten times the corners, far
// from 100). Each row checks that it made n - 2 triangles. The radius is 100:
// a corner counts as convex only when its cross product exceeds 1e-8, which
// the corners of a unit circle of 10,000 corners do not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include "kernel/solid/zm_DataBase.h"

namespace {

zm_Loop* addRing(zm_DataBase& store, int n, bool star) {
  zm_Loop* loop = store.newLoop();
  std::vector<zm_Half*> ring;
  for (int k = 0; k < n; ++k) {
    const double angle = 2.0 * M_PI * k / n;
    const double r = star && k % 2 == 1 ? 60.0 : 100.0;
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

std::map<std::pair<bool, int64_t>, double> secondsByCase;

// Times one tessellation of each case directly, so that the 10,000 row can
// report its ratio to the 1,000 row of the same shape.
void BM_TessellateRatio(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const bool star = state.range(1) != 0;
  zm_DataBase store;
  zm_Loop* loop = addRing(store, n, star);
  double total = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    loop->invalidate();
    loop->MakeTesselateData();
    if (loop->getTessIndices().size() != std::size_t(3 * (n - 2))) {
      state.SkipWithError("wrong number of triangles");
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - start;
  }
  const double seconds = total / static_cast<double>(state.iterations());
  secondsByCase[{star, n}] = seconds;
  state.counters["ms"] = seconds * 1e3;
  const auto anchor = secondsByCase.find({star, 1000});
  if (n != 1000 && anchor != secondsByCase.end()) {
    state.counters["ratio_to_1000"] = seconds / anchor->second;
  }
}

BENCHMARK(BM_TessellateRatio)
    ->ArgNames({"corners", "star"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
