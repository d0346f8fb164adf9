// The Metasequoia reader's texture targets: a mesh texture, which takes the
// triangles corner by corner, and a textured face set, whose face set is
// built like any shape and which then takes the coordinates and the groups
// of split vertices.
#include "kernel/formats/mqo/zm_MQOParser.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_MeshTexture.h"

void zm_MQOParser::setMeshTexture(zm_MeshTexture* mesh) {
  meshTexture = mesh;
  ifsTexture = nullptr;
  setTarget(nullptr);
}

void zm_MQOParser::setIFSTexture(zm_IFSTexture* texture) {
  ifsTexture = texture;
  meshTexture = nullptr;
  setTarget(texture ? texture->getIFS() : nullptr);
}

// A mesh texture needs three coordinates per triangle: a face the document
// gives none gets (0, 0) at every corner rather than failing the read, so a
// partly textured object still loads whole. A textured face set stores
// coordinates only for the faces that have them. Without a split the set
// gets no groups: each vertex then moves alone.
bool zm_MQOParser::deliverTextures() {
  if (meshTexture) {
    if (faces.size() > static_cast<std::size_t>(zm_MeshTexture::maxTriangles)) return false;
    const int count = static_cast<int>(faces.size());
    if (!meshTexture->setTriNum(count)) return false;
    for (int t = 0; t < count; ++t) {
      zm_Vector corners[3];
      zm_UVCoord coords[3];
      for (int k = 0; k < 3; ++k) {
        corners[k] = vertices[faces[t][k] - 1];
        if (faceCoords[t].size() == 3) coords[k] = faceCoords[t][k];
      }
      meshTexture->setTriPos(t, corners);
      meshTexture->setTriTextureCoord(t, coords);
    }
  }
  if (ifsTexture) {
    // The previous mesh's coordinates go first: a vertex whose faces carry
    // none now must read (0, 0), not what an earlier document gave it.
    ifsTexture->clearTextureCoords();
    for (std::size_t f = 0; f < faceCoords.size(); ++f) {
      for (std::size_t k = 0; k < faceCoords[f].size(); ++k) {
        ifsTexture->setTextureCoord(static_cast<int>(f), static_cast<int>(k), faceCoords[f][k]);
      }
    }
    std::vector<std::vector<int>>* groups = ifsTexture->getCoincidentVertices();
    if (splitByTexCoord) {
      *groups = splitGroups;
    } else {
      groups->clear();
    }
  }
  return true;
}
