// Fuzzes the text .x reader into a half-edge solid: the mesh (first, or by
// object name with a material filter) is built with topology checking. A
// load either fails, leaving the fresh solid empty, or gives a solid that
// passes its own consistency check; a second, refused load (another object
// name) leaves it as it was.

#include <cstdint>
#include <string>

#include "fuzz/zm_FuzzSupport.h"
#include "kernel/solid/zm_Solid.h"

namespace {

using zm_fuzz::MemoryFile;
using zm_fuzz::require;

void load(const std::string& path, const std::string& object, int filter) {
  zm_Solid solid;
  if (!solid.loadD3DX(path, object, filter, true)) {
    require(solid.isEmpty());
    return;
  }
  require(solid.checkData());
  const int32_t vertices = solid.vertexCount();
  const int32_t loops = solid.loopCount();
  require(!solid.loadD3DX(path, "\x01no such object", -1, true));
  require(solid.vertexCount() == vertices && solid.loopCount() == loops);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size, "x");
  load(file.path(), "", -1);
  load(file.path(), "Body", 1);
  return 0;
}
