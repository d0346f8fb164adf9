// The file entry points of zm_IndexFaceSet. Each read creates its format's
// reader, makes this set the reader's target, runs it once and deletes it;
// each write does the same with its format's writer.
#include <memory>
#include <utility>

#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/formats/3dc/zm_3DCParser.h"
#include "kernel/formats/dxf/zm_DXFParser.h"
#include "kernel/formats/dxf/zm_DXFWriter.h"
#include "kernel/formats/hrc/zm_HRCParser.h"
#include "kernel/formats/mqo/zm_MQOParser.h"
#include "kernel/formats/smf/zm_SMFParser.h"
#include "kernel/formats/stl/zm_STLParser.h"
#include "kernel/formats/stl/zm_STLWriter.h"
#include "kernel/formats/vrml/zm_VRMLParser.h"
#include "kernel/formats/vrml/zm_VRMLWriter.h"
#include "kernel/formats/x/zm_D3DXParser.h"
#include "kernel/formats/x/zm_D3DXSkinData.h"

bool zm_IndexFaceSet::readSMFFile(std::string fileName) {
  zm_SMFParser parser;
  parser.setTarget(this);
  return parser.readFile(fileName);
}

bool zm_IndexFaceSet::readVRMLFile(std::string fileName, bool useMaterial, bool checkFlag) {
  zm_VRMLParser parser;
  parser.setTarget(this);
  return parser.readFile(fileName, useMaterial, checkFlag);
}

bool zm_IndexFaceSet::readSTLFile(std::string fileName, bool merge, double tolerance) {
  zm_STLParser parser;
  parser.setTarget(this);
  return parser.readFile(fileName, merge, tolerance);
}

bool zm_IndexFaceSet::readHRCFile(std::string fileName) {
  zm_HRCParser parser;
  parser.setTarget(this);
  return parser.readFile(fileName);
}

bool zm_IndexFaceSet::read3DCFile(std::string fileName, bool merge) {
  zm_3DCParser parser;
  parser.setTarget(this);
  return parser.readFile(fileName, merge);
}

bool zm_IndexFaceSet::readDXFFile(std::string fileName, bool merge) {
  zm_DXFParser parser;
  parser.setTarget(this);
  return parser.readFile(fileName, merge);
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
  zm_MQOParser parser;
  parser.setTarget(this);
  parser.setSplitByTexCoord(splitByTexCoord);
  parser.setUseMaterial(useMaterial);
  return parser.readFile(fileName, objectName, materialFilter, checkFlag);
}

// Text in memory has no header; every material of the document (filter -1).
bool zm_IndexFaceSet::loadMQOData(const std::string& text, std::string objectName,
                                  bool checkFlag, bool splitByTexCoord, bool useMaterial) {
  zm_MQOParser parser;
  parser.setTarget(this);
  parser.setSplitByTexCoord(splitByTexCoord);
  parser.setUseMaterial(useMaterial);
  return parser.readMemory(text.c_str(), objectName, -1, checkFlag);
}

bool zm_IndexFaceSet::loadD3DX(std::string fileName, std::string objectName, int materialFilter,
                               bool checkFlag) {
  zm_D3DXParser parser;
  parser.setTarget(this);
  return loadD3DXThrough(&parser, std::move(fileName), std::move(objectName), materialFilter,
                         checkFlag);
}

// The skin is collected in a fresh object so that a failed read cannot leave
// the set with half a skeleton, and so that a second file's frames and
// weights replace the first one's instead of adding to them.
bool zm_IndexFaceSet::loadD3DXThrough(zm_D3DXParser* parser, std::string fileName,
                                      std::string objectName, int materialFilter,
                                      bool checkFlag) {
  auto skin = std::make_unique<zm_D3DXSkinData>();
  parser->setSkinTarget(skin.get());
  if (!parser->readFile(std::move(fileName), std::move(objectName), materialFilter, checkFlag)) {
    return false;
  }
  skinData = std::move(skin);
  basePositions = positions;  // the new mesh's rest places, whatever its size
  applyAnimationAt(-1.0);
  return true;
}

bool zm_IndexFaceSet::loadD3DX(std::string fileName, std::string objectName, bool checkFlag) {
  return loadD3DX(std::move(fileName), std::move(objectName), -1, checkFlag);
}

// The rest places are taken from the current positions whenever the vertex
// count changed since they were taken. Without skin weights there is no pose
// to apply, so the vertices stay where they are.
void zm_IndexFaceSet::applyAnimationAt(double time) {
  if (basePositions.size() != positions.size()) basePositions = positions;
  if (!skinData->hasInfluences()) return;
  skinData->setTime(time);
  for (int i = 0; i < getVertexSize(); ++i) {
    setPosition(i, zm_Vector(skinData->skinVertex(i, basePositions[i])));
  }
}

bool zm_IndexFaceSet::writeVRMLAnimationFile(std::string fileName,
                                             const std::vector<double>* keyTimes,
                                             const std::vector<zm_Vector>* keyPositions,
                                             const zm_Material* material, bool split) {
  zm_VRMLWriter writer(this);
  return writer.writeAnimationFile(fileName, keyTimes, keyPositions, material, split);
}

bool zm_IndexFaceSet::writeVRMLFile(std::string fileName, const zm_Material* material,
                                    bool split) {
  zm_VRMLWriter writer(this);
  return writer.writeFile(fileName, material, split);
}

bool zm_IndexFaceSet::writeSTLFile(std::string fileName) {
  zm_STLWriter writer(this);
  return writer.writeFile(fileName);
}

bool zm_IndexFaceSet::writeDXFFile(std::string fileName, bool noFourthCorner) {
  zm_DXFWriter writer(this);
  return writer.writeFile(fileName, noFourthCorner);
}
