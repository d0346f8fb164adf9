#pragma once
// A shape whose own file readers and writers do nothing and fail: the base of
// the shapes that tests and fuzz targets hand a reader.

#include <string>
#include <vector>

#include "kernel/core/zm_ObjectType.h"
#include "kernel/shapes/zm_ParserData.h"

class zm_StubShape : public zm_ParserData {
 public:
  explicit zm_StubShape(int objectType = ZM_SHAPE) : zm_ParserData(objectType) {}
  bool readSMFFile(std::string) override { return false; }
  bool readVRMLFile(std::string, bool, bool) override { return false; }
  bool readSTLFile(std::string, bool, double) override { return false; }
  bool readHRCFile(std::string) override { return false; }
  bool read3DCFile(std::string, bool) override { return false; }
  bool readDXFFile(std::string, bool) override { return false; }
  bool readMQOFile(std::string, std::string, bool, bool, bool) override { return false; }
  bool writeVRMLAnimationFile(std::string, const std::vector<double>*,
                              const std::vector<zm_Vector>*, const zm_Material*, bool) override {
    return false;
  }
  bool writeVRMLFile(std::string, const zm_Material*, bool) override { return false; }
  bool writeSTLFile(std::string) override { return false; }
  bool writeDXFFile(std::string, bool) override { return false; }
};
