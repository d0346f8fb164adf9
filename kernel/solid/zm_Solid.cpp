#include "kernel/solid/zm_Solid.h"

#include <new>
#include <utility>

#include "kernel/core/zm_ObjectType.h"
#include "kernel/formats/zm_Formats.h"
#include "kernel/shapes/zm_ShapeFiles.h"
#include "kernel/solid/datafile/zm_DataFileWriter.h"
#include "kernel/solid/datafile/zm_FileInput.h"
#include "kernel/solid/zm_SolidView.h"

zm_Solid::zm_Solid()
    : dataBase_(std::make_unique<zm_DataBase>()), palette_(std::make_unique<zm_MatAdmin>()) {
  setObjectType(ZM_SOLID);
  setDataBase(dataBase_.get());
  setPalette(palette_.get());
}

// The layers above only point at the store and the palette; nothing walks
// them once they are unhooked, before the members free them.
zm_Solid::~zm_Solid() {
  setDataBase(nullptr);
  setPalette(nullptr);
}

// Each reader fills the solid through the shape interface, which clears it
// only once the file has parsed; the draw lists of the old shape go first.
const zm_ShapeFiles& zm_Solid::filesForRead() {
  clearCache();
  return zm_Formats::shapeFiles();
}

bool zm_Solid::readSMFFile(std::string fileName) {
  return filesForRead().readSMF(this, std::move(fileName));
}
bool zm_Solid::readVRMLFile(std::string fileName, bool useMaterial, bool checkFlag) {
  return filesForRead().readVRML(this, std::move(fileName), useMaterial, checkFlag);
}
bool zm_Solid::readSTLFile(std::string fileName, bool merge, double tolerance) {
  return filesForRead().readSTL(this, std::move(fileName), merge, tolerance);
}
bool zm_Solid::readHRCFile(std::string fileName) {
  return filesForRead().readHRC(this, std::move(fileName));
}
bool zm_Solid::read3DCFile(std::string fileName, bool merge) {
  return filesForRead().read3DC(this, std::move(fileName), merge);
}
bool zm_Solid::readDXFFile(std::string fileName, bool merge) {
  return filesForRead().readDXF(this, std::move(fileName), merge);
}

bool zm_Solid::readMQOFile(std::string fileName, std::string objectName, bool checkFlag,
                           bool splitByTexCoord, bool useMaterial) {
  return readMQOFileFiltered(std::move(fileName), std::move(objectName), -1, checkFlag,
                             splitByTexCoord, useMaterial);
}

bool zm_Solid::readMQOFileFiltered(std::string fileName, std::string objectName,
                                   int materialFilter, bool checkFlag, bool splitByTexCoord,
                                   bool useMaterial) {
  const zm_ShapeFiles::MQOOptions options{std::move(objectName), materialFilter, checkFlag,
                                          splitByTexCoord, useMaterial};
  return filesForRead().readMQO(this, std::move(fileName), options);
}

// The solid takes the mesh only; frames and weights have no place in it.
bool zm_Solid::loadD3DX(std::string fileName, std::string objectName, int materialFilter,
                        bool checkFlag) {
  return filesForRead().readD3DX(this, std::move(fileName), std::move(objectName),
                                 materialFilter, checkFlag);
}

bool zm_Solid::loadD3DX(std::string fileName, std::string objectName, bool checkFlag) {
  return loadD3DX(std::move(fileName), std::move(objectName), -1, checkFlag);
}

bool zm_Solid::writeVRMLAnimationFile(std::string fileName, const std::vector<double>* keyTimes,
                                      const std::vector<zm_Vector>* keyPositions,
                                      const zm_Material* material, bool split) {
  return zm_Formats::shapeFiles().writeVRMLAnimation(zm_SolidView(*this), std::move(fileName),
                                                 keyTimes, keyPositions, material, split);
}

bool zm_Solid::writeVRMLFile(std::string fileName, const zm_Material* material, bool split) {
  return zm_Formats::shapeFiles().writeVRML(zm_SolidView(*this), std::move(fileName), material,
                                        split);
}

bool zm_Solid::writeSTLFile(std::string fileName) {
  return zm_Formats::shapeFiles().writeSTL(zm_SolidView(*this), std::move(fileName));
}

bool zm_Solid::writeDXFFile(std::string fileName, bool noFourthCorner) {
  return zm_Formats::shapeFiles().writeDXF(zm_SolidView(*this), std::move(fileName),
                                       noFourthCorner);
}

void zm_Solid::clearData(bool clearPaletteToo) {
  clearSolid();
  clearAttributes();
  if (clearPaletteToo) clearPalette();
}

void zm_Solid::copyFrom(const zm_Solid& other) {
  if (&other == this) return;
  clearSolid();
  dataBase_->copyFrom(*other.dataBase_);
  makeAllCaches();
}

bool zm_Solid::compare(const zm_Solid& other) const { return dataBase_->compare(*other.dataBase_); }

bool zm_Solid::saveDataFile(std::string fileName, int mode) {
  zm_DataFileWriter writer;
  writer.setDataBase(dataBase_.get());
  return writer.writeFile(std::move(fileName), mode);
}

bool zm_Solid::saveDataFile(std::FILE* stream, int mode) {
  zm_DataFileWriter writer;
  writer.setDataBase(dataBase_.get());
  return writer.writeFile(stream, mode);
}

bool zm_Solid::loadDataFile(std::string fileName, bool sizeFlag) {
  return load([&](zm_FileInput& reader) { return reader.readFile(std::move(fileName)); },
              sizeFlag);
}

bool zm_Solid::loadDataFile(std::FILE* stream, int mode, bool sizeFlag) {
  return load([&](zm_FileInput& reader) { return reader.readFile(stream, mode); }, sizeFlag);
}

// The draw lists are made at once: an operator run on the loaded solid
// would otherwise start a list that the renderer takes for complete. A file
// too large for the memory or the element range left is a failed read.
template <class Read>
bool zm_Solid::load(Read&& read, bool sizeFlag) {
  clearSolid();
  try {
    zm_FileInput reader;
    reader.setDataBase(dataBase_.get());
    reader.setSizeFlag(sizeFlag);
    if (read(reader)) {
      makeAllCaches();
      return true;
    }
  } catch (const std::bad_alloc&) {
  }
  clearAll();
  return false;
}

void zm_Solid::printPalette(const std::string& tag) const { palette_->Print(0, tag); }
