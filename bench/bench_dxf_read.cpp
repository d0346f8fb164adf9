// Reading the same closed surface of triangles from a DXF file (3DFACE
// entities) and from a text STL file, both with vertex merging on, timed side
// by side (interleaved, best of several). The figure is the DXF reader's time
// per megabyte over the STL reader's (goal: at most 1.5). Both files give
// every coordinate in the same digits, so both reads must give the same
// vertices (bit for bit) and the same faces; a digest of the result is
// printed, so that two builds of the readers can be compared on it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/shapes/zm_IndexFaceSet.h"
#include "bench_ratio_support.h"

namespace {

constexpr int rings = 600;
constexpr int segments = 250;
constexpr int rounds = 5;

template <typename Write>
void eachTriangle(Write write) {
  benchsupport::eachTorusTriangle(rings, segments, write);
}

std::string scratch(const char* suffix) {
  return "/tmp/quintel_bench_dxf_" + std::to_string(getpid()) + suffix;
}

std::string writeStl() {
  const std::string name = scratch(".stl");
  std::FILE* file = std::fopen(name.c_str(), "w");
  std::fprintf(file, "solid torus\n");
  eachTriangle([file](const double* p, const double* q, const double* r) {
    std::fprintf(file, "facet normal 0 0 0\n outer loop\n");
    for (const double* c : {p, q, r}) std::fprintf(file, "  vertex %e %e %e\n", c[0], c[1], c[2]);
    std::fprintf(file, " endloop\nendfacet\n");
  });
  std::fprintf(file, "endsolid torus\n");
  std::fclose(file);
  return name;
}

// A writer's layout: codes right-aligned in three columns, the fourth corner
// repeating the third for a triangle.
std::string writeDxf() {
  const std::string name = scratch(".dxf");
  std::FILE* file = std::fopen(name.c_str(), "w");
  std::fprintf(file, "  0\nSECTION\n  2\nENTITIES\n");
  eachTriangle([file](const double* p, const double* q, const double* r) {
    std::fprintf(file, "  0\n3DFACE\n  8\n0\n");
    const double* corners[4] = {p, q, r, r};
    for (int k = 0; k < 4; ++k) {
      for (int axis = 0; axis < 3; ++axis) {
        std::fprintf(file, " %d\n%e\n", (axis + 1) * 10 + k, corners[k][axis]);
      }
    }
  });
  std::fprintf(file, "  0\nENDSEC\n  0\nEOF\n");
  std::fclose(file);
  return name;
}

double megabytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::fseek(file, 0, SEEK_END);
  const double size = static_cast<double>(std::ftell(file)) / 1e6;
  std::fclose(file);
  return size;
}

// FNV-1a over the positions' bits and the faces' vertex ids.
uint64_t digest(const zm_IndexFaceSet& set) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  for (int v = 0; v < set.getVertexSize(); ++v) {
    const zm_Vector p = set.getPosition(v);
    mix(&p.x, 8), mix(&p.y, 8), mix(&p.z, 8);
  }
  for (int f = 0; f < set.getFaceSize(); ++f) {
    for (int id : set.getFaceIndices(f)) mix(&id, sizeof id);
  }
  return hash;
}

double timeRead(bool dxf, const std::string& path, uint64_t* hash, int* faces) {
  const auto start = std::chrono::steady_clock::now();
  zm_IndexFaceSet set;
  const bool read = dxf ? set.readDXFFile(path, true) : set.readSTLFile(path, true, 0.0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *hash = read ? digest(set) : 0;
  *faces = set.getFaceSize();
  return seconds;
}

void BM_DxfAndStlInterleaved(benchmark::State& state) {
  const std::string stl = writeStl();
  const std::string dxf = writeDxf();
  double bestStl = 1e30, bestDxf = 1e30;
  uint64_t stlHash = 0, dxfHash = 0;
  int stlFaces = 0, dxfFaces = 0;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      bestStl = std::min(bestStl, timeRead(false, stl, &stlHash, &stlFaces));
      bestDxf = std::min(bestDxf, timeRead(true, dxf, &dxfHash, &dxfFaces));
    }
  }
  const double stlRate = megabytes(stl) / bestStl;
  const double dxfRate = megabytes(dxf) / bestDxf;
  state.counters["stl_MB_per_s"] = stlRate;
  state.counters["dxf_MB_per_s"] = dxfRate;
  std::printf("STL: %.1f MB, %d faces, best %.3f s, %.1f MB/s, digest %016llx\n", megabytes(stl),
              stlFaces, bestStl, stlRate, static_cast<unsigned long long>(stlHash));
  std::printf("DXF: %.1f MB, %d faces, best %.3f s, %.1f MB/s, digest %016llx\n", megabytes(dxf),
              dxfFaces, bestDxf, dxfRate, static_cast<unsigned long long>(dxfHash));
  std::printf("ratio (DXF time per MB / STL time per MB, goal <= 1.5): %.2fx%s\n",
              stlRate / dxfRate, stlHash == dxfHash ? "" : "  RESULTS DIFFER");
  std::remove(stl.c_str());
  std::remove(dxf.c_str());
}

BENCHMARK(BM_DxfAndStlInterleaved)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
