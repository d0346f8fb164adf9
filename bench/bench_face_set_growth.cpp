// Growth of an index face set: a grid of N triangles is built from lists
// (which stores it, makes its edge list and every face and vertex normal),
// then its vertex-face adjacency is made. Every step is one pass over the
// faces or vertices, so 1,000,000 triangles take about 10 times as long as
// 100,000 (a quadratic step would make it 100 times).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

constexpr int gridWidth = 500;  // quads per row

// Seconds per full build, by triangle count, for the ratio at the end.
std::map<int64_t, double>& buildSeconds() {
  static std::map<int64_t, double> seconds;
  return seconds;
}

struct GridLists {
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> faces;  // numbered from 1
};

// A gently rippled grid, so that the normals differ from face to face.
GridLists makeGrid(int triangles) {
  const int rows = triangles / (2 * gridWidth);
  GridLists grid;
  grid.positions.reserve(static_cast<size_t>(rows + 1) * (gridWidth + 1));
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= gridWidth; ++c) {
      grid.positions.emplace_back(c, r, 0.01 * ((r * 7 + c * 3) % 11));
    }
  }
  grid.faces.reserve(triangles);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < gridWidth; ++c) {
      const int a = r * (gridWidth + 1) + c + 1, b = a + 1, d = a + gridWidth + 1, e = d + 1;
      grid.faces.push_back({a, b, e});
      grid.faces.push_back({a, e, d});
    }
  }
  return grid;
}

void BM_FaceSetGrowth(benchmark::State& state) {
  const GridLists grid = makeGrid(static_cast<int>(state.range(0)));
  // The fastest build: one slowed by the machine's other work says nothing
  // about how the build grows.
  double fastest = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    zm_IndexFaceSet set;
    const auto start = std::chrono::steady_clock::now();
    if (!set.buildFromLists(&grid.positions, &grid.faces, nullptr, false)) {
      state.SkipWithError("the grid was not built");
      return;
    }
    set.makeVertexFaceList();
    fastest = std::min(
        fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(set.getEdgeSize());
  }
  buildSeconds()[state.range(0)] = fastest;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FaceSetGrowth)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Moving one vertex of the largest set and refreshing its normals touches
// only the faces around it: microseconds, however large the set.
void BM_FaceSetRefreshOneVertex(benchmark::State& state) {
  const GridLists grid = makeGrid(1000000);
  zm_IndexFaceSet set;
  set.buildFromLists(&grid.positions, &grid.faces, nullptr, false);
  set.updateVertexNormals();
  const int middle = set.getVertexSize() / 2;
  double lift = 0.0;
  for (auto _ : state) {
    lift += 0.001;
    set.setPosition(middle, zm_Vector(grid.positions[middle].x, grid.positions[middle].y, lift));
    set.updateVertexNormals();
  }
  benchmark::DoNotOptimize(set.getVertexNormal(middle));
}
BENCHMARK(BM_FaceSetRefreshOneVertex)->Unit(benchmark::kMicrosecond);

// Reports the ratio of the two sizes' times: near 10 for linear growth.
void BM_FaceSetGrowthRatio(benchmark::State& state) {
  auto& seconds = buildSeconds();
  if (!seconds.count(100000) || !seconds.count(1000000)) {
    state.SkipWithError("run both sizes of BM_FaceSetGrowth first");
    return;
  }
  const double ratio = seconds[1000000] / seconds[100000];
  for (auto _ : state) benchmark::DoNotOptimize(ratio);
  state.counters["ratio"] = ratio;
  std::printf(
      "face set: 100,000 triangles %.1f ms, 1,000,000 triangles %.1f ms, ratio %.2f "
      "(linear 10, quadratic 100)\n",
      seconds[100000] * 1e3, seconds[1000000] * 1e3, ratio);
}
BENCHMARK(BM_FaceSetGrowthRatio)->Iterations(1);

}  // namespace
