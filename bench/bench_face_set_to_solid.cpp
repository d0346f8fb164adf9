// The face-set builder with checking on grids of triangles, closed into a
// torus (no boundary) and open (one boundary ring), at 100,000, 1,000,000
// and 10,000,000 triangles, beside OpenMesh's add_face on the same faces (a
// half-edge mesh that also refuses non-manifold faces). Each iteration
// builds with both, in turn, twice: once free to use every core and once
// with the process held to one core. Every build runs in a fresh process
// of its own, so that neither is measured on a heap the other has used or
// warmed, and each fetches its memory from the system as a program's first
// build does. Building the input lists and freeing the stores are not
// timed. Each row reports the best of its iterations:
//   ratio_cpu        OpenMesh's CPU time over ours, summed over all threads
//   ratio_one_core   OpenMesh's time over ours with one core
//   ratio_wall       OpenMesh's time over ours with every core
//   peak_MB, openmesh_peak_MB, memory_ratio
//                    how far the resident memory rose during the build
//                    above where it started, and ours over OpenMesh's
// The goals: both time ratios 1.2 or more, the memory ratio 2 or less.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

#include "kernel/solid/zm_IFSetHandle.h"
#include "bench_ratio_support.h"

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

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A kB figure from /proc/self/status ("VmRSS", "VmHWM"), 0 when unknown.
double statusMegabytes(const char* key) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0.0;
  char line[256];
  double kilobytes = 0.0;
  const std::size_t keyLength = std::strlen(key);
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
      kilobytes = std::strtod(line + keyLength + 1, nullptr);
    }
  }
  std::fclose(status);
  return kilobytes / 1024.0;
}

// Starts the peak resident memory over from the present (Linux: "5" to
// clear_refs); false when that is not possible here.
bool resetPeakMemory() {
  std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
  if (refs == nullptr) return false;
  const bool written = std::fputs("5", refs) >= 0;
  return std::fclose(refs) == 0 && written;
}

struct Measure {
  double wall = 0.0;
  double cpu = 0.0;
  double peakMegabytes = 0.0;
};

// Holds the process to the core it runs on from now on.
void holdToOneCore() {
  const int core = sched_getcpu();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core >= 0 ? core : 0, &one);
  sched_setaffinity(0, sizeof one, &one);
}

// Times one build and how far it raised the resident memory, in a fresh
// process; build() answers whether it succeeded. ok is 0 when it did not.
struct Measured : Measure {
  bool ok = false;
};

// The child makes its own input lists first (not timed): the parent holds
// nothing that a child would start with.
struct GridSize {
  int n, m;
  bool torus;
};

template <class Build>
Measured measureInChild(const GridSize& size, bool oneCore, Build&& build) {
  std::array<double, 4> values{};
  const bool ran = benchsupport::inFreshProcess<4>(
      [&]() -> std::array<double, 4> {
        const Grid grid = makeGrid(size.n, size.m, size.torus);
        if (oneCore) holdToOneCore();
        const bool peakKnown = resetPeakMemory();
        const double residentBefore = statusMegabytes("VmRSS");
        const double cpuBefore = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool built = build(grid);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = processSeconds() - cpuBefore;
        const double peak = peakKnown ? statusMegabytes("VmHWM") - residentBefore : 0.0;
        return {wall, cpu, peak, built ? 1.0 : 0.0};
      },
      values);
  Measured result;
  result.wall = values[0];
  result.cpu = values[1];
  result.peakMegabytes = values[2];
  result.ok = ran && values[3] == 1.0;
  return result;
}

Measure measureBuilder(const GridSize& size, bool oneCore, benchmark::State& state) {
  const Measured result = measureInChild(size, oneCore, [](const Grid& grid) {
    // Left to the process's end, as OpenMesh's mesh is: freeing is not timed.
    auto* store = new zm_DataBase;
    zm_IFSetHandle builder(store);
    return builder.MakeSolid(grid.positions, grid.faces, true) &&
           store->loopCount() == static_cast<int32_t>(grid.faces.size());
  });
  if (!result.ok) state.SkipWithError("the builder refused the grid");
  return result;
}

