#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/formats/zm_FileParserBase.h"
#include "kernel/formats/zm_VertexMergeTable.h"

// Reads the 3DFACE entities of a text DXF file into the target shape, each
// as a triangle or, when its fourth corner differs from its third, a quad.
// Everything else in the file - header, tables, other entities - is passed
// over. Group codes and entity names are found in any case and with any
// blanks around them.
//
// A corner the entity does not give keeps its value from the entity before
// (all corners start at the origin). With merging on, equal corners become
// one vertex; the merge flag is also the build flag handed to the shape.
//
// A file without a 3DFACE that gives its first corner fails the read, and so
// does one cut short: the file must end with "EOF" after every section it
// opened was closed with "ENDSEC". The target is cleared and built only once
// the file has parsed.
class zm_DXFParser : public zm_FileParserBase {
 public:
  bool readFile(const std::string& fileName, bool merge);

 private:
  struct Mesh {
    std::vector<zm_Vector> positions;
    std::vector<std::vector<int>> faces;
    zm_VertexMergeTable table;
  };
  struct Entity {
    zm_Vector corners[4];
    bool hasFourth = false;
  };

  bool checkHeader(std::FILE* file);
  bool parseEntities(std::FILE* file, bool merge, Mesh* mesh);
  // Stores the value line of a corner's coordinate (corner * 3 + axis);
  // false for a value too large for a double.
  static bool storeCoordinate(int coordinate, const char* begin, const char* end, Entity* entity);
  static void emitFace(const Entity& entity, bool merge, Mesh* mesh);
};
