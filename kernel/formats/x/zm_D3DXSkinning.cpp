// The .x entry points of the face sets (zm_IndexFaceSet, zm_IFSTexture):
// reading a skinned mesh and posing it. They need the .x reader and its skin
// data, so they live with the reader, which builds on the shapes; the
// shapes' members of the same names forward here.
#include <memory>
#include <new>
#include <utility>

#include "kernel/formats/x/zm_D3DXParser.h"
#include "kernel/formats/x/zm_D3DXSkinData.h"
#include "kernel/formats/zm_Formats.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ShapeFiles.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

bool zm_Formats::loadD3DX(zm_IndexFaceSet& set, std::string fileName, std::string objectName,
                          int materialFilter, bool checkFlag) {
  return zm_ReadWhole(&set, "zm_D3DXParser", fileName, [&] {
    zm_D3DXParser parser;
    parser.setTarget(&set);
    return readSkinned(set, &parser, fileName, objectName, materialFilter, checkFlag);
  });
}

bool zm_Formats::loadD3DXThrough(zm_IndexFaceSet& set, zm_D3DXParser* parser,
                                 std::string fileName, std::string objectName,
                                 int materialFilter, bool checkFlag) {
  return zm_ReadWhole(&set, "zm_D3DXParser", fileName, [&] {
    return readSkinned(set, parser, fileName, objectName, materialFilter, checkFlag);
  });
}

// The skin is collected in a fresh object so that a failed read cannot leave
// the set with half a skeleton, and so that a second file's frames and
// weights replace the first one's instead of adding to them. It takes the
// set's place last, and goes again if posing the set runs out of memory.
bool zm_Formats::readSkinned(zm_IndexFaceSet& set, zm_D3DXParser* parser,
                             const std::string& fileName, const std::string& objectName,
                             int materialFilter, bool checkFlag) {
  zm_IndexFaceSet::SkinDataPointer skin(set.files->newSkinData(),
                                        zm_IndexFaceSet::SkinDataRelease{set.files});
  parser->setSkinTarget(skin.get());
  if (!parser->readFile(fileName, objectName, materialFilter, checkFlag)) return false;
  set.basePositions = set.positions;  // the new mesh's rest places, whatever its size
  set.skinData.swap(skin);
  try {
    applyAnimationAt(set, zm_D3DXSkinData::restTime);
  } catch (const std::bad_alloc&) {
    set.skinData.swap(skin);
    throw;
  }
  return true;
}

// The rest places are taken from the current positions whenever the vertex
// count changed since they were taken. Without skin weights there is no pose
// to apply, so the vertices stay where they are.
void zm_Formats::applyAnimationAt(zm_IndexFaceSet& set, double time) {
  if (set.basePositions.size() != set.positions.size()) set.basePositions = set.positions;
  zm_D3DXSkinData* skin = set.skinData.get();
  if (!skin || !skin->hasInfluences()) return;
  skin->setTime(time);
  for (int i = 0; i < set.getVertexSize(); ++i) {
    set.setPosition(i, zm_Vector(skin->skinVertex(i, set.basePositions[i])));
  }
}

// The set is built, given its coordinates and skin and posed at its rest
// pose only when the whole file was read; a failed read leaves the texture,
// its face set, coordinates, groups and skin as they were. A .x mesh is never
// split: the groups of an earlier split went aside with the mesh they
// described, and the texture reads on without any.
bool zm_Formats::loadD3DX(zm_IFSTexture& texture, std::string fileName, std::string objectName,
                          int materialFilter) {
  return zm_ReadWhole(&texture, "zm_D3DXParser", fileName, [&] {
    zm_D3DXParser parser;
    parser.setTextureTarget(&texture);
    return readSkinned(*texture.getIFS(), &parser, fileName, objectName, materialFilter, true);
  });
}
