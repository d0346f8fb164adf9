// Fuzzes the text .x reader through a face set, as a program loading a model
// would: by the first mesh, by an object name and with a material filter. A
// load either builds a set of triangles whose corners all name its vertices
// or fails and leaves the set, its positions and its skin data as they were;
// the loaded set is then posed through its frames, weights and animation
// keys at a few times, and a second load of the same file replaces the skin
// rather than adding to it. The same loads go through a textured face set,
// whose coordinates (one per vertex, scaled to the image buffer) and skin
// follow the same rule.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/zm_FuzzSupport.h"
#include "kernel/core/zm_FVector.h"
#include "kernel/core/zm_Image.h"
#include "kernel/formats/x/zm_D3DXSkinData.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using zm_fuzz::MemoryFile;
using zm_fuzz::require;

// Loaded, the set stands in its rest pose: every vertex where a float holds
// it.
void requireSound(const zm_IndexFaceSet& set) {
  const int vertices = set.getVertexSize();
  require(set.getFaceType() == zm_IndexFaceSet::triangles);
  for (int vertex = 0; vertex < vertices; ++vertex) require(zm_FitsFloat(set.getPosition(vertex)));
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

// 100 x 50 pixels in a 128 x 64 buffer, so coordinates are stored scaled.
zm_Image& textureImage() {
  static zm_Image* image = new zm_Image(100, 50);
  return *image;
}

void loadTextured(const std::string& path, const std::string& object, int filter) {
  zm_IFSTexture texture(&textureImage());
  zm_IndexFaceSet& set = *texture.getIFS();
  texture.getCoincidentVertices()->assign(2, std::vector<int>());
  const zm_D3DXSkinData* emptySkin = set.getSkinData();
  if (!texture.loadD3DX(path, object, filter)) {
    require(set.getVertexSize() == 0 && set.getFaceSize() == 0);
    require(texture.getTextureCoords().empty());
    require(texture.getCoincidentVertices()->size() == 2);
    require(set.getSkinData() == emptySkin && emptySkin->getFrameCount() == 0);
    return;
  }
  requireSound(set);
  const int size = set.getVertexSize();
  require(static_cast<int>(texture.getTextureCoords().size()) == size);
  require(texture.getCoincidentVertices()->empty());
  for (int face = 0; face < set.getFaceSize(); ++face) {
    for (int corner = 0; corner < 3; ++corner) texture.getTextureCoord(face, corner);
  }
  const int weightSets = set.getSkinData()->getWeightSetCount();
  for (double time : {-1.0, 0.0, 0.5, 10.0, 1e9}) texture.applyAnimationAt(time);
  require(texture.loadD3DX(path, object, filter));
  require(set.getVertexSize() == size);
  require(static_cast<int>(texture.getTextureCoords().size()) == size);
  require(set.getSkinData()->getWeightSetCount() == weightSets);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size, "x");
  load(file.path(), "", -1);
  load(file.path(), "Body", 0);
  loadTextured(file.path(), "", -1);
  loadTextured(file.path(), "Body", 1);
  return 0;
}
