// The file entry points of zm_IFSTexture. Each read creates its format's
// reader with this texture as the target, runs it once and deletes it.
#include <string>

#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

// Metasequoia reader not yet joined: nothing was read.
bool zm_IFSTexture::readMQOFile(std::string /*fileName*/, std::string /*objectName*/,
                                int /*materialFilter*/, bool /*splitByTexCoord*/) {
  return false;
}

// Metasequoia reader not yet joined: nothing was read.
bool zm_IFSTexture::loadMQOData(const std::string& /*text*/, std::string /*objectName*/,
                                int /*materialFilter*/, bool /*splitByTexCoord*/) {
  return false;
}
