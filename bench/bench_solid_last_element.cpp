// Deleting every vertex of a solid's store one by one, each found as the
// last (lastVertex) or the first (nextVertex of null) left: the pattern of
// clearing a point set from its end. Finding the last or the first after
// many deletions must not walk the freed slots, so the cost grows with the
// number of vertices: each row for 400,000 and 2,000,000 prints its growth
// over the row for half as many (goal at most 2.2, far from 4).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>

#include "kernel/solid/zm_DataBase.h"

namespace {

enum End { last, first };

// The seconds it took to delete all n vertices, the fastest of the runs.
std::map<std::pair<int, int64_t>, double> fastest;

void BM_DeleteEveryVertexFromOneEnd(benchmark::State& state) {
  const auto end = static_cast<int>(state.range(0));
  const auto n = static_cast<int32_t>(state.range(1));
  double best = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    zm_DataBase store;
    for (int32_t i = 0; i < n; ++i) store.newVertex();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      const zm_Vertex* vertex = end == last ? store.lastVertex() : store.nextVertex(nullptr);
      if (vertex == nullptr) break;
      store.eraseVertex(vertex->getID());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (best == 0.0 || seconds < best) best = seconds;
    if (store.vertexCount() != 0) state.SkipWithError("vertices left");
  }
  fastest[{end, n}] = best;
  const auto half = fastest.find({end, n / 2});
  if (half != fastest.end()) {
    const double growth = best / half->second;
    state.counters["growth"] = growth;
    std::printf("through %s: %d vertices %.1f ms, %d vertices %.1f ms, growth %.2f (goal at most 2.2)\n",
                end == last ? "lastVertex" : "nextVertex(nullptr)", n / 2, half->second * 1e3, n,
                best * 1e3, growth);
    std::fflush(stdout);
  }
}

BENCHMARK(BM_DeleteEveryVertexFromOneEnd)
    ->ArgNames({"end", "vertices"})
    ->ArgsProduct({{last, first}, {200000, 400000, 1000000, 2000000}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
