// Growth of a solid's element store and draw lists under the pattern that
// modelling and undo produce: create n elements of every kind, erase every
// other one, create them again, erase all, and re-create them under their old
// ids in reverse order, all through the draw cache as the operators do. The
// cost must grow linearly: the row for 1,000,000 elements reports its ratio to
// the row for 100,000 (near 10), and the bytes held per element.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <map>

#include "kernel/solid/zm_DrawCache.h"

namespace {

struct Solid : zm_DrawCache {
  Solid() { setDataBase(&store); }
  zm_DataBase store;
};

std::size_t heapInUse() { return mallinfo2().uordblks; }

void createAll(Solid& solid, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    solid.newVertex();
    solid.newHalf();
    solid.newEdge();
    solid.newLoop();
    solid.newShell();
  }
}

void eraseIds(Solid& solid, int32_t first, int32_t last, int32_t step) {
  for (int32_t id = first; id <= last; id += step) {
    solid.eraseVertex(id);
    solid.eraseHalf(id);
    solid.eraseEdge(id);
    solid.eraseLoop(id);
    solid.eraseShell(id);
  }
}

void recreateInReverse(Solid& solid, int32_t n) {
  for (int32_t id = n; id >= 1; --id) {
    solid.newVertexWithId(id);
    solid.newHalfWithId(id);
    solid.newEdgeWithId(id);
    solid.newLoopWithId(id);
    solid.newShellWithId(id);
  }
}

std::map<int64_t, double> secondsBySize;

void BM_StoreGrowth(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  double seconds = 0.0;
  double bytesPerElement = 0.0;
  for (auto _ : state) {
    const std::size_t heapBefore = heapInUse();
    const auto start = std::chrono::steady_clock::now();
    {
      Solid solid;
      createAll(solid, n);
      bytesPerElement = static_cast<double>(heapInUse() - heapBefore) / (5.0 * n);
      eraseIds(solid, 2, n, 2);
      createAll(solid, n / 2);
      eraseIds(solid, 1, n, 1);
      recreateInReverse(solid, n);
      if (solid.vertexCount() != n || solid.getLoopCache().size() != std::size_t(n)) {
        state.SkipWithError("the store lost elements");
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  seconds /= static_cast<double>(state.iterations());
  secondsBySize[n] = seconds;
  state.counters["bytes_per_element"] = bytesPerElement;
  state.counters["ms"] = seconds * 1e3;
  const auto anchor = secondsBySize.find(100000);
  if (n != 100000 && anchor != secondsBySize.end()) {
    state.counters["ratio_to_100k"] = seconds / anchor->second;
  }
}

BENCHMARK(BM_StoreGrowth)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
