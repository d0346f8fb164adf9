// A read that runs out of memory answers false, with a report, instead of
// ending the program, and leaves the textured face set it read into as it
// was (geometry, palette, coordinates and groups): each
// read runs in a child process whose memory is limited to what it holds and
// a little more, the limit stepping through the read until the read
// succeeds, and the child tells how the read ended.
//
// The limit is the address space (RLIMIT_AS, as `ulimit -v` sets it). The
// address sanitizer's allocator ends the process when memory runs out
// instead of throwing, and reserves its address space at start, so the
// sanitizer build limits the heap instead: the operator new of this test
// program throws std::bad_alloc once the bytes it has handed out and not
// yet taken back would pass the limit. The same operator new can also fail
// one chosen allocation, which reaches the read's last steps, after its
// build, that a limit stepping up never fails alone.

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "support/hang_guard.h"

#include "kernel/zm_LimitedHeap.h"

namespace {

// How a read under a limit ended, as the child's exit code.
enum Outcome {
  readAndReplaced = 0,  // true, and the set holds the file's mesh
  refusedAndKept = 1,   // false, and the set holds its old model
  refusedButChanged = 2,
  readButWrong = 3,
  escaped = 4,  // an exception left the read
  noLimit = 5,
};

// Limits a child to what it holds now and `more` bytes besides.
bool limitTo(std::size_t more) {
#if defined(ZM_ADDRESS_SANITIZER)
  heapLimit = heapInUse.load() + static_cast<long long>(more);
  return true;
#else
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + more;
  const rlimit value{limit, limit};
  return setrlimit(RLIMIT_AS, &value) == 0;
#endif
}

// A small model the texture holds before each read: a tetrahedron with a
// material, a coordinate at every corner and a group list.
void buildSmallModel(zm_IFSTexture* texture) {
  zm_IndexFaceSet* set = texture->getIFS();
  const std::vector<zm_Vector> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const zm_readertest::Faces faces = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {1, 4, 3}};
  ASSERT_TRUE(set->buildFromLists(&corners, &faces, nullptr, true));
  set->pushPalette(zm_Material());
  set->setMaterialMode(ZM_MATMODE_ELEMENTS);
  for (int f = 0; f < 4; ++f) {
    for (int k = 0; k < 3; ++k) texture->setTextureCoord(f, k, zm_UVCoord(0.25 * k, 0.5));
  }
  *texture->getCoincidentVertices() = {{}, {}, {}, {}};
}

struct Snapshot {
  std::vector<zm_FVector> positions;
  std::vector<int> indices;
  std::vector<int> edges;
  std::vector<zm_FVector> normals;
  int paletteSize;
  unsigned char materialMode;
  std::vector<zm_UVCoord> coords;
  std::vector<std::vector<int>> groups;
  bool operator==(const Snapshot& other) const {
    return positions == other.positions && indices == other.indices && edges == other.edges &&
           normals == other.normals && paletteSize == other.paletteSize &&
           materialMode == other.materialMode && coords == other.coords &&
           groups == other.groups;
  }
};

Snapshot snapshotOf(zm_IFSTexture& texture) {
  const zm_IndexFaceSet& set = *texture.getIFS();
  return {set.getPositions(),       set.getIndices(),           set.getEdges(),
          set.getVertexNormals(),   set.getPaletteSize(),       set.getMaterialMode(),
          texture.getTextureCoords(), *texture.getCoincidentVertices()};
}

// Fails the allocation that is `count` allocations on from here.
bool failAllocationAfter(long long count) {
  allocations = 0;
  failingAllocation = count;
  return true;
}

