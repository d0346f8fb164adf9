// A reader that runs out of memory answers false, with a report, instead of
// ending the program: each read runs in a child process whose address space
// is limited (RLIMIT_AS, as `ulimit -v` sets it) to a little more than it
// holds, and the child tells whether the read answered false.
//
// The address sanitizer's allocator ends the process when memory runs out
// instead of throwing, so the sanitizer build can only skip these.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "kernel/formats/mqo/zm_MQOParser.h"
#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

std::size_t addressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs read in a child limited to what it holds and 16 MiB more. The exit
// code: 0 when read answered false, 1 when it answered true, 2 when an
// exception escaped it, 3 when the limit could not be set; 128 and the
// signal when it ended the process (an abort).
int exitCodeUnderLimit(const std::function<bool()>& read) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(120);
    const rlim_t limit = addressSpaceInUse() + (std::size_t{16} << 20);
    const rlimit value{limit, limit};
    if (setrlimit(RLIMIT_AS, &value) != 0) std::_Exit(3);
    try {
      std::_Exit(read() ? 1 : 0);
    } catch (...) {
      std::_Exit(2);
    }
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  if (!WIFEXITED(status)) return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return WEXITSTATUS(status);
}

// Many blocks, all closed, that together take far more than the limit
// while the reader holds them.
std::string manyXFrames(std::size_t count) {
  std::string text = "xof 0302txt 0032\n";
  for (std::size_t i = 0; i < count; ++i) text += "Frame a {\n}\n";
  return text + "Frame Body {\nMesh {\n3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n1;\n3;0,1,2;;\n}\n}\n";
}

std::string manyMQOChunks(std::size_t count) {
  std::string text = "Metasequoia Document\nFormat Text Ver 1.0\n";
  for (std::size_t i = 0; i < count; ++i) text += "a {\n}\n";
  return text + "Object \"obj1\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n3 V(0 1 2)\n}\n}\n";
}

}  // namespace

TEST(ReaderOutOfMemory, TheXAndMQOReadersAnswerFalse) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator does not throw when memory runs out";
#endif
  const zm_readertest::TextFile x(manyXFrames(std::size_t{1} << 20), ".x");
  EXPECT_EQ(exitCodeUnderLimit([&] {
              zm_IndexFaceSet set;
              return set.loadD3DX(x.path(), "", true);
            }),
            0);
  const zm_readertest::TextFile mqo(manyMQOChunks(std::size_t{1} << 23), ".mqo");
  EXPECT_EQ(exitCodeUnderLimit([&] {
              zm_readertest::RecordingShape shape;
              zm_MQOParser parser;
              parser.setTarget(&shape);
              return parser.readFile(mqo.path(), "obj1", -1, true);
            }),
            0);
}
