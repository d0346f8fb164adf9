// Growth of an index face set: a grid of N triangles is built from lists
// (which stores it, makes its edge list and every face and vertex normal),
// then its vertex-face adjacency is made. Every step is one pass over the
// faces or vertices, so 10,000,000 triangles take about 10 times as long as
// 1,000,000 (a quadratic step would make it 100 times). The two sizes are
// built side by side, in turn, each build in a fresh process (as a
// program's first build, fetching its memory from the system), and the
// fastest build of each size counts, in CPU time: neither size is measured
// on a heap that earlier builds have warmed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "kernel/shapes/zm_IndexFaceSet.h"
#include "bench_ratio_support.h"

namespace {

constexpr int gridWidth = 500;  // quads per row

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

// The CPU seconds of one build of a grid of the given triangles and its
// vertex-face list, in a fresh set in a fresh process, which makes the
// grid's lists first (not timed); negative when the grid was not built.
double secondsToBuild(int triangles) {
  std::array<double, 1> seconds{};
  const bool ran = benchsupport::inFreshProcess<1>(
      [&]() -> std::array<double, 1> {
        const GridLists grid = makeGrid(triangles);
        zm_IndexFaceSet set;
        const double start = benchsupport::threadSeconds();
        if (!set.buildFromLists(&grid.positions, &grid.faces, nullptr, false)) return {-1.0};
        set.makeVertexFaceList();
        const double took = benchsupport::threadSeconds() - start;
        benchmark::DoNotOptimize(set.getEdgeSize());
        return {took};
      },
      seconds);
  return ran ? seconds[0] : -1.0;
}

void BM_FaceSetGrowth(benchmark::State& state) {
  const auto small = static_cast<int>(state.range(0));
  double fastest[2] = {std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity()};
  for (auto _ : state) {
    for (int round = 0; round < 4; ++round) {
      fastest[0] = std::min(fastest[0], secondsToBuild(small));
      fastest[1] = std::min(fastest[1], secondsToBuild(10 * small));
    }
  }
  if (fastest[0] < 0.0 || fastest[1] < 0.0) {
    state.SkipWithError("the grid was not built");
    return;
  }
  const double ratio = fastest[1] / fastest[0];
  state.counters["ratio"] = ratio;
  std::printf(
      "face set: %d triangles %.1f ms, %d triangles %.1f ms, ratio %.2f (goal at most 12), %s\n",
      small, fastest[0] * 1e3, 10 * small, fastest[1] * 1e3, ratio,
      benchsupport::loadAverage().c_str());
  std::fflush(stdout);
}
BENCHMARK(BM_FaceSetGrowth)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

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

}  // namespace
