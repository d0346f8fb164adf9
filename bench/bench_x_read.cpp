// Reading text .x files into a face set, where a file's layout once set the
// cost: a 100,000-vertex grid with one item per line and the same grid with
// its lists on one line each; an 11 MB file whose lists stand on one line
// each; and N frames, each with its own SkinWeights block and animation, for
// N = 15,000, 30,000 and 60,000. Each read should cost what reading its bytes
// once costs: the one-line grid about what the grid of many lines does, and
// twice the frames about twice the time. Each file is written once and read
// from the page cache; one read per measurement, wall time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_ratio_support.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

// The files written, removed when the program ends.
struct Scratch {
  std::vector<std::string> paths;
  ~Scratch() {
    for (const std::string& path : paths) std::remove(path.c_str());
  }
};

std::string scratch(const std::string& name) {
  static Scratch files;
  files.paths.push_back("/tmp/quintel_bench_x_" + std::to_string(getpid()) + "_" + name + ".x");
  return files.paths.back();
}

void put(std::FILE* file, const std::string& text) { std::fwrite(text.data(), 1, text.size(), file); }

// An n x n grid of vertices and its 2 (n - 1)^2 triangles; `next` ends each
// item ("\n" for one per line, "" for every list on one line).
std::string writeGrid(const std::string& name, int n, const char* next) {
  const std::string path = scratch(name);
  std::FILE* file = std::fopen(path.c_str(), "w");
  put(file, "xof 0302txt 0032\nFrame Grid {\nMesh {\n" + std::to_string(n * n) + ";\n");
  for (int i = 0; i < n * n; ++i) {
    put(file, std::to_string(i % n) + ".5;" + std::to_string(i / n) + ".25;0.0;" +
                  (i + 1 < n * n ? "," : ";") + next);
  }
  const int faces = 2 * (n - 1) * (n - 1);
  put(file, "\n" + std::to_string(faces) + ";\n");
  for (int row = 0; row + 1 < n; ++row) {
    for (int column = 0; column + 1 < n; ++column) {
      const int a = row * n + column;
      const bool last = row + 2 == n && column + 2 == n;
      put(file, "3;" + std::to_string(a) + "," + std::to_string(a + 1) + "," +
                    std::to_string(a + n) + ";," + next);
      put(file, "3;" + std::to_string(a + 1) + "," + std::to_string(a + n + 1) + "," +
                    std::to_string(a + n) + (last ? ";;" : ";,") + next);
    }
  }
  put(file, "\n}\n}\n");
  std::fclose(file);
  return path;
}

// A triangle bound to `frames` frames, each with its own weights and its own
// animation.
std::string writeFrames(int frames) {
  const std::string path = scratch("frames" + std::to_string(frames));
  std::FILE* file = std::fopen(path.c_str(), "w");
  put(file, "xof 0302txt 0032\nFrame Root {\n");
  for (int i = 0; i < frames; ++i) put(file, "Frame Bone" + std::to_string(i) + " {\n}\n");
  put(file, "Mesh {\n3;\n0.0;0.0;0.0;,\n1.0;0.0;0.0;,\n0.0;1.0;0.0;;\n1;\n3;0,1,2;;\n");
  for (int i = 0; i < frames; ++i) {
    put(file, "SkinWeights {\n\"Bone" + std::to_string(i) + "\";\n1;\n" + std::to_string(i % 3) +
                  ";\n0.5;\n1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;\n}\n");
  }
  put(file, "}\n}\nAnimationSet Run {\n");
  for (int i = 0; i < frames; ++i) {
    put(file, "Animation {\n{ Bone" + std::to_string(i) + " }\n}\n");
  }
  put(file, "}\n");
  std::fclose(file);
  return path;
}

using benchsupport::fileBytes;

void readFile(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    zm_IndexFaceSet set;
    const bool read = set.loadD3DX(path, "", -1, false);
    if (!read || set.getFaceSize() == 0) state.SkipWithError("the file did not read");
    benchmark::DoNotOptimize(set.getVertexSize());
  }
  state.counters["MB"] = static_cast<double>(fileBytes(path)) / 1e6;
}

// 317 x 317 = 100,489 vertices.
void BM_XGridItemPerLine(benchmark::State& state) {
  static const std::string path = writeGrid("grid_lines", 317, "\n");
  readFile(state, path);
}

void BM_XGridListsOnOneLine(benchmark::State& state) {
  static const std::string path = writeGrid("grid_one_line", 317, "");
  readFile(state, path);
}

// 425 x 425 vertices: about 11 MB, nearly all of it on two lines.
void BM_XElevenMegabytesOnOneLine(benchmark::State& state) {
  static const std::string path = writeGrid("eleven_mb", 425, "");
  readFile(state, path);
}

void BM_XFramesWithWeights(benchmark::State& state) {
  static std::map<int, std::string> paths;
  const int frames = static_cast<int>(state.range(0));
  if (!paths.count(frames)) paths[frames] = writeFrames(frames);
  readFile(state, paths[frames]);
}

}  // namespace

BENCHMARK(BM_XGridItemPerLine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XGridListsOnOneLine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XElevenMegabytesOnOneLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XFramesWithWeights)
    ->Arg(15000)
    ->Arg(30000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
