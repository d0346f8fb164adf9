// Reading into a solid with little memory left ends as a read that
// succeeded or as a failed read that left the solid empty, never by ending
// the program: each read runs in a child process whose memory is limited to
// what it holds and a little more, the limit stepping through the read until
// it succeeds; and, on a small file, memory runs out at each allocation of
// the read in turn and stays out. The child tells how the read ended.
//
// The limit is on the heap: the operator new of this test program throws
// std::bad_alloc once the bytes it has handed out and not yet taken back
// would pass it, which holds however much the allocator keeps free from
// earlier tests. Outside the address sanitizer's build (whose allocator ends
// the process when memory runs out, and reserves its address space at
// start) the address space is limited alike (RLIMIT_AS, as `ulimit -v` sets
// it), which also reaches what the program maps itself.
//
// The process-wide tables of the element store are made on their first use
// in a process; the children are forked from a parent that has used none of
// them (ctest runs each test in a process of its own), so that a first use
// falls inside the read as it does in a program whose first act is a read.

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kernel/solid/zm_ElementArena.h"
#include "kernel/solid/zm_Solid.h"

#include "kernel/zm_LimitedHeap.h"
#include "support/hang_guard.h"

namespace {

// How a read ended, as the child's exit code; a signal that ended it
// (SIGABRT from std::terminate) gives 128 plus its number.
enum Outcome {
  readAndReplaced = 0,  // true, and the solid holds the file's mesh
  refusedAndEmpty = 1,  // false, and the solid is empty
  refusedButNotEmpty = 2,
  readButWrong = 3,
  escaped = 4,  // an exception left the read
  noLimit = 5,
};

// Limits a child to what it holds now and `more` bytes besides.
bool limitTo(std::size_t more) {
#if !defined(ZM_ADDRESS_SANITIZER)
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + more;
  const rlimit value{limit, limit};
  if (setrlimit(RLIMIT_AS, &value) != 0) return false;
#endif
  heapLimit = heapInUse.load() + static_cast<long long>(more);
  return true;
}

// Fails every allocation from the one that is `count` allocations on from
// here: memory runs out there and stays out.
bool failAllocationsFrom(long long count) {
  allocations = 0;
  failingFrom = count;
  return true;
}

// Runs body in a child and returns its exit code, or 128 plus the signal
// that ended it. A child's work is bounded by CPU time: only a hang reaches
// the bound, however loaded the machine.
int inChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    testsupport::limitProcessorSeconds(60);
    std::_Exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  if (!WIFEXITED(status)) return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return WEXITSTATUS(status);
}

// A grid of n x n squares in the xy plane, two triangles each, as lists a
// solid builds from (vertex ids from 1).
struct Grid {
  explicit Grid(int n) : n(n) {
    for (int r = 0; r <= n; ++r) {
      for (int c = 0; c <= n; ++c) positions.emplace_back(c, r, 0.5);
    }
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        const int a = r * (n + 1) + c + 1, b = a + 1, d = a + n + 1, e = d + 1;
        faces.push_back({a, b, e});
        faces.push_back({a, e, d});
      }
    }
  }
  int n;
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> faces;
};

