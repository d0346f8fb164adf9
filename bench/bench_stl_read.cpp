// Reading a closed surface of 1,000,000 triangles from a text STL file into a
// face set with vertex merging on, beside the Debian assimp library importing
// the same file with its identical-vertex join. Both read the file from the
// page cache; each is timed over whole reads, and the ratio printed at the end
// is assimp's time over ours (above 1: we are faster).
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "kernel/shapes/zm_IndexFaceSet.h"
#include "bench_ratio_support.h"

namespace {

// A torus of rings x segments quads, two triangles each.
constexpr int rings = 1000;
constexpr int segments = 500;
constexpr long triangleCount = 2L * rings * segments;

struct Result {
  double bestSeconds = 0.0;
  double bestCpuSeconds = 0.0;
  long triangles = 0;
  long vertices = 0;
};
Result ours;
Result theirs;

void writeFacet(std::FILE* file, const double* p, const double* q, const double* r) {
  std::fprintf(file, "facet normal %e %e %e\n outer loop\n", 0.0, 0.0, 0.0);
  for (const double* c : {p, q, r}) std::fprintf(file, "  vertex %e %e %e\n", c[0], c[1], c[2]);
  std::fprintf(file, " endloop\nendfacet\n");
}

// Written once per run; the normals are 0 0 0 so that assimp, which also
// keeps vertices apart by normal, joins exactly the corners we merge.
const std::string& torusFile() {
  static const std::string path = [] {
    const std::string name = "/tmp/quintel_bench_torus_" + std::to_string(getpid()) + ".stl";
    std::FILE* file = std::fopen(name.c_str(), "w");
    std::fprintf(file, "solid torus\n");
    benchsupport::eachTorusTriangle(rings, segments, [file](const double* a, const double* b,
                                                            const double* c) {
      writeFacet(file, a, b, c);
    });
    std::fprintf(file, "endsolid torus\n");
    std::fclose(file);
    return name;
  }();
  return path;
}

using benchsupport::fileBytes;

// Wall time decides; the process's CPU time is noted beside it, since on a
// busy machine a read can wait for a core.
void note(Result* result, benchmark::State& state, double seconds, std::clock_t cpuStart) {
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  if (result->bestSeconds == 0.0 || seconds < result->bestSeconds) result->bestSeconds = seconds;
  if (result->bestCpuSeconds == 0.0 || cpu < result->bestCpuSeconds) result->bestCpuSeconds = cpu;
  state.SetIterationTime(seconds);
}

void BM_QuintelSTLMerged(benchmark::State& state) {
  const std::string& path = torusFile();
  for (auto _ : state) {
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    zm_IndexFaceSet set;
    if (!set.readSTLFile(path, true, 0.0)) state.SkipWithError("read failed");
    note(&ours, state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
         cpuStart);
    ours.triangles = set.getFaceSize();
    ours.vertices = set.getVertexSize();
  }
  state.SetBytesProcessed(state.iterations() * fileBytes(path));
}

void BM_AssimpSTLJoined(benchmark::State& state) {
  const std::string& path = torusFile();
  for (auto _ : state) {
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_JoinIdenticalVertices);
    note(&theirs, state,
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpuStart);
    if (!scene) {
      state.SkipWithError("assimp failed");
      continue;
    }
    theirs.triangles = 0;
    theirs.vertices = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
      theirs.triangles += scene->mMeshes[m]->mNumFaces;
      theirs.vertices += scene->mMeshes[m]->mNumVertices;
    }
  }
  state.SetBytesProcessed(state.iterations() * fileBytes(path));
}

BENCHMARK(BM_QuintelSTLMerged)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_AssimpSTLJoined)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double megabytes = fileBytes(torusFile()) / 1e6;
  std::printf("file: %.1f MB, %ld triangles written\n", megabytes, triangleCount);
  std::printf("quintel: %ld triangles, %ld vertices, best %.3f s (cpu %.3f s), %.1f MB/s\n",
              ours.triangles, ours.vertices, ours.bestSeconds, ours.bestCpuSeconds,
              megabytes / ours.bestSeconds);
  std::printf("assimp:  %ld triangles, %ld vertices, best %.3f s (cpu %.3f s), %.1f MB/s\n",
              theirs.triangles, theirs.vertices, theirs.bestSeconds, theirs.bestCpuSeconds,
              megabytes / theirs.bestSeconds);
  std::printf("cpu-time ratio: %.2fx\n", theirs.bestCpuSeconds / ours.bestCpuSeconds);
  std::printf("ratio (assimp time / quintel time, goal >= 1.3): %.2fx%s\n",
              theirs.bestSeconds / ours.bestSeconds,
              ours.triangles == theirs.triangles ? "" : "  TRIANGLE COUNTS DIFFER");
  std::remove(torusFile().c_str());
  return 0;
}
