// The face-set builder with checking on grids of triangles, closed into a
// torus (no boundary) and open (one boundary ring), at 100,000 and 1,000,000
// triangles, beside OpenMesh's add_face on the same faces (a half-edge mesh
// that also refuses non-manifold faces). Each iteration builds with both on
// fresh stores, in turn, twice: once free to use every core and once with
// the process held to one core. Building the input lists and freeing the
// stores are not timed. Each row reports the best of its iterations:
//   ratio_cpu        OpenMesh's CPU time over ours, summed over all threads
//   ratio_one_core   OpenMesh's time over ours with one core
//   ratio_wall       OpenMesh's time over ours with every core
//   peak_MB, openmesh_peak_MB, memory_ratio
//                    how far the resident memory rose during the build
//                    above where it started, and ours over OpenMesh's; the
//                    heap gives its free memory back first, so that neither
//                    build is measured on memory the other one freed
// The goals: both time ratios 1.2 or more, the memory ratio 2 or less.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sched.h>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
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

// Times one build and how far it raised the resident memory.
template <class Build>
Measure measure(Build&& build) {
  Measure result;
  malloc_trim(0);  // glibc: free heap memory back to the system
  const bool peakKnown = resetPeakMemory();
  const double residentBefore = statusMegabytes("VmRSS");
  const double cpuBefore = processSeconds();
  const auto start = std::chrono::steady_clock::now();
  build();
  result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.cpu = processSeconds() - cpuBefore;
  result.peakMegabytes = peakKnown ? statusMegabytes("VmHWM") - residentBefore : 0.0;
  return result;
}

Measure measureBuilder(const Grid& grid, benchmark::State& state) {
  auto store = std::make_unique<zm_DataBase>();
  zm_IFSetHandle builder(store.get());
  bool built = false;
  const Measure result =
      measure([&] { built = builder.MakeSolid(grid.positions, grid.faces, true); });
  if (!built || store->loopCount() != static_cast<int32_t>(grid.faces.size())) {
    state.SkipWithError("the builder refused the grid");
  }
  return result;
}

Measure measureOpenMesh(const Grid& grid, benchmark::State& state) {
  auto mesh = std::make_unique<OpenMeshTriangles>();
  const Measure result = measure([&] {
    std::vector<OpenMeshTriangles::VertexHandle> vertices;
    vertices.reserve(grid.positions.size());
    for (const zm_Vector& p : grid.positions) {
      vertices.push_back(
          mesh->add_vertex(OpenMeshTriangles::Point(float(p.x), float(p.y), float(p.z))));
    }
    for (const std::vector<int>& face : grid.faces) {
      mesh->add_face(vertices[face[0] - 1], vertices[face[1] - 1], vertices[face[2] - 1]);
    }
  });
  if (mesh->n_faces() != grid.faces.size()) {
    state.SkipWithError("OpenMesh refused the grid");
  }
  return result;
}

// Holds the process to the core it runs on for as long as it lives.
class OneCore {
 public:
  OneCore() {
    held_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0;
    const int core = sched_getcpu();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core >= 0 ? core : 0, &one);
    held_ = held_ && sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneCore() {
    if (held_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;

 private:
  cpu_set_t saved_{};
  bool held_ = false;
};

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
  const Grid grid = makeGrid(n, m, torus);
  Best ours;
  Best theirs;
  for (auto _ : state) {
    const Measure oursFree = measureBuilder(grid, state);
    const Measure theirsFree = measureOpenMesh(grid, state);
    OneCore oneCore;
    const Measure oursHeld = measureBuilder(grid, state);
    const Measure theirsHeld = measureOpenMesh(grid, state);
    ours.take(oursFree, oursHeld);
    theirs.take(theirsFree, theirsHeld);
  }
  state.counters["triangles"] = double(grid.faces.size());
  state.counters["ms"] = ours.wall * 1e3;
  state.counters["cpu_ms"] = ours.cpu * 1e3;
  state.counters["openmesh_ms"] = theirs.wall * 1e3;
  state.counters["openmesh_cpu_ms"] = theirs.cpu * 1e3;
  state.counters["Mfaces_per_s"] = double(grid.faces.size()) / ours.wall / 1e6;
  state.counters["ratio_wall"] = theirs.wall / ours.wall;
  state.counters["ratio_cpu"] = theirs.cpu / ours.cpu;
  state.counters["one_core_ms"] = ours.oneCore * 1e3;
  state.counters["openmesh_one_core_ms"] = theirs.oneCore * 1e3;
  state.counters["ratio_one_core"] = theirs.oneCore / ours.oneCore;
  state.counters["peak_MB"] = ours.peakMegabytes;
  state.counters["openmesh_peak_MB"] = theirs.peakMegabytes;
  state.counters["memory_ratio"] = ours.peakMegabytes / theirs.peakMegabytes;
}

// (torus, n, m): 2 n m triangles.
BENCHMARK(BM_MakeSolid)
    ->Args({1, 500, 100})
    ->Args({1, 1000, 500})
    ->Args({0, 500, 100})
    ->Args({0, 1000, 500})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
