// The file entry points of zm_IFSTexture. Each read creates its format's
// reader with this texture as the target, runs it once and deletes it.
#include <string>

#include "kernel/formats/mqo/zm_MQOParser.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

// The copies a split made share one normal afterwards when smooth split
// normals is on, so the split does not show in shading.
bool zm_IFSTexture::readMQOFile(std::string fileName, std::string objectName, int materialFilter,
                                bool splitByTexCoord) {
  zm_MQOParser parser;
  parser.setIFSTexture(this);
  parser.setSplitByTexCoord(splitByTexCoord);
  if (!parser.readFile(fileName, objectName, materialFilter, true)) return false;
  if (smoothSplit) smoothSplitNormals();
  return true;
}

// The same for text in memory, which has no header.
bool zm_IFSTexture::loadMQOData(const std::string& text, std::string objectName,
                                int materialFilter, bool splitByTexCoord) {
  zm_MQOParser parser;
  parser.setIFSTexture(this);
  parser.setSplitByTexCoord(splitByTexCoord);
  if (!parser.readMemory(text.c_str(), objectName, materialFilter, true)) return false;
  if (smoothSplit) smoothSplitNormals();
  return true;
}
