// The model file entry points of zm_IndexFaceSet, shared with the solid
// through zm_ShapeFiles: each read runs its format's reader on this set once;
// each write runs its format's writer on the set's mesh view; what the set
// held waits aside while a read runs. The .x entry
// points, which also fill the set's skin data, live with the .x reader
// (kernel/formats/x/zm_D3DXSkinning.cpp).
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/shapes/zm_FaceSetView.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_ShapeFiles.h"

// What a read set aside. The geometry's moves are member-wise moves of
// vectors and numbers: setting aside and putting back cannot fail. The
// palette and the material mode stay in the set, which a read may keep
// (zm_ReplaceShape) or replace (zm_BuildWithPalette); a copy waits here.
struct zm_IndexFaceSet::Geometry final : zm_ParserData::Contents {
  zm_FaceSetGeometry geometry;
  zm_MatAdmin palette;
  unsigned char materialMode = 0;
};

static_assert(std::is_nothrow_swappable<zm_FaceSetGeometry>::value,
              "a set's contents move aside and back without failing");

std::unique_ptr<zm_ParserData::Contents> zm_IndexFaceSet::setAsideForRead() {
  auto aside = std::make_unique<Geometry>();
  aside->palette = palette;
  aside->materialMode = getMaterialMode();
  std::swap<zm_FaceSetGeometry>(*this, aside->geometry);
  return aside;
}

// Contents of another kind of shape were never this set's: nothing to put
// back.
void zm_IndexFaceSet::putBack(std::unique_ptr<Contents> contents) noexcept {
  auto* aside = dynamic_cast<Geometry*>(contents.get());
  if (!aside) return;
  std::swap<zm_FaceSetGeometry>(*this, aside->geometry);
  palette.getPalette()->swap(*aside->palette.getPalette());
  palette.setColorID(aside->palette.getColorID());
  setMaterialMode(aside->materialMode);
}

void zm_IndexFaceSet::SkinDataRelease::operator()(zm_D3DXSkinData* skin) const {
  files->deleteSkinData(skin);
}

bool zm_IndexFaceSet::readSMFFile(std::string fileName) {
  return files->readSMF(this, std::move(fileName));
}

bool zm_IndexFaceSet::readVRMLFile(std::string fileName, bool useMaterial, bool checkFlag) {
  return files->readVRML(this, std::move(fileName), useMaterial, checkFlag);
}

bool zm_IndexFaceSet::readSTLFile(std::string fileName, bool merge, double tolerance) {
  return files->readSTL(this, std::move(fileName), merge, tolerance);
}

bool zm_IndexFaceSet::readHRCFile(std::string fileName) {
  return files->readHRC(this, std::move(fileName));
}

bool zm_IndexFaceSet::read3DCFile(std::string fileName, bool merge) {
  return files->read3DC(this, std::move(fileName), merge);
}

bool zm_IndexFaceSet::readDXFFile(std::string fileName, bool merge) {
  return files->readDXF(this, std::move(fileName), merge);
}

// Every material of the document (filter -1).
bool zm_IndexFaceSet::readMQOFile(std::string fileName, std::string objectName, bool checkFlag,
                                  bool splitByTexCoord, bool useMaterial) {
  return readMQOFile(std::move(fileName), std::move(objectName), -1, checkFlag, splitByTexCoord,
                     useMaterial);
}

bool zm_IndexFaceSet::readMQOFile(std::string fileName, std::string objectName,
                                  int materialFilter, bool checkFlag, bool splitByTexCoord,
                                  bool useMaterial) {
  const zm_ShapeFiles::MQOOptions options{std::move(objectName), materialFilter, checkFlag,
                                          splitByTexCoord, useMaterial};
  return files->readMQO(this, std::move(fileName), options);
}

// Text in memory has no header; every material of the document (filter -1).
bool zm_IndexFaceSet::loadMQOData(const std::string& text, std::string objectName,
                                  bool checkFlag, bool splitByTexCoord, bool useMaterial) {
  const zm_ShapeFiles::MQOOptions options{std::move(objectName), -1, checkFlag, splitByTexCoord,
                                          useMaterial};
  return files->loadMQOData(this, text, options);
}

bool zm_IndexFaceSet::writeVRMLAnimationFile(std::string fileName,
                                             const std::vector<double>* keyTimes,
                                             const std::vector<zm_Vector>* keyPositions,
                                             const zm_Material* material, bool split) {
  return files->writeVRMLAnimation(zm_FaceSetView(*this), std::move(fileName),
                                                 keyTimes, keyPositions, material, split);
}

bool zm_IndexFaceSet::writeVRMLFile(std::string fileName, const zm_Material* material,
                                    bool split) {
  return files->writeVRML(zm_FaceSetView(*this), std::move(fileName), material,
                                        split);
}

bool zm_IndexFaceSet::writeSTLFile(std::string fileName) {
  return files->writeSTL(zm_FaceSetView(*this), std::move(fileName));
}

bool zm_IndexFaceSet::writeDXFFile(std::string fileName, bool noFourthCorner) {
  return files->writeDXF(zm_FaceSetView(*this), std::move(fileName),
                                       noFourthCorner);
}
