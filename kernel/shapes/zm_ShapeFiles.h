#pragma once
// The model file entry points that a face set and a solid share. Each read
// makes its format's reader with the target shape, runs it once and deletes
// it; each write does the same with its format's writer on the shape's mesh
// view. The readers and writers build on the shapes (kernel/formats), so a
// face set reaches them through this interface, which it is handed when it
// is made: zm_Formats::shapeFiles() (kernel/formats/zm_Formats.h) is the one
// implementation, and the face set's constructor names it from the header.
#include <string>
#include <vector>

#include "kernel/core/zm_Vector.h"

class zm_D3DXSkinData;
class zm_Material;
class zm_MeshView;
class zm_ParserData;

class zm_ShapeFiles {
 public:
  // Metasequoia options: the object to read, the material filter (-1 for
  // every material) and the reader's flags.
  struct MQOOptions {
    std::string objectName;
    int materialFilter;
    bool checkFlag;
    bool splitByTexCoord;
    bool useMaterial;
  };

  virtual bool readSMF(zm_ParserData* target, std::string fileName) const = 0;
  virtual bool readVRML(zm_ParserData* target, std::string fileName, bool useMaterial,
                        bool checkFlag) const = 0;
  virtual bool readSTL(zm_ParserData* target, std::string fileName, bool merge,
                       double tolerance) const = 0;
  virtual bool readHRC(zm_ParserData* target, std::string fileName) const = 0;
  virtual bool read3DC(zm_ParserData* target, std::string fileName, bool merge) const = 0;
  virtual bool readDXF(zm_ParserData* target, std::string fileName, bool merge) const = 0;
  virtual bool readMQO(zm_ParserData* target, std::string fileName,
                       const MQOOptions& options) const = 0;
  // Metasequoia text in memory (no header).
  virtual bool loadMQOData(zm_ParserData* target, const std::string& text,
                           const MQOOptions& options) const = 0;
  // The mesh of a text .x file, without its skeleton and motion.
  virtual bool readD3DX(zm_ParserData* target, std::string fileName, std::string objectName,
                        int materialFilter, bool checkFlag) const = 0;

  virtual bool writeVRMLAnimation(const zm_MeshView& mesh, std::string fileName,
                                  const std::vector<double>* keyTimes,
                                  const std::vector<zm_Vector>* keyPositions,
                                  const zm_Material* material, bool split) const = 0;
  virtual bool writeVRML(const zm_MeshView& mesh, std::string fileName,
                         const zm_Material* material, bool split) const = 0;
  virtual bool writeSTL(const zm_MeshView& mesh, std::string fileName) const = 0;
  virtual bool writeDXF(const zm_MeshView& mesh, std::string fileName,
                        bool noFourthCorner) const = 0;

  // The empty skin data a face set starts with, and its release.
  virtual zm_D3DXSkinData* newSkinData() const = 0;
  virtual void deleteSkinData(zm_D3DXSkinData* skin) const = 0;

 protected:
  // Never deleted through this interface: an implementation outlives every
  // shape made with it (the formats library's has static duration).
  ~zm_ShapeFiles() = default;
};
