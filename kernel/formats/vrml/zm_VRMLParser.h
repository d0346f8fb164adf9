#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_Material.h"
#include "kernel/core/zm_Vector.h"
#include "kernel/formats/zm_FileParserBase.h"
#include "kernel/formats/zm_VertexMergeTable.h"

// Reads the Shape nodes of a VRML 2.0 text file into one shape. Every Shape
// adds the points of its Coordinate node, the faces of its coordIndex list
// and, when it has a Material node, one palette material that all of its
// faces use (faces of a Shape without one carry material id -1).
//
// This reads the node structure only as far as braces, brackets and a few
// whole-word keywords; it is no general VRML parser. Point and index lists
// are read number by number whatever their layout (commas, blanks and line
// breaks all separate). An index below -1 or not below its Shape's point
// count fails the read, as does a number too large for its type or spelled
// "nan" or "inf", and a file whose braces do not all close (cut short).
//
// The palette is replaced by the file's materials only for the build, and
// put back as it was when the build fails; the target is cleared and built
// only once the file has parsed.
class zm_VRMLParser : public zm_FileParserBase {
 public:
  // merge selects vertex merging (across all Shapes of the file) and is the
  // build flag; useMaterial sets the material mode after a successful build:
  // per-face palette materials when the palette is not empty, else one
  // material for the whole shape.
  bool readFile(const std::string& fileName, bool useMaterial, bool merge);

  // The Material fields of a Shape node's text, from the position of the
  // word "Material" on.
  static zm_Material readMaterial(const std::string& node, std::size_t material);

 private:
  struct Mesh {
    std::vector<zm_Vector> positions;
    std::vector<std::vector<int>> faces;
    std::vector<int> materialIds;
    std::vector<zm_Material> materials;
    zm_VertexMergeTable table;
  };
  std::string collectShapeText(std::FILE* file, long long* openBraces);
  static bool parseShapes(const std::string& text, bool merge, Mesh* mesh);
  // A Shape node's text, from the word "Shape" to its closing brace.
  static bool parseShape(const std::string& node, bool merge, Mesh* mesh);
  static bool readPoints(const std::string& node, bool merge, Mesh* mesh, std::vector<int>* ids);
  static bool readFaces(const std::string& node, const std::vector<int>& ids, Mesh* mesh,
                        std::size_t* faceCount);
  bool build(Mesh* mesh, bool useMaterial, bool merge);
};