// Reads in a child limited by `limit` (limitTo, failAllocationAfter).
int outcomeUnderLimit(const std::function<bool(zm_IFSTexture&)>& read,
                      const std::function<bool()>& limit, int vertices, int faces) {
  const pid_t child = fork();
  if (child == 0) {
    testsupport::limitProcessorSeconds(300);
    zm_Image image(64, 64);
    zm_IFSTexture texture(&image);
    buildSmallModel(&texture);
    const zm_IndexFaceSet& set = *texture.getIFS();
    const Snapshot before = snapshotOf(texture);
    if (!limit()) std::_Exit(noLimit);
    try {
      const bool read_ = read(texture);
      heapLimit = -1;
      failingAllocation = -1;
      if (read_) {
        std::_Exit(set.getVertexSize() == vertices && set.getFaceSize() == faces &&
                           static_cast<int>(set.getEdges().size()) > 0
                       ? readAndReplaced
                       : readButWrong);
      }
      std::_Exit(snapshotOf(texture) == before ? refusedAndKept : refusedButChanged);
    } catch (...) {
      std::_Exit(escaped);
    }
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  if (!WIFEXITED(status)) return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return WEXITSTATUS(status);
}

// A grid of n x n squares in the xy plane, two triangles each.
struct Grid {
  explicit Grid(int n) : n(n) {}
  int n;
  int vertices() const { return (n + 1) * (n + 1); }
  int faces() const { return 2 * n * n; }
  template <class Vertex, class Face>
  void each(Vertex vertex, Face face) const {
    for (int r = 0; r <= n; ++r) {
      for (int c = 0; c <= n; ++c) vertex(c, r);
    }
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        const int a = r * (n + 1) + c, b = a + 1, d = a + n + 1, e = d + 1;
        face(a, b, e);
        face(a, e, d);
      }
    }
  }
};

// The texture coordinate of grid point (x, y) in a file's spelling.
std::string coordOf(const Grid& grid, int x, int y, const char* separator) {
  return std::to_string(double(x) / grid.n) + separator + std::to_string(double(y) / grid.n);
}

// With textured set, each vertex also gets a texture coordinate.
std::string xFile(const Grid& grid, bool textured) {
  std::string vertices, faces, coords;
  grid.each([&](int x, int y) {
              vertices += std::to_string(x) + ";" + std::to_string(y) + ";0.5;,\n";
              coords += coordOf(grid, x, y, ";") + ";,\n";
            },
            [&](int a, int b, int c) {
              faces += "3;" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ";,\n";
            });
  vertices.replace(vertices.size() - 2, 1, ";");
  faces.replace(faces.size() - 2, 1, ";");
  coords.replace(coords.size() - 2, 1, ";");
  const std::string coordBlock =
      textured ? "MeshTextureCoords {\n" + std::to_string(grid.vertices()) + ";\n" + coords + "}\n"
               : "";
  return "xof 0302txt 0032\nFrame Body {\nMesh {\n" + std::to_string(grid.vertices()) + ";\n" +
         vertices + std::to_string(grid.faces()) + ";\n" + faces + coordBlock + "}\n}\n";
}

// With textured set, the document also has a material, which every face
// takes, and each face corner a texture coordinate.
std::string mqoFile(const Grid& grid, bool textured) {
  std::vector<std::string> coords;
  std::string vertices, faces;
  grid.each([&](int x, int y) {
              vertices += std::to_string(x) + " " + std::to_string(y) + " 0.5\n";
              coords.push_back(coordOf(grid, x, y, " "));
            },
            [&](int a, int b, int c) {
              faces += "3 V(" + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + ")";
              if (textured) faces += " M(0) UV(" + coords[a] + " " + coords[b] + " " + coords[c] + ")";
              faces += "\n";
            });
  const std::string material = textured ? "Material 1 {\n\"m\" col(1 1 1 1)\n}\n" : "";
  return "Metasequoia Document\nFormat Text Ver 1.0\n" + material + "Object \"obj1\" {\nvertex " +
         std::to_string(grid.vertices()) + " {\n" + vertices + "}\nface " +
         std::to_string(grid.faces()) + " {\n" + faces + "}\n}\n";
}

std::string stlFile(const Grid& grid, bool /*textured*/) {
  std::vector<std::string> points;
  std::string text = "solid grid\n";
  grid.each([&](int x, int y) { points.push_back(std::to_string(x) + " " + std::to_string(y) + " 0.5\n"); },
            [&](int a, int b, int c) {
              text += "facet normal 0 0 1\nouter loop\nvertex " + points[a] + "vertex " + points[b] +
                      "vertex " + points[c] + "endloop\nendfacet\n";
            });
  return text + "endsolid grid\n";
}

struct Case {
  const char* name;
  std::string (*text)(const Grid&, bool textured);
  bool textured;
  const char* suffix;
  std::function<bool(zm_IFSTexture&, const std::string&)> read;
};

