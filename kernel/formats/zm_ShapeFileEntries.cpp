// The one implementation of the shapes' file entry points (zm_ShapeFiles),
// which every face set is handed when it is made and every solid reads and
// writes through.
#include <utility>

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
#include "kernel/formats/zm_Formats.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ShapeFiles.h"

namespace {

// Each read is whole or nothing, and memory running out fails it with a
// report (zm_ReadWhole).
template <typename Parser, typename... Options>
bool readInto(const char* reader, zm_ParserData* target, const std::string& fileName,
              Options... options) {
  // The same target goes to zm_ReadWhole, which sets its contents aside, and to the parser, which
  // fills it; with two different shapes a failed read would not be undone. Capturing by reference
  // is enough because zm_ReadWhole runs the lambda before it returns, while the options are still
  // alive.
  return zm_ReadWhole(target, reader, fileName, [&] {
    Parser parser;
    parser.setTarget(target);
    return parser.readFile(fileName, options...);
  });
}

// Shared by the file and the in-memory read so that both treat these options alike. The object
// name, material filter and check flag are not set here; they travel as arguments of the read
// call.
void setUp(zm_MQOParser* parser, zm_ParserData* target, const zm_ShapeFiles::MQOOptions& options) {
  parser->setTarget(target);
  parser->setSplitByTexCoord(options.splitByTexCoord);
  parser->setUseMaterial(options.useMaterial);
}

// Adds no data members: each read or write makes its own parser or writer on the stack and drops
// it on return. That is why one constant object can serve all shapes.
class zm_ShapeFileEntries final : public zm_ShapeFiles {
 public:
  bool readSMF(zm_ParserData* target, std::string fileName) const override {
    return readInto<zm_SMFParser>("zm_SMFParser", target, fileName);
  }
  bool readVRML(zm_ParserData* target, std::string fileName, bool useMaterial,
                bool checkFlag) const override {
    // The options reach readFile by position, and both are bool, so swapping them would still
    // compile; keep them in the order of the parser's parameters.
    return readInto<zm_VRMLParser>("zm_VRMLParser", target, fileName, useMaterial, checkFlag);
  }
  bool readSTL(zm_ParserData* target, std::string fileName, bool merge,
               double tolerance) const override {
    return readInto<zm_STLParser>("zm_STLParser", target, fileName, merge, tolerance);
  }
  bool readHRC(zm_ParserData* target, std::string fileName) const override {
    return readInto<zm_HRCParser>("zm_HRCParser", target, fileName);
  }
  bool read3DC(zm_ParserData* target, std::string fileName, bool merge) const override {
    return readInto<zm_3DCParser>("zm_3DCParser", target, fileName, merge);
  }
  bool readDXF(zm_ParserData* target, std::string fileName, bool merge) const override {
    return readInto<zm_DXFParser>("zm_DXFParser", target, fileName, merge);
  }
  bool readMQO(zm_ParserData* target, std::string fileName,
               const MQOOptions& options) const override {
    // Does not go through readInto, because setUp has to hand the parser its options between its
    // construction and readFile.
    return zm_ReadWhole(target, "zm_MQOParser", fileName, [&] {
      zm_MQOParser parser;
      setUp(&parser, target, options);
      return parser.readFile(fileName, options.objectName, options.materialFilter,
                             options.checkFlag);
    });
  }
  bool loadMQOData(zm_ParserData* target, const std::string& text,
                   const MQOOptions& options) const override {
    // There is no file name to give, so this text takes its place in the report when memory runs
    // out.
    return zm_ReadWhole(target, "zm_MQOParser", "text in memory", [&] {
      zm_MQOParser parser;
      setUp(&parser, target, options);
      return parser.readMemory(text, options.objectName, options.materialFilter,
                               options.checkFlag);
    });
  }
  bool readD3DX(zm_ParserData* target, std::string fileName, std::string objectName,
                int materialFilter, bool checkFlag) const override {
    // The by-value objectName is moved into the option pack to spare a copy; fileName is passed by
    // reference, as it is needed again for a report after the parser is gone.
    return readInto<zm_D3DXParser>("zm_D3DXParser", target, fileName, std::move(objectName),
                                   materialFilter, checkFlag);
  }

  bool writeVRMLAnimation(const zm_MeshView& mesh, std::string fileName,
                          const std::vector<double>* keyTimes,
                          const std::vector<zm_Vector>* keyPositions, const zm_Material* material,
                          bool split) const override {
    // The writers run without zm_ReadWhole: the mesh is only read, so there is nothing to put
    // back. A std::bad_alloc that leaves a writer therefore reaches the caller instead of becoming
    // false. The writer is given the mesh's address, and being local it is gone before the
    // caller's mesh can be.
    zm_VRMLWriter writer(&mesh);
    return writer.writeAnimationFile(fileName, keyTimes, keyPositions, material, split);
  }
  bool writeVRML(const zm_MeshView& mesh, std::string fileName, const zm_Material* material,
                 bool split) const override {
    zm_VRMLWriter writer(&mesh);
    return writer.writeFile(fileName, material, split);
  }
  bool writeSTL(const zm_MeshView& mesh, std::string fileName) const override {
    zm_STLWriter writer(&mesh);
    return writer.writeFile(fileName);
  }
  bool writeDXF(const zm_MeshView& mesh, std::string fileName,
                bool noFourthCorner) const override {
    zm_DXFWriter writer(&mesh);
    return writer.writeFile(fileName, noFourthCorner);
  }

  // Owned from here by the face set's pointer, whose deleter calls back below.
  zm_D3DXSkinData* newSkinData() const override { return new zm_D3DXSkinData; }
  // Pairs with the new in newSkinData, in a file where zm_D3DXSkinData is a complete type, as
  // delete needs to run its destructor. A null pointer is allowed and does nothing.
  void deleteSkinData(zm_D3DXSkinData* skin) const override { delete skin; }
};

// Constant-initialised and never destroyed: usable from the first static
// initialiser to the last destructor of the program.
const zm_ShapeFileEntries shapeFileEntries{};

}  // namespace

// Hands out the same object on each call, typed as the interface, so callers need to know none of
// the parsers or writers and must not delete what they get.
const zm_ShapeFiles& zm_Formats::shapeFiles() { return shapeFileEntries; }
