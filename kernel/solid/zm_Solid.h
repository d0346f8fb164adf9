#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/zm_MatAdmin.h"
#include "kernel/solid/zm_SolidBase.h"

class zm_ShapeFiles;

// A half-edge solid that owns its element store and its material palette:
// it reads model files through the shape interface, and saves and loads its
// store in the kernel's own data file (text mode 0, binary mode 1).
//
// Loading, copying and clearing replace the whole solid: each starts from an
// emptied store, discards the undo history and leaves the draw lists made
// for what it left. A failed load leaves the store empty.
class zm_Solid : public zm_SolidBase {
 public:
  zm_Solid();
  ~zm_Solid() override;
  zm_Solid(const zm_Solid&) = delete;
  zm_Solid& operator=(const zm_Solid&) = delete;

  // Model files, read and written through the kernel's readers and writers.
  bool readSMFFile(std::string fileName) override;
  bool readVRMLFile(std::string fileName, bool useMaterial, bool checkFlag) override;
  bool readSTLFile(std::string fileName, bool merge, double tolerance) override;
  bool readHRCFile(std::string fileName) override;
  bool read3DCFile(std::string fileName, bool merge) override;
  bool readDXFFile(std::string fileName, bool merge) override;
  bool readMQOFile(std::string fileName, std::string objectName, bool checkFlag,
                   bool splitByTexCoord, bool useMaterial) override;
  bool readMQOFileFiltered(std::string fileName, std::string objectName, int materialFilter,
                           bool checkFlag, bool splitByTexCoord, bool useMaterial);
  bool loadD3DX(std::string fileName, std::string objectName, int materialFilter, bool checkFlag);
  bool loadD3DX(std::string fileName, std::string objectName, bool checkFlag);
  bool writeVRMLAnimationFile(std::string fileName, const std::vector<double>* keyTimes,
                              const std::vector<zm_Vector>* keyPositions,
                              const zm_Material* material, bool split) override;
  bool writeVRMLFile(std::string fileName, const zm_Material* material, bool split) override;
  bool writeSTLFile(std::string fileName) override;
  bool writeDXFFile(std::string fileName, bool noFourthCorner) override;

  // Empties the store, the attributes, the draw lists and the history, and
  // the palette when asked.
  void clearData(bool clearPalette);
  bool isEmpty() const { return vertexCount() <= 0; }
  // The store becomes a copy of the other's; palette and attributes stay.
  void copyFrom(const zm_Solid& other);
  bool compare(const zm_Solid& other) const;
  bool checkData() const { return checkAll(); }

  // A whole data file by name, or the body only into the caller's stream.
  bool saveDataFile(std::string fileName, int mode);
  bool saveDataFile(std::FILE* stream, int mode);
  // sizeFlag: whether the file carries vertex sizes and edge widths (a
  // binary file must be read as it was written).
  bool loadDataFile(std::string fileName, bool sizeFlag);
  bool loadDataFile(std::FILE* stream, int mode, bool sizeFlag);

  void printPalette(const std::string& tag) const;

 private:
  // Empties the solid and fills it with read(reader) on a reader of its store.
  template <class Read>
  bool load(Read&& read, bool sizeFlag);
  const zm_ShapeFiles& filesForRead();

  std::unique_ptr<zm_DataBase> dataBase_;
  std::unique_ptr<zm_MatAdmin> palette_;
};
