// The .x entry points of the face sets (zm_IndexFaceSet, zm_IFSTexture):
// reading a skinned mesh and posing it. They need the .x reader and its skin
// data, so they live with the reader, which builds on the shapes.
#include <memory>
#include <utility>

#include "kernel/formats/x/zm_D3DXParser.h"
#include "kernel/formats/x/zm_D3DXSkinData.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

bool zm_IndexFaceSet::loadD3DX(std::string fileName, std::string objectName, int materialFilter,
                               bool checkFlag) {
  zm_D3DXParser parser;
  parser.setTarget(this);
  return loadD3DXThrough(&parser, std::move(fileName), std::move(objectName), materialFilter,
                         checkFlag);
}

bool zm_IndexFaceSet::loadD3DX(std::string fileName, std::string objectName, bool checkFlag) {
  return loadD3DX(std::move(fileName), std::move(objectName), -1, checkFlag);
}

// The skin is collected in a fresh object so that a failed read cannot leave
// the set with half a skeleton, and so that a second file's frames and
// weights replace the first one's instead of adding to them.
bool zm_IndexFaceSet::loadD3DXThrough(zm_D3DXParser* parser, std::string fileName,
                                      std::string objectName, int materialFilter,
                                      bool checkFlag) {
  SkinDataPointer skin(new zm_D3DXSkinData);
  parser->setSkinTarget(skin.get());
  if (!parser->readFile(std::move(fileName), std::move(objectName), materialFilter, checkFlag)) {
    return false;
  }
  skinData = std::move(skin);
  basePositions = positions;  // the new mesh's rest places, whatever its size
  applyAnimationAt(-1.0);
  return true;
}

// The rest places are taken from the current positions whenever the vertex
// count changed since they were taken. Without skin weights there is no pose
// to apply, so the vertices stay where they are.
void zm_IndexFaceSet::applyAnimationAt(double time) {
  if (basePositions.size() != positions.size()) basePositions = positions;
  if (!skinData || !skinData->hasInfluences()) return;
  skinData->setTime(time);
  for (int i = 0; i < getVertexSize(); ++i) {
    setPosition(i, zm_Vector(skinData->skinVertex(i, basePositions[i])));
  }
}

void zm_IFSTexture::applyAnimationAt(double time) { faceSet->applyAnimationAt(time); }

// The set is built, given its coordinates and skin and posed at its rest
// pose only when the whole file was read; a failed read leaves the texture,
// its face set, coordinates, groups and skin as they were. A .x mesh is never
// split, so the groups of an earlier split go with the mesh they described.
bool zm_IFSTexture::loadD3DX(std::string fileName, std::string objectName, int materialFilter) {
  zm_D3DXParser parser;
  parser.setTextureTarget(this);
  if (!faceSet->loadD3DXThrough(&parser, std::move(fileName), std::move(objectName),
                                materialFilter, true)) {
    return false;
  }
  coincidentVertices.clear();
  return true;
}
