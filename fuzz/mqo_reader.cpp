// Fuzzes the Metasequoia reader. The first byte picks the flags (split by
// texture coordinate, use materials, a material filter); the rest is the
// document, read from a file and from memory into every target kind:
// - a checking shape (cleared once before one build; corners name vertices,
//   material ids name the palette or are -1), split on and off;
// - a face set, a solid (files only: the solid has no memory entry), a mesh
//   texture and a textured face set, each either filled soundly or left as
//   it was.
#include <cstdint>
#include <string>

#include "fuzz/zm_FuzzSupport.h"
#include "kernel/core/zm_Image.h"
#include "kernel/formats/mqo/zm_MQOParser.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_MeshTexture.h"
#include "kernel/solid/zm_Solid.h"

namespace {

using zm_fuzz::require;

struct Options {
  bool split;
  bool useMaterial;
  int filter;
};

const char* const objectName = "obj1";

// Reads through a bare reader, from the file (path non-empty) or the text.
template <typename Setup>
bool readWith(const std::string& path, const std::string& text, const Options& o, Setup setup) {
  zm_MQOParser parser;
  setup(&parser);
  parser.setSplitByTexCoord(o.split);
  parser.setUseMaterial(o.useMaterial);
  return path.empty() ? parser.readMemory(text, objectName, o.filter, true)
                      : parser.readFile(path, objectName, o.filter, true);
}

void checkShape(const std::string& path, const std::string& text, Options o) {
  for (bool split : {true, false}) {
    o.split = split;
    zm_fuzz::CheckingShape shape(true);
    shape.requireOutcome(readWith(path, text, o, [&](zm_MQOParser* p) { p->setTarget(&shape); }));
  }
}

void checkFaceSet(const std::string& path, const std::string& text, const Options& o) {
  zm_IndexFaceSet set;
  const bool read = path.empty() ? set.loadMQOData(text, objectName, true, o.split, o.useMaterial)
                                 : set.readMQOFile(path, objectName, o.filter, true, o.split,
                                                   o.useMaterial);
  zm_fuzz::requireFaceSet(set, read);
  if (!read) require(set.getPaletteSize() == 0);
  for (int face = 0; face < set.getFaceSize(); ++face) {
    const int id = set.getFaceMaterialID(face);
    require(id >= -1 && id < set.getPaletteSize());
  }
}

void checkSolid(const std::string& path, const Options& o) {
  zm_Solid solid;
  const bool read =
      solid.readMQOFileFiltered(path, objectName, o.filter, true, o.split, o.useMaterial);
  if (!read) require(solid.getPaletteSize() == 0);
}

void checkMeshTexture(const std::string& path, const std::string& text, const Options& o) {
  zm_MeshTexture mesh;
  const bool read = readWith(path, text, o, [&](zm_MQOParser* p) { p->setMeshTexture(&mesh); });
  const int triangles = mesh.getTriNum();
  if (!read) require(triangles == 0);
  require(mesh.getPositions().size() == 3 * static_cast<std::size_t>(triangles));
  require(mesh.getTextureCoords().size() == 3 * static_cast<std::size_t>(triangles));
}

void checkIFSTexture(const std::string& path, const std::string& text, const Options& o) {
  zm_Image image(64, 64);
  zm_IFSTexture texture(&image);
  const bool read = path.empty() ? texture.loadMQOData(text, objectName, o.filter, o.split)
                                 : texture.readMQOFile(path, objectName, o.filter, o.split);
  const zm_IndexFaceSet* set = texture.getIFS();
  zm_fuzz::requireFaceSet(*set, read);
  const int vertices = set->getVertexSize();
  require(texture.getTextureCoords().size() <= static_cast<std::size_t>(vertices));
  const auto& groups = *texture.getCoincidentVertices();
  require(groups.size() <= static_cast<std::size_t>(vertices));
  for (const auto& group : groups) {
    for (int copy : group) require(copy >= 0 && copy < vertices);
  }
  for (int face = 0; face < set->getFaceSize(); ++face) {
    for (int corner = 0; corner < 3; ++corner) texture.getTextureCoord(face, corner);
  }
  if (vertices > 0) texture.setPosition(0, zm_Vector(1, 2, 3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Options options{(data[0] & 1) != 0, (data[0] & 2) != 0,
                        (data[0] & 4) != 0 ? (data[0] >> 4) % 3 : -1};
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  zm_fuzz::MemoryFile file(data + 1, size - 1, "mqo");
  for (const std::string& path : {file.path(), std::string()}) {
    checkShape(path, text, options);
    checkFaceSet(path, text, options);
    checkMeshTexture(path, text, options);
    checkIFSTexture(path, text, options);
  }
  checkSolid(file.path(), options);
  return 0;
}
