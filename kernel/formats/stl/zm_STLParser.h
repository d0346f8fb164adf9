#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/formats/zm_BlockLines.h"
#include "kernel/formats/zm_FileParserBase.h"
#include "kernel/formats/zm_VertexMergeTable.h"

// Reads a text STL file into the target shape: every "outer loop" ...
// "endloop" block becomes one face with as many corners as it has "vertex"
// lines. Keywords are found in any case and anywhere in their line; facet
// normals are not read (the shape makes its own).
//
// With merging on, equal positions (within 1e-12 per coordinate) become one
// vertex, so that neighbouring facets share corners; with it off every corner
// is a vertex of its own. The merge flag is also the build flag handed to the
// shape.
//
// A file must end its facets with "endsolid", as every writer does: one
// that stops without it, or inside a facet, was cut short and is refused.
//
// The target is cleared and built only once the whole file has parsed: a
// read that fails leaves the shape as it was. A binary STL file is refused
// even when its header starts with "solid", as many exporters write it.
class zm_STLParser : public zm_FileParserBase {
 public:
  // The tolerance is kept for callers that pass one; equality always uses
  // 1e-12.
  bool readFile(const std::string& fileName, bool merge, double tolerance = 0.0);

  // Whether the stream holds a binary STL file: exactly 84 bytes of header
  // and count plus 50 bytes per facet of the count stored at byte 80. The
  // stream is rewound.
  static bool looksBinary(std::FILE* file);

 private:
  struct Mesh {
    std::vector<zm_Vector> positions;
    std::vector<std::vector<int>> faces;
    zm_VertexMergeTable table;
  };

  bool checkHeader(zm_BlockLines& lines);
  bool parseFacets(zm_BlockLines& lines, bool merge, Mesh* mesh);
};