std::string numbersOf(const zm_Vector& p) {
  return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

std::string threeDCFile(const Grid& grid) {
  std::string text = "3DC\nvmda {\n  Vrts {\n";
  for (const zm_Vector& p : grid.positions) text += "    VerS {\n      Posn " + numbersOf(p) + "\n    }\n";
  text += "  }\n  Pgns {\n    PgSz 3\n";
  for (const std::vector<int>& f : grid.faces) {
    text += "    Pgon " + std::to_string(f[0] - 1) + ", " + std::to_string(f[1] - 1) + ", " +
            std::to_string(f[2] - 1) + "\n";
  }
  return text + "  }\n}\n";
}

std::string stlFile(const Grid& grid) {
  std::string text = "solid grid\n";
  for (const std::vector<int>& f : grid.faces) {
    text += "facet normal 0 0 1\nouter loop\n";
    for (int id : f) text += "vertex " + numbersOf(grid.positions[id - 1]) + "\n";
    text += "endloop\nendfacet\n";
  }
  return text + "endsolid grid\n";
}

// A file removed when the test ends.
class TestFile {
 public:
  explicit TestFile(const std::string& suffix) {
    static int serial = 0;
    path_ = testing::TempDir() + "solid_oom_" + std::to_string(getpid()) + "_" +
            std::to_string(serial++) + suffix;
  }
  ~TestFile() { std::remove(path_.c_str()); }
  TestFile(const TestFile&) = delete;
  TestFile& operator=(const TestFile&) = delete;
  const std::string& path() const { return path_; }
  bool write(const std::string& text) const {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
  }
  // The grid's solid saved in the data file's mode, by a child, so that
  // this process makes no solid.
  bool writeDataFile(const Grid& grid, int mode) const {
    return inChild([&] {
             zm_Solid solid;
             return solid.buildFromLists(&grid.positions, &grid.faces, nullptr, true) &&
                            solid.saveDataFile(path_, mode)
                        ? 0
                        : 1;
           }) == 0;
  }

 private:
  std::string path_;
};

struct Case {
  const char* name;
  std::string suffix;
  int dataMode;  // -1 for a model file, else the data file's mode
  std::string (*text)(const Grid&);
  // Takes the file name by value, as the solid's read operations do: the
  // caller's copy is made before the limit.
  std::function<bool(zm_Solid&, std::string)> read;
};

std::vector<Case> readCases() {
  return {
      {"text data file", ".zmd", 0, nullptr,
       [](zm_Solid& solid, std::string path) { return solid.loadDataFile(std::move(path), true); }},
      {"binary data file", ".zmd", 1, nullptr,
       [](zm_Solid& solid, std::string path) { return solid.loadDataFile(std::move(path), true); }},
      {"3DC", ".3dc", -1, threeDCFile,
       [](zm_Solid& solid, std::string path) { return solid.read3DCFile(std::move(path), true); }},
      {"STL", ".stl", -1, stlFile,
       [](zm_Solid& solid, std::string path) {
         return solid.readSTLFile(std::move(path), true, 0.0);
       }},
  };
}

bool writeCase(const Case& c, const Grid& grid, const TestFile& file) {
  return c.dataMode >= 0 ? file.writeDataFile(grid, c.dataMode) : file.write(c.text(grid));
}

// Reads in a child under `limit` (limitTo, failAllocationsFrom). The element
// range is reserved first, as in a program that has made an element before
// (under a limit it would otherwise take most of what the first steps leave).
int outcomeUnderLimit(const Case& c, const std::string& path, const std::function<bool()>& limit,
                      const Grid& grid) {
  return inChild([&] {
    zm_ElementArena::release(zm_ElementArena::allocate(64), 64);
    zm_Solid solid;
    std::string argument = path;
    if (!limit()) return int{noLimit};
    bool escapedRead = false;
    bool read = false;
    try {
      read = c.read(solid, std::move(argument));
    } catch (...) {
      escapedRead = true;
    }
    heapLimit = -1;
    failingFrom = -1;
    if (escapedRead) return int{escaped};
    if (!read) return int{solid.isEmpty() ? refusedAndEmpty : refusedButNotEmpty};
    const bool whole = solid.vertexCount() == static_cast<int>(grid.positions.size()) &&
                       solid.loopCount() == static_cast<int>(grid.faces.size()) &&
                       solid.checkData();
    return int{whole ? readAndReplaced : readButWrong};
  });
}

// How many allocations a read into a fresh solid makes, counted in a child
// that made none of the element store's tables before.
long long allocationsOfRead(const Case& c, const std::string& path) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  inChild([&] {
    zm_ElementArena::release(zm_ElementArena::allocate(64), 64);
    zm_Solid solid;
    std::string argument = path;
    allocations = 0;
    const long long count = c.read(solid, std::move(argument)) ? allocations.load() : -1;
    return write(channel[1], &count, sizeof count) == sizeof count ? 0 : 1;
  });
  long long count = -1;
  close(channel[1]);
  if (::read(channel[0], &count, sizeof count) != sizeof count) count = -1;
  close(channel[0]);
  return count;
}

}  // namespace

