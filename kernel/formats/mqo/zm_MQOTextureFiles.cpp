// The Metasequoia entry points of the textured shapes (zm_IFSTexture,
// zm_MeshTexture). Each read creates the reader with the texture as its
// target, runs it once and deletes it. They live with the reader, which
// builds on the shapes; the shapes' members of the same names forward here.
// Each read is whole or nothing (zm_ReadWhole).
#include <string>

#include "kernel/formats/mqo/zm_MQOParser.h"
#include "kernel/formats/zm_Formats.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_MeshTexture.h"

namespace {

// One read into a textured face set, whole or nothing with its coordinates
// and groups; read runs the reader on a file or on text. The copies a split
// made share one normal afterwards when smooth split normals is on, so the
// split does not show in shading.
template <class Read>
bool readTextured(zm_IFSTexture& texture, const std::string& source, bool splitByTexCoord,
                  Read&& read) {
  return zm_ReadWhole(&texture, "zm_MQOParser", source, [&] {
    zm_MQOParser parser;
    parser.setIFSTexture(&texture);
    parser.setSplitByTexCoord(splitByTexCoord);
    if (!read(parser)) return false;
    if (texture.getSmoothSplitNormals()) texture.smoothSplitNormals();
    return true;
  });
}

}  // namespace

bool zm_Formats::readMQOFile(zm_IFSTexture& texture, std::string fileName,
                             std::string objectName, int materialFilter, bool splitByTexCoord) {
  return readTextured(texture, fileName, splitByTexCoord, [&](zm_MQOParser& parser) {
    return parser.readFile(fileName, objectName, materialFilter, true);
  });
}

// The same for text in memory, which has no header.
bool zm_Formats::loadMQOData(zm_IFSTexture& texture, const std::string& text,
                             std::string objectName, int materialFilter, bool splitByTexCoord) {
  return readTextured(texture, "text in memory", splitByTexCoord, [&](zm_MQOParser& parser) {
    return parser.readMemory(text, objectName, materialFilter, true);
  });
}

// Every material of the document (filter -1); the build flag reaches no
// shape here.
bool zm_Formats::readMQOFile(zm_MeshTexture& mesh, std::string fileName, std::string objectName,
                             bool splitByTexCoord) {
  return zm_ReadWhole(static_cast<zm_ParserData*>(nullptr), "zm_MQOParser", fileName, [&] {
    zm_MQOParser parser;
    parser.setMeshTexture(&mesh);
    parser.setSplitByTexCoord(splitByTexCoord);
    return parser.readFile(fileName, objectName, -1, true);
  });
}
