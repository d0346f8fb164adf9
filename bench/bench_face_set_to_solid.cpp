// The face-set builder with checking on grids of triangles, closed into a
// torus (no boundary) and open (one boundary ring), at 100,000 and 1,000,000
// triangles, beside OpenMesh's add_face on the same faces (a half-edge mesh
// that also refuses non-manifold faces). Each row times both on fresh
// stores, checks the counts, and reports ratio_to_openmesh: OpenMesh's time
// over ours (the goal is 1 or more). Building the input lists and freeing the
// stores are not timed.
#include <benchmark/benchmark.h>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

#include <chrono>
#include <memory>
#include <vector>

#include "kernel/solid/zm_IFSetHandle.h"

namespace {

using OpenMeshTriangles = OpenMesh::TriMesh_ArrayKernelT<>;

struct Grid {
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> faces;  // 1-based
};

// n x m squares, each cut into two triangles; on a torus the last row and
// column wrap to the first.
Grid makeGrid(int n, int m, bool torus) {
  Grid grid;
  const int columns = torus ? n : n + 1;
  const int rows = torus ? m : m + 1;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      grid.positions.emplace_back(i, j, 0.0);
    }
  }
  const auto id = [&](int i, int j) {
    return (torus ? j % m : j) * columns + (torus ? i % n : i) + 1;
  };
  grid.faces.reserve(std::size_t(2) * n * m);
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) {
      grid.faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      grid.faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  }
  return grid;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double timeBuilder(const Grid& grid, benchmark::State& state) {
  auto store = std::make_unique<zm_DataBase>();
  zm_IFSetHandle builder(store.get());
  const auto start = std::chrono::steady_clock::now();
  const bool built = builder.MakeSolid(grid.positions, grid.faces, true);
  const double seconds = secondsSince(start);
  if (!built || store->loopCount() != static_cast<int32_t>(grid.faces.size())) {
    state.SkipWithError("the builder refused the grid");
  }
  return seconds;
}

double timeOpenMesh(const Grid& grid, benchmark::State& state) {
  auto mesh = std::make_unique<OpenMeshTriangles>();
  const auto start = std::chrono::steady_clock::now();
  std::vector<OpenMeshTriangles::VertexHandle> vertices;
  vertices.reserve(grid.positions.size());
  for (const zm_Vector& p : grid.positions) {
    vertices.push_back(mesh->add_vertex(OpenMeshTriangles::Point(float(p.x), float(p.y), float(p.z))));
  }
  for (const std::vector<int>& face : grid.faces) {
    mesh->add_face(vertices[face[0] - 1], vertices[face[1] - 1], vertices[face[2] - 1]);
  }
  const double seconds = secondsSince(start);
  if (mesh->n_faces() != grid.faces.size()) {
    state.SkipWithError("OpenMesh refused the grid");
  }
  return seconds;
}

void BM_MakeSolid(benchmark::State& state) {
  const bool torus = state.range(0) != 0;
  const int n = static_cast<int>(state.range(1));
  const int m = static_cast<int>(state.range(2));
  const Grid grid = makeGrid(n, m, torus);
  double ours = 0.0;
  double theirs = 0.0;
  for (auto _ : state) {
    ours += timeBuilder(grid, state);
    theirs += timeOpenMesh(grid, state);
  }
  const auto iterations = static_cast<double>(state.iterations());
  ours /= iterations;
  theirs /= iterations;
  state.counters["triangles"] = double(grid.faces.size());
  state.counters["ms"] = ours * 1e3;
  state.counters["openmesh_ms"] = theirs * 1e3;
  state.counters["Mfaces_per_s"] = double(grid.faces.size()) / ours / 1e6;
  state.counters["ratio_to_openmesh"] = theirs / ours;
}

// (torus, n, m): 2 n m triangles.
BENCHMARK(BM_MakeSolid)
    ->Args({1, 500, 100})
    ->Args({1, 1000, 500})
    ->Args({0, 500, 100})
    ->Args({0, 1000, 500})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
