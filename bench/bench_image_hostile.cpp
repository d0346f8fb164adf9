// Reading image files that are tiny but declare huge pictures, or that hold
// thousands of scans: each file is read once by a fresh child process, so
// that the peak resident memory reported is that file's own. Every reading
// must follow the data the file holds: no file under 1 KB may cost a second.
// Counters: wall seconds of the read, peak resident MB of the child, and
// whether the read succeeded (1) or was refused (0).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "kernel/core/zm_Image.h"

#ifndef QUINTEL_SOURCE_DIR
#define QUINTEL_SOURCE_DIR "."
#endif

namespace {

struct HostileFile {
  const char* name;  // below fuzz/corpus/
  int (*read)(const std::string& path);
};

int readJpeg(const std::string& path) {
  zm_Image image;
  return image.loadJpegFile(path) ? 1 : 0;
}
int readPng(const std::string& path) {
  zm_Image image;
  return image.loadPngFile(path) == ZM_IMAGE_FILE_OK ? 1 : 0;
}

const HostileFile files[] = {
    {"image_jpeg/tiny_baseline_8192.jpg", readJpeg},
    {"image_jpeg/tiny_progressive_8192.jpg", readJpeg},
    {"image_jpeg/scan_bomb_2000_scans.jpg", readJpeg},
    {"image_png/tiny_rgb_8192.png", readPng},
};

void readInChild(benchmark::State& state, const HostileFile& file) {
  const std::string path = std::string(QUINTEL_SOURCE_DIR) + "/fuzz/corpus/" + file.name;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) _exit(file.read(path));
    int status = 0;
    struct rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
      state.SkipWithError("the reading child failed");
      return;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.counters["seconds"] = took.count();
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["loaded"] = WEXITSTATUS(status);
  }
}

const bool registered = [] {
  for (const HostileFile& file : files) {
    benchmark::RegisterBenchmark(file.name, readInChild, file)->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