Measure measureOpenMesh(const GridSize& size, bool oneCore, benchmark::State& state) {
  const Measured result = measureInChild(size, oneCore, [](const Grid& grid) {
    auto* mesh = new OpenMeshTriangles;
    std::vector<OpenMeshTriangles::VertexHandle> vertices;
    vertices.reserve(grid.positions.size());
    for (const zm_Vector& p : grid.positions) {
      vertices.push_back(
          mesh->add_vertex(OpenMeshTriangles::Point(float(p.x), float(p.y), float(p.z))));
    }
    for (const std::vector<int>& face : grid.faces) {
      mesh->add_face(vertices[face[0] - 1], vertices[face[1] - 1], vertices[face[2] - 1]);
    }
    return mesh->n_faces() == grid.faces.size();
  });
  if (!result.ok) state.SkipWithError("OpenMesh refused the grid");
  return result;
}

struct Best {
  double wall = std::numeric_limits<double>::infinity();
  double cpu = std::numeric_limits<double>::infinity();
  double oneCore = std::numeric_limits<double>::infinity();
  double peakMegabytes = std::numeric_limits<double>::infinity();

  void take(const Measure& free, const Measure& held) {
    wall = std::min(wall, free.wall);
    cpu = std::min(cpu, free.cpu);
    oneCore = std::min(oneCore, held.wall);
    peakMegabytes = std::min(peakMegabytes, free.peakMegabytes);
  }
};

void BM_MakeSolid(benchmark::State& state) {
  const bool torus = state.range(0) != 0;
  const int n = static_cast<int>(state.range(1));
  const int m = static_cast<int>(state.range(2));
  const GridSize grid{n, m, torus};
  const std::size_t triangles = std::size_t(2) * n * m;
  Best ours;
  Best theirs;
  for (auto _ : state) {
    const Measure oursFree = measureBuilder(grid, false, state);
    const Measure theirsFree = measureOpenMesh(grid, false, state);
    const Measure oursHeld = measureBuilder(grid, true, state);
    const Measure theirsHeld = measureOpenMesh(grid, true, state);
    ours.take(oursFree, oursHeld);
    theirs.take(theirsFree, theirsHeld);
  }
  state.counters["triangles"] = double(triangles);
  state.counters["ms"] = ours.wall * 1e3;
  state.counters["cpu_ms"] = ours.cpu * 1e3;
  state.counters["openmesh_ms"] = theirs.wall * 1e3;
  state.counters["openmesh_cpu_ms"] = theirs.cpu * 1e3;
  state.counters["Mfaces_per_s"] = double(triangles) / ours.wall / 1e6;
  state.counters["ratio_wall"] = theirs.wall / ours.wall;
  state.counters["ratio_cpu"] = theirs.cpu / ours.cpu;
  state.counters["one_core_ms"] = ours.oneCore * 1e3;
  state.counters["openmesh_one_core_ms"] = theirs.oneCore * 1e3;
  state.counters["ratio_one_core"] = theirs.oneCore / ours.oneCore;
  state.counters["peak_MB"] = ours.peakMegabytes;
  state.counters["openmesh_peak_MB"] = theirs.peakMegabytes;
  state.counters["memory_ratio"] = ours.peakMegabytes / theirs.peakMegabytes;
  std::printf("%s, %zu triangles: CPU ratio %.2f (goal at least 1.2), memory ratio %.2f "
              "(goal at most 2), ours %.1f ms %.1f MB, OpenMesh %.1f ms %.1f MB, %s\n",
              torus ? "torus" : "open grid", triangles, theirs.cpu / ours.cpu,
              ours.peakMegabytes / theirs.peakMegabytes, ours.cpu * 1e3, ours.peakMegabytes,
              theirs.cpu * 1e3, theirs.peakMegabytes, benchsupport::loadAverage().c_str());
  std::fflush(stdout);
}

// (torus, n, m): 2 n m triangles.
// A build of 100,000 triangles takes a tenth of a second, so that a busy
// spell of the machine can slow every sample of a few: those sizes take
// more of them.
BENCHMARK(BM_MakeSolid)
    ->Args({1, 500, 100})
    ->Args({0, 500, 100})
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeSolid)
    ->Args({1, 1000, 500})
    ->Args({0, 1000, 500})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeSolid)
    ->Args({1, 2000, 2500})
    ->Args({0, 2000, 2500})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
