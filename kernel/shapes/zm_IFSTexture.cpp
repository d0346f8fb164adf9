#include "kernel/shapes/zm_IFSTexture.h"

#include <algorithm>
#include <utility>

#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

zm_IFSTexture::zm_IFSTexture(zm_Image* image, const zm_ShapeFiles& files)
    : zm_Texture(image), faceSet(std::make_unique<zm_IndexFaceSet>(files)) {
  setObjectType(ZM_IFSTEXTURE);
  setImage(image);
}

zm_IFSTexture::~zm_IFSTexture() = default;

// What a read set aside: the face set's own contents and the texture's.
struct zm_IFSTexture::Mapping final : zm_ParserData::Contents {
  std::unique_ptr<zm_ParserData::Contents> faceSet;
  std::vector<zm_UVCoord> texCoords;
  std::vector<std::vector<int>> coincidentVertices;
};

std::unique_ptr<zm_ParserData::Contents> zm_IFSTexture::setAsideForRead() {
  auto aside = std::make_unique<Mapping>();
  aside->faceSet = faceSet->setAsideForRead();
  texCoords.swap(aside->texCoords);
  coincidentVertices.swap(aside->coincidentVertices);
  return aside;
}

void zm_IFSTexture::putBack(std::unique_ptr<zm_ParserData::Contents> contents) noexcept {
  auto* aside = dynamic_cast<Mapping*>(contents.get());
  if (!aside) return;
  faceSet->putBack(std::move(aside->faceSet));
  texCoords.swap(aside->texCoords);
  coincidentVertices.swap(aside->coincidentVertices);
}

void zm_IFSTexture::clear() {
  initBase();
  texCoords.clear();
}

// The coordinate list may be shorter than the vertex list: a reader stores
// nothing for faces without coordinates or for an image too small to draw.
zm_UVCoord zm_IFSTexture::getTextureCoord(int face, int corner) const {
  const int type = faceSet->getFaceType();
  if (type != zm_IndexFaceSet::triangles && type != zm_IndexFaceSet::quads) return zm_UVCoord(0, 0);
  const int vertex = faceSet->getFaceData(face, corner);
  if (vertex < 0) {
    zm_ReportError("zm_IFSTexture", "getTextureCoord", 1, "Face ID Error.");
    return zm_UVCoord(0, 0);
  }
  if (static_cast<std::size_t>(vertex) >= texCoords.size()) return zm_UVCoord(0, 0);
  return texCoords[vertex];
}

// Each scale is the image side over the buffer side, narrowed to float
// before the product as the drawing expects.
void zm_IFSTexture::setTextureCoord(int face, int corner, const zm_UVCoord& coord) {
  const zm_Dimension* imageSize = getImageSize();
  const zm_Dimension* bufferSize = getBufferSize();
  if (!getImageBuf() || !imageSize || !bufferSize) return;
  if (bufferSize->w < minBufferSide || bufferSize->h < minBufferSide) return;
  const int vertex = faceSet->getFaceData(face, corner);
  if (vertex < 0) return;
  const std::size_t entry = static_cast<std::size_t>(vertex);
  if (texCoords.size() <= entry) texCoords.resize(entry + 1);
  const float fw = static_cast<float>(double(imageSize->w) / double(bufferSize->w));
  const float fh = static_cast<float>(double(imageSize->h) / double(bufferSize->h));
  texCoords[entry] = zm_UVCoord(coord.s * fw, coord.t * fh);
}

bool zm_IFSTexture::setPosition(int vertex, const zm_Vector& position, int indexBase) {
  const long long i = static_cast<long long>(vertex) - indexBase;
  if (coincidentVertices.empty()) {
    return i >= 0 && i <= 0x7fffffff && faceSet->setPosition(static_cast<int>(i), position, 0);
  }
  if (i < 0 || i >= static_cast<long long>(coincidentVertices.size())) return false;
  if (!faceSet->setPosition(static_cast<int>(i), position, 0)) return false;
  for (int copy : coincidentVertices[i]) {
    if (!faceSet->setPosition(copy, position, 0)) return false;
  }
  return true;
}

bool zm_IFSTexture::setPosition(int vertex, double x, double y, double z, int indexBase) {
  return setPosition(vertex, zm_Vector(x, y, z), indexBase);
}

bool zm_IFSTexture::setPosition(int vertex, const double position[3], int indexBase) {
  if (!position) return false;
  return setPosition(vertex, zm_Vector(position[0], position[1], position[2]), indexBase);
}

void zm_IFSTexture::smoothSplitNormals() {
  for (std::size_t v = 0; v < coincidentVertices.size(); ++v) {
    if (!coincidentVertices[v].empty()) shareGroupNormal(static_cast<int>(v));
  }
}

void zm_IFSTexture::shareGroupNormal(int vertex) {
  const std::vector<int>& copies = coincidentVertices[static_cast<std::size_t>(vertex)];
  zm_Vector sum = faceSet->getVertexNormal(vertex);
  for (int copy : copies) sum = sum + faceSet->getVertexNormal(copy);
  sum.normalize();
  faceSet->setVertexNormal(vertex, sum);
  for (int copy : copies) faceSet->setVertexNormal(copy, sum);
}

// The face set refreshes only the vertices around the moved ones, each from
// its own faces, which pulls a group's members apart. A group with a member
// among them takes every member's own normal again (the others still hold
// the shared one) and shares their sum, so the result is the load's.
void zm_IFSTexture::updateVertexNormals() {
  zm_IndexFaceSet& set = *faceSet;
  if (!smoothSplit || coincidentVertices.empty()) {
    set.updateVertexNormals();
    return;
  }
  if (set.getVertexNormals().empty()) {  // made whole: every group shares again
    set.updateVertexNormals();
    smoothSplitNormals();
    return;
  }
  set.updateFaceNormals();  // flags the corners of every face that changed
  const std::vector<unsigned char> refreshed = set.getVertexUpdateFlags();
  set.updateVertexNormals();
  const auto wasRefreshed = [&refreshed](int vertex) {
    return vertex >= 0 && static_cast<std::size_t>(vertex) < refreshed.size() &&
           refreshed[static_cast<std::size_t>(vertex)] != 0;
  };
  for (std::size_t v = 0; v < coincidentVertices.size(); ++v) {
    const std::vector<int>& copies = coincidentVertices[v];
    const int vertex = static_cast<int>(v);
    if (copies.empty()) continue;
    if (!wasRefreshed(vertex) && std::none_of(copies.begin(), copies.end(), wasRefreshed)) continue;
    restoreOwnNormal(vertex);
    for (int copy : copies) restoreOwnNormal(copy);
    shareGroupNormal(vertex);
  }
}

// The normalized sum of the vertex's face normals, as the face set makes it.
void zm_IFSTexture::restoreOwnNormal(int vertex) {
  if (faceSet->getVertexFaces().empty()) faceSet->makeVertexFaceList();
  const zm_VertexFaceList& vertexFaces = faceSet->getVertexFaces();
  if (vertex < 0 || static_cast<std::size_t>(vertex) >= vertexFaces.size()) return;
  const std::vector<zm_FVector>& faceNormals = faceSet->getFaceNormals();
  zm_Vector sum;
  for (int face : vertexFaces[static_cast<std::size_t>(vertex)]) {
    sum += zm_Vector(faceNormals[static_cast<std::size_t>(face)]);
  }
  sum.normalize();
  faceSet->setVertexNormal(vertex, sum);
}

