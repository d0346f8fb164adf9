// A program as a user of the kernel writes it: it makes a face set and a
// solid, reads the same text STL file into both and prints what they hold.
// hand_link_test.sh compiles and links it by hand against the kernel's
// static libraries, without the build system's help.
#include <cstdio>

#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Solid.h"

namespace {

// A tetrahedron: 4 corners, each shared by 3 of its 4 triangles.
const char* const tetrahedron =
    "solid tetra\n"
    "facet normal 0 0 -1\n outer loop\n"
    "  vertex 0 0 0\n  vertex 0 1 0\n  vertex 1 0 0\n endloop\nendfacet\n"
    "facet normal 0 -1 0\n outer loop\n"
    "  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 0 1\n endloop\nendfacet\n"
    "facet normal -1 0 0\n outer loop\n"
    "  vertex 0 0 0\n  vertex 0 0 1\n  vertex 0 1 0\n endloop\nendfacet\n"
    "facet normal 1 1 1\n outer loop\n"
    "  vertex 1 0 0\n  vertex 0 1 0\n  vertex 0 0 1\n endloop\nendfacet\n"
    "endsolid tetra\n";

bool writeFile(const char* path) {
  std::FILE* file = std::fopen(path, "w");
  if (!file) return false;
  const bool written = std::fputs(tetrahedron, file) >= 0;
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !writeFile(argv[1])) {
    std::fprintf(stderr, "usage: %s <scratch file to write the STL to>\n", argv[0]);
    return 2;
  }
  zm_IndexFaceSet set;
  const bool setRead = set.readSTLFile(argv[1], true, 0.0);
  std::printf("face set: read %d, %d vertices, %d faces\n", setRead ? 1 : 0, set.getVertexSize(),
              set.getFaceSize());
  zm_Solid solid;
  const bool solidRead = solid.readSTLFile(argv[1], true, 0.0);
  std::printf("solid: read %d, %d vertices, %d edges, %d loops\n", solidRead ? 1 : 0,
              static_cast<int>(solid.vertexCount()), static_cast<int>(solid.edgeCount()),
              static_cast<int>(solid.loopCount()));
  return 0;
}
