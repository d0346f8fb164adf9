// The .x and Metasequoia readers hold a file of many empty blocks in a few
// times its size: each read runs in a child process, which measures how far
// its peak resident size rose over the read (the peak is reset first) and
// hands the figure back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "support/hang_guard.h"

namespace {

constexpr long long noFigure = -1;
constexpr long long readFailed = -2;
// How many times its size a file may cost while it is read. The sanitizer
// build's allocator keeps freed blocks in quarantine for a while and adds
// shadow memory and red zones: about half as much again.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long timesTheFile = 12;
#else
constexpr long long timesTheFile = 8;
#endif
// About 12 MB of blocks per file.
constexpr std::size_t blockCount = std::size_t{1} << 20;

long long statusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string word; status >> word;) {
    if (word == field + ":") {
      long long kilobytes = noFigure;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return noFigure;
}

// Sets the peak resident size back to the present one.
bool resetPeak() {
  const int fd = open("/proc/self/clear_refs", O_WRONLY);
  if (fd < 0) return false;
  const bool written = write(fd, "5", 1) == 1;
  close(fd);
  return written;
}

// In a child: how many bytes the peak resident size rose while the read ran;
// readFailed when it answered false, noFigure when the rise could not be told.
long long peakGrowth(const std::function<bool()>& readFile) {
  int channel[2];
  if (pipe(channel) != 0) return noFigure;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    testsupport::limitProcessorSeconds(300);
    long long growth = noFigure;
    if (resetPeak()) {
      const long long before = statusKilobytes("VmHWM");
      const bool read = readFile();
      const long long after = statusKilobytes("VmHWM");
      if (before != noFigure && after != noFigure) growth = (after - before) * 1024;
      if (!read) growth = readFailed;
    }
    const bool sent = write(channel[1], &growth, sizeof growth) == sizeof growth;
    std::_Exit(sent ? 0 : 1);
  }
  close(channel[1]);
  long long growth = noFigure;
  if (child < 0 || ::read(channel[0], &growth, sizeof growth) != sizeof growth) growth = noFigure;
  close(channel[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return growth;
}

const char* const xMesh =
    "Frame Body {\nMesh {\n3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n1;\n3;0,1,2;;\n}\n}\n";
const char* const mqoObject =
    "Object \"obj1\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n3 V(0 1 2)\n}\n}\n";

std::string repeated(const std::string& piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

struct Case {
  const char* what;
  std::string text;
  const char* suffix;
};

// Blocks one after the other, and blocks each inside the one before (the
// mesh innermost).
std::vector<Case> cases() {
  const std::string xHeader = "xof 0302txt 0032\n";
  const std::string mqoHeader = "Metasequoia Document\nFormat Text Ver 1.0\n";
  return {
      {".x frames in a row", xHeader + repeated("Frame a {\n}\n", blockCount) + xMesh, ".x"},
      {".x frames nested",
       xHeader + repeated("Frame a {\n", blockCount) + xMesh + repeated("}\n", blockCount), ".x"},
      {"chunks in a row", mqoHeader + repeated("a {\n}\n", 2 * blockCount) + mqoObject, ".mqo"},
      {"chunks nested",
       mqoHeader + repeated("a {\n", 2 * blockCount) + repeated("}\n", 2 * blockCount) + mqoObject,
       ".mqo"},
  };
}

}  // namespace

TEST(ReaderMemory, ManyEmptyBlocksCostAFewTimesTheFile) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const zm_readertest::TextFile file(c.text, c.suffix);
    const bool x = std::string(c.suffix) == ".x";
    const long long growth = peakGrowth([&] {
      zm_IndexFaceSet set;
      return x ? set.loadD3DX(file.path(), "", true)
               : set.readMQOFile(file.path(), "obj1", true, false, false);
    });
    ASSERT_NE(growth, readFailed);
    ASSERT_NE(growth, noFigure);
    EXPECT_LE(growth, timesTheFile * static_cast<long long>(c.text.size()))
        << "the read took " << growth / (1 << 20) << " MiB for " << c.text.size() / (1 << 20)
        << " MiB";
  }
}
