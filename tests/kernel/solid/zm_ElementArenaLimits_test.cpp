// The element range under an address-space limit (RLIMIT_AS), as containers
// and batch systems set one: each case runs in a fresh process (a death test
// in the style that starts the test program anew), whose range is not yet
// reserved, and sets the limit there, as far above what the process already
// holds as the case says (so that the sanitizers' own reservations do not
// count).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/solid/zm_ElementArena.h"
#include "kernel/solid/zm_ElementBlocks.h"
#include "kernel/solid/zm_ElementLink.h"
#include "kernel/solid/zm_Solid.h"
#include "support/hang_guard.h"

namespace {

// `ulimit -v` figures, in bytes.
constexpr std::size_t kMB = std::size_t{1} << 20;
constexpr std::size_t kUlimit2000000 = std::size_t{2000000} * 1024;
constexpr std::size_t kUlimit4000000 = std::size_t{4000000} * 1024;

std::size_t addressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Over three times the processor time the largest case takes under
// AddressSanitizer (half a minute).
constexpr int kHangProcessorS = 120;

// Lets the process reserve `more` bytes of address space beyond what it
// holds; a hang ends the process once it has spent kHangProcessorS of
// processor time, however long a busy machine makes it wait for that.
void limitAddressSpace(std::size_t more) {
  testsupport::limitProcessorSeconds(kHangProcessorS);
  const rlim_t limit = addressSpaceInUse() + more;
  const rlimit value{limit, limit};
  if (setrlimit(RLIMIT_AS, &value) != 0) {
    std::_Exit(3);
  }
}

// A box of 8 vertices and 6 quads.
bool buildBox(zm_Solid& solid) {
  const zm_Vector corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int quads[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4,
                         1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 7};
  return solid.buildFromArrays(6, 4, quads, 8, corners, 0);
}

// A torus of n x n quads (n * n vertices).
bool buildTorus(zm_Solid& solid, int n) {
  std::vector<zm_Vector> points;
  std::vector<int> quads;
  points.reserve(static_cast<std::size_t>(n) * n);
  quads.reserve(static_cast<std::size_t>(n) * n * 4);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double a = 6.283185307179586 * i / n;
      const double b = 6.283185307179586 * j / n;
      points.emplace_back((3 + std::cos(b)) * std::cos(a), (3 + std::cos(b)) * std::sin(a),
                          std::sin(b));
      const int k[4] = {i * n + j, ((i + 1) % n) * n + j, ((i + 1) % n) * n + (j + 1) % n,
                        i * n + (j + 1) % n};
      quads.insert(quads.end(), k, k + 4);
    }
  }
  return solid.buildFromArrays(n * n, 4, quads.data(), n * n, points.data(), 0) &&
         solid.vertexCount() == n * n;
}

bool mallocWorks(std::size_t bytes) {
  void* memory = std::malloc(bytes);
  if (memory == nullptr) {
    return false;
  }
  std::memset(memory, 1, bytes);
  std::free(memory);
  return true;
}

class ElementRangeUnderLimit : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The first solid, normals and all, takes a part of the limit: a large
// allocation of the program still fits after it.
TEST_F(ElementRangeUnderLimit, FirstSolidLeavesMostOfTheLimitToTheProgram) {
  EXPECT_EXIT(
      {
        limitAddressSpace(kUlimit4000000);
        zm_Solid solid;
        const bool built = buildBox(solid);
        for (zm_Vertex* v = solid.nextVertex(nullptr); v != nullptr; v = solid.nextVertex(v)) {
          v->getNorm();
        }
        for (zm_Loop* l = solid.nextLoop(nullptr); l != nullptr; l = solid.nextLoop(l)) {
          l->getNormal();
        }
        const bool roomLeft = zm_ElementArena::reservedBytes() <= kUlimit4000000 / 4;
        std::_Exit(built && roomLeft && mallocWorks(512 * kMB) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// After a first small solid, one of a million vertices (about 250 MB of
// elements) builds under the limits that containers set, and the program
// keeps room beside it.
class TorusUnderLimit : public ElementRangeUnderLimit,
                        public ::testing::WithParamInterface<std::size_t> {};

TEST_P(TorusUnderLimit, MillionVertexTorusBuilds) {
  const std::size_t limit = GetParam();
  EXPECT_EXIT(
      {
        limitAddressSpace(limit);
        zm_Solid first;
        zm_Solid solid;
        const bool built = buildBox(first) && buildTorus(solid, 1000) && solid.checkData();
        std::_Exit(built && mallocWorks(limit / 4) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Ulimit, TorusUnderLimit,
                         ::testing::Values(kUlimit2000000, kUlimit4000000));

// When a piece of the range is full, the range grows by another; links reach
// across pieces, and the limit still leaves room to the program.
TEST_F(ElementRangeUnderLimit, RangeGrowsInPiecesThatLinksReach) {
  EXPECT_EXIT(
      {
        limitAddressSpace(1024 * kMB);
        const std::size_t bytes = 200 * kMB;
        std::vector<zm_Half*> halves;
        for (int i = 0; i < 3; ++i) {
          void* block = zm_ElementArena::allocate(bytes);
          if (!zm_ElementArena::contains(block) ||
              !zm_ElementArena::contains(static_cast<char*>(block) + bytes - sizeof(zm_Half))) {
            std::_Exit(1);
          }
          halves.push_back(new (static_cast<char*>(block) + bytes - sizeof(zm_Half)) zm_Half(i + 1));
        }
        for (std::size_t i = 0; i < halves.size(); ++i) {
          zm_Half* next = halves[(i + 1) % halves.size()];
          halves[i]->setNH(next);
          if (halves[i]->getNH() != next || halves[i]->getNH()->getID() != next->getID()) {
            std::_Exit(2);
          }
        }
        std::_Exit(zm_ElementArena::reservedBytes() < 800 * kMB && mallocWorks(128 * kMB) ? 0
                                                                                          : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

// Below what a solid needs, reading into a solid is a failed read, and
// building a failed build, each leaving the solid empty.
TEST_F(ElementRangeUnderLimit, ReadsAndBuildsFailWithoutRoomForTheRange) {
  EXPECT_EXIT(
      {
        const std::string stem = ::testing::TempDir() + "zm_range_" + std::to_string(getpid());
        const std::string stl = stem + ".stl";
        const std::string data = stem + ".zmd";
        std::ofstream(stl) << "solid t\n facet normal 0 0 1\n  outer loop\n"
                              "   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 1 0\n"
                              "  endloop\n endfacet\nendsolid t\n";
        // The data file is written by a child, so that this process has no
        // range yet.
        const pid_t writer = fork();
        if (writer == 0) {
          zm_Solid solid;
          std::_Exit(buildBox(solid) && solid.saveDataFile(data, 0) ? 0 : 1);
        }
        int status = 0;
        if (waitpid(writer, &status, 0) != writer || status != 0) {
          std::_Exit(2);
        }
        limitAddressSpace(8 * kMB);
        zm_Solid solid;
        const bool read = solid.readSTLFile(stl, true, 0.0);
        const bool loaded = solid.loadDataFile(data, false);
        const bool built = buildBox(solid);
        std::remove(stl.c_str());
        std::remove(data.c_str());
        std::_Exit(!read && !loaded && !built && solid.isEmpty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
