// Fuzzes the text .x reader through a face set, as a program loading a model
// would: by the first mesh, by an object name and with a material filter. A
// load either builds a set of triangles whose corners all name its vertices
// or fails and leaves the set, its positions and its skin data as they were;
// the loaded set is then posed through its frames, weights and animation
// keys at a few times, and a second load of the same file replaces the skin
// rather than adding to it.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/zm_FuzzSupport.h"
#include "kernel/formats/x/zm_D3DXSkinData.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using zm_fuzz::MemoryFile;
using zm_fuzz::require;

void requireSound(const zm_IndexFaceSet& set) {
  const int vertices = set.getVertexSize();
  require(set.getFaceType() == zm_IndexFaceSet::triangles);
  for (int face = 0; face < set.getFaceSize(); ++face) {
    for (int index : set.getFaceIndices(face)) require(index >= 0 && index < vertices);
  }
}

void load(const std::string& path, const std::string& object, int filter) {
  zm_IndexFaceSet set;
  const zm_D3DXSkinData* emptySkin = set.getSkinData();
  if (!set.loadD3DX(path, object, filter, true)) {
    require(set.getVertexSize() == 0 && set.getFaceSize() == 0);
    require(set.getSkinData() == emptySkin && emptySkin->getFrameCount() == 0);
    return;
  }
  requireSound(set);
  const int size = set.getVertexSize();
  const zm_D3DXSkinData* skin = set.getSkinData();
  require(static_cast<int>(skin->getInfluences().size()) == size);
  const int frames = skin->getFrameCount();
  const int weightSets = skin->getWeightSetCount();
  for (double time : {-1.0, 0.0, 0.5, 10.0, 1e9}) set.applyAnimationAt(time);
  require(set.getVertexSize() == size);
  require(set.loadD3DX(path, object, filter, true));
  require(set.getVertexSize() == size);
  require(set.getSkinData()->getFrameCount() == frames);
  require(set.getSkinData()->getWeightSetCount() == weightSets);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size, "x");
  load(file.path(), "", -1);
  load(file.path(), "Body", 0);
  return 0;
}