// The reads: into the face set alone, and into the textured set.
std::vector<Case> readCases() {
  return {
      {".x", xFile, false, ".x",
       [](zm_IFSTexture& texture, const std::string& path) {
         return texture.getIFS()->loadD3DX(path, "", true);
       }},
      {"MQO", mqoFile, false, ".mqo",
       [](zm_IFSTexture& texture, const std::string& path) {
         return texture.getIFS()->readMQOFile(path, "obj1", true, false, false);
       }},
      {"STL", stlFile, false, ".stl",
       [](zm_IFSTexture& texture, const std::string& path) {
         return texture.getIFS()->readSTLFile(path, true, 0.0);
       }},
      {"textured .x", xFile, true, ".x",
       [](zm_IFSTexture& texture, const std::string& path) {
         return texture.loadD3DX(path, "", -1);
       }},
      {"textured MQO", mqoFile, true, ".mqo",
       [](zm_IFSTexture& texture, const std::string& path) {
         return texture.readMQOFile(path, "obj1", -1, false);
       }},
  };
}

// How many allocations a read into a fresh textured model makes (counted
// on the second read, past any first-use allocation).
long long allocationsOfRead(const std::function<bool(zm_IFSTexture&)>& read) {
  long long count = 0;
  for (int round = 0; round < 2; ++round) {
    zm_Image image(64, 64);
    zm_IFSTexture texture(&image);
    buildSmallModel(&texture);
    allocations = 0;
    read(texture);
    count = allocations.load();
  }
  return count;
}

}  // namespace

// Every limit from none to enough for the whole read, in steps: each read
// either succeeds or answers false with the set and its texture as they
// were, and the process goes on either way.
TEST(ReaderOutOfMemory, AReadEitherReplacesTheSetOrLeavesItAsItWas) {
  const Grid grid(60);
  constexpr std::size_t step = std::size_t{24} << 10;
  constexpr int mostSteps = 400;
  for (const Case& c : readCases()) {
    SCOPED_TRACE(c.name);
    const zm_readertest::TextFile file(c.text(grid, c.textured), c.suffix);
    const auto read = [&](zm_IFSTexture& texture) { return c.read(texture, file.path()); };
    int refusals = 0;
    // The first step leaves room for the caller's copies of the arguments.
    int k = 1;
    for (; k < mostSteps; ++k) {
      const int outcome = outcomeUnderLimit(read, [&] { return limitTo(k * step); },
                                            grid.vertices(), grid.faces());
      ASSERT_TRUE(outcome == readAndReplaced || outcome == refusedAndKept)
          << "limit " << k * step << " bytes: outcome " << outcome;
      if (outcome == readAndReplaced) break;
      ++refusals;
    }
    EXPECT_LT(k, mostSteps) << "no limit let the read through";
    EXPECT_GT(refusals, 5) << "the steps should go through the read";
  }
}

// The last allocations of a read come after its build (coordinates, rest
// places, palette): each of them failing alone still leaves the set and its
// texture as they were.
TEST(ReaderOutOfMemory, EachOfTheLastAllocationsOfAReadFailingLeavesTheSetAsItWas) {
  const Grid grid(6);
  constexpr long long lastAllocations = 40;
  for (const Case& c : readCases()) {
    SCOPED_TRACE(c.name);
    const zm_readertest::TextFile file(c.text(grid, c.textured), c.suffix);
    const auto read = [&](zm_IFSTexture& texture) { return c.read(texture, file.path()); };
    const long long total = allocationsOfRead(read);
    ASSERT_GT(total, lastAllocations);
    int refusals = 0;
    for (long long n = total - lastAllocations; n < total; ++n) {
      const int outcome = outcomeUnderLimit(read, [&] { return failAllocationAfter(n); },
                                            grid.vertices(), grid.faces());
      ASSERT_TRUE(outcome == readAndReplaced || outcome == refusedAndKept)
          << "allocation " << n << " of " << total << ": outcome " << outcome;
      if (outcome == refusedAndKept) ++refusals;
    }
    EXPECT_GT(refusals, lastAllocations / 2) << "the failures should reach the read";
  }
}