// Every limit from none to enough for the whole read, in steps.
TEST(SolidReadOutOfMemory, AReadUnderAnyLimitFillsTheSolidOrLeavesItEmpty) {
  const Grid grid(20);
  constexpr std::size_t step = std::size_t{4} << 10;
  constexpr int mostSteps = 600;
  for (const Case& c : readCases()) {
    SCOPED_TRACE(c.name);
    const TestFile file(c.suffix);
    ASSERT_TRUE(writeCase(c, grid, file));
    int refusals = 0;
    int k = 1;
    for (; k < mostSteps; ++k) {
      const int outcome = outcomeUnderLimit(c, file.path(), [&] { return limitTo(k * step); }, grid);
      ASSERT_TRUE(outcome == readAndReplaced || outcome == refusedAndEmpty)
          << "limit " << k * step << " bytes: outcome " << outcome;
      if (outcome == readAndReplaced) break;
      ++refusals;
    }
    EXPECT_LT(k, mostSteps) << "no limit let the read through";
    EXPECT_GT(refusals, 5) << "the steps should go through the read";
  }
}

// Memory running out at each allocation of a read in turn and staying out:
// what the read does after it (unwinding, emptying the solid) must need
// none.
TEST(SolidReadOutOfMemory, EachAllocationOfAReadFailingLeavesTheSolidEmpty) {
  const Grid grid(3);
  for (const Case& c : readCases()) {
    SCOPED_TRACE(c.name);
    const TestFile file(c.suffix);
    ASSERT_TRUE(writeCase(c, grid, file));
    const long long total = allocationsOfRead(c, file.path());
    ASSERT_GT(total, 0);
    int refusals = 0;
    for (long long n = 0; n < total; ++n) {
      const int outcome = outcomeUnderLimit(c, file.path(), [&] { return failAllocationsFrom(n); }, grid);
      ASSERT_TRUE(outcome == readAndReplaced || outcome == refusedAndEmpty)
          << "allocation " << n << " of " << total << ": outcome " << outcome;
      if (outcome == refusedAndEmpty) ++refusals;
    }
    EXPECT_GT(refusals, total / 2) << "the failures should reach the read";
  }
}

// Emptying a solid and destroying it need no memory, whatever its elements
// hold beside them and whether or not the process has used those tables
// before: each case runs in a child forked from a parent that has not.
TEST(SolidReadOutOfMemory, EmptyingAndDestroyingASolidTakeNoMemory) {
  const Grid grid(3);
  struct Case {
    const char* what;
    std::function<bool(zm_Solid&)> fill;
  };
  const std::vector<Case> cases = {
      {"bare vertices, the tables beside them never used",
       [](zm_Solid& solid) {
         for (int i = 0; i < 100; ++i) solid.MakeVertex(zm_Vector(i, 0, 0));
         return solid.vertexCount() == 100;
       }},
      {"a built solid with every value beside its elements",
       [&](zm_Solid& solid) {
         if (!solid.buildFromLists(&grid.positions, &grid.faces, nullptr, true)) return false;
         solid.pushPalette(zm_Material());
         solid.setAttrII(1, 2);
         for (int id = 1; id <= solid.vertexCount(); ++id) {
           zm_Vertex* vertex = solid.vertexById(id);
           vertex->setDrawSize(2.0);
           vertex->setMaterialID(0);
           vertex->setAttrII(1, id);
           vertex->getNorm();
         }
         for (int id = 1; id <= solid.edgeCount(); ++id) {
           solid.edgeById(id)->setDrawWidth(3.0);
           solid.edgeById(id)->setMaterialID(0);
         }
         for (int id = 1; id <= solid.loopCount(); ++id) {
           solid.loopById(id)->setTag(id);
           solid.loopById(id)->setNoDrawFlag(1);
           solid.loopById(id)->setMaterialID(0);
         }
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int outcome = inChild([&] {
      auto* solid = new zm_Solid;
      if (!c.fill(*solid)) return 1;
      failAllocationsFrom(0);
      solid->clearData(true);
      const bool emptied = solid->isEmpty();
      delete solid;
      const long long tried = allocations.load();
      failingFrom = -1;
      return emptied && tried == 0 ? 0 : 2;
    });
    EXPECT_EQ(outcome, 0);
  }
}
