#include "kernel/shapes/zm_ShapeFiles.h"

namespace {

// What a program without the formats library gets: no file is read or
// written, and a face set owns no skin data.
class zm_NoShapeFiles final : public zm_ShapeFiles {
 public:
  bool readSMF(zm_ParserData*, std::string) const override { return false; }
  bool readVRML(zm_ParserData*, std::string, bool, bool) const override { return false; }
  bool readSTL(zm_ParserData*, std::string, bool, double) const override { return false; }
  bool readHRC(zm_ParserData*, std::string) const override { return false; }
  bool read3DC(zm_ParserData*, std::string, bool) const override { return false; }
  bool readDXF(zm_ParserData*, std::string, bool) const override { return false; }
  bool readMQO(zm_ParserData*, std::string, const MQOOptions&) const override { return false; }
  bool loadMQOData(zm_ParserData*, const std::string&, const MQOOptions&) const override {
    return false;
  }
  bool readD3DX(zm_ParserData*, std::string, std::string, int, bool) const override {
    return false;
  }
  bool writeVRMLAnimation(const zm_MeshView&, std::string, const std::vector<double>*,
                          const std::vector<zm_Vector>*, const zm_Material*,
                          bool) const override {
    return false;
  }
  bool writeVRML(const zm_MeshView&, std::string, const zm_Material*, bool) const override {
    return false;
  }
  bool writeSTL(const zm_MeshView&, std::string) const override { return false; }
  bool writeDXF(const zm_MeshView&, std::string, bool) const override { return false; }
  zm_D3DXSkinData* newSkinData() const override { return nullptr; }
  void deleteSkinData(zm_D3DXSkinData*) const override {}
};

// Constant-initialised and never destroyed: usable from the first static
// initialiser to the last destructor of the program.
const zm_NoShapeFiles noShapeFiles{};
// Set while the program starts, before any thread runs.
const zm_ShapeFiles* installedFiles = nullptr;

}  // namespace

const zm_ShapeFiles& zm_ShapeFiles::get() {
  return installedFiles ? *installedFiles : noShapeFiles;
}

void zm_ShapeFiles::install(const zm_ShapeFiles* files) { installedFiles = files; }
