#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel/core/zm_Shape.h"
#include "kernel/core/zm_Vector.h"

class zm_Material;

// The interface through which a model-file reader fills a shape, and through
// which a shape reads and writes itself by file name. A reader never knows
// which kind of shape it fills: it calls clearForParse once, parses, and
// hands what it gathered to buildFromLists once.
//
// The read and write operations are thin: each creates the reader or writer
// of its format, points it at this shape (a writer at the shape's mesh view),
// runs it once and deletes it, through the entry points that face sets and
// solids share (zm_ShapeFiles). Every one of them returns true on success.
// The interface holds no data of its own.
class zm_ParserData : public zm_Shape {
 public:
  explicit zm_ParserData(int objectType) : zm_Shape(objectType) {}
  ~zm_ParserData() override;

  // Replaces the shape's geometry. Vertex i of the face lists (counted from
  // 1) is positions[i-1]; each face lists its vertices counter-clockwise
  // seen from its front. faceMaterialIds, when given, holds one palette index
  // per face. What checkFlag asks for belongs to the shape. Positions and
  // faces must both be given; the lists stay the caller's.
  virtual bool buildFromLists(const std::vector<zm_Vector>* positions,
                              const std::vector<std::vector<int>>* faces,
                              const std::vector<int>* faceMaterialIds, bool checkFlag) = 0;
  // Makes the shape ready for a reader to fill it.
  virtual void clearForParse() = 0;

  // A read replaces the shape whole or not at all (zm_ReadWhole in the
  // formats library): before it, setAsideForRead moves what the shape holds
  // out of it, without copying, and leaves the shape as a fresh one of its
  // kind; when the read fails, putBack drops what the read built and moves
  // the old contents back. The default keeps nothing aside (null): such a
  // shape answers for its own failed builds. setAsideForRead may throw
  // std::bad_alloc, before anything moved; putBack cannot fail.
  class Contents {
   public:
    virtual ~Contents() = default;
  };
  virtual std::unique_ptr<Contents> setAsideForRead() { return nullptr; }
  virtual void putBack(std::unique_ptr<Contents> /*contents*/) noexcept {}

  virtual bool readSMFFile(std::string fileName) = 0;
  virtual bool readVRMLFile(std::string fileName, bool useMaterial, bool checkFlag) = 0;
  // No reader uses the tolerance; it is kept for callers that pass one.
  virtual bool readSTLFile(std::string fileName, bool merge, double tolerance) = 0;
  virtual bool readHRCFile(std::string fileName) = 0;
  virtual bool read3DCFile(std::string fileName, bool merge) = 0;
  virtual bool readDXFFile(std::string fileName, bool merge) = 0;
  virtual bool readMQOFile(std::string fileName, std::string objectName, bool checkFlag,
                           bool splitByTexCoord, bool useMaterial) = 0;

  virtual bool writeVRMLAnimationFile(std::string fileName, const std::vector<double>* keyTimes,
                                      const std::vector<zm_Vector>* keyPositions,
                                      const zm_Material* material, bool split) = 0;
  virtual bool writeVRMLFile(std::string fileName, const zm_Material* material, bool split) = 0;
  virtual bool writeSTLFile(std::string fileName) = 0;
  virtual bool writeDXFFile(std::string fileName, bool noFourthCorner) = 0;
};
