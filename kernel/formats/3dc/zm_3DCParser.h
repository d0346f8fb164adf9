#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/formats/zm_FileParserBase.h"
#include "kernel/formats/zm_VertexMergeTable.h"

// Reads a chunk-tagged 3DC text mesh into the target shape. Vertex chunks
// ("Vrts") hold "VerS" entries with one "Posn" line each; polygon chunks
// ("Pgns") hold "PgSz" lines giving the corner count of the polygons that
// follow and "Pgon" lines of comma-separated vertex indices. Several objects
// ("vmda" chunks) may follow one another: their vertices are numbered in one
// sequence across the file, and with merging on only equal positions within
// one object become one vertex.
//
// Every chunk's "{" must be closed by a "}": a file that ends inside a chunk
// was cut short and is refused. The target is cleared and built only once
// both scans have succeeded.
class zm_3DCParser : public zm_FileParserBase {
 public:
  bool readFile(const std::string& fileName, bool merge);

 private:
  struct Mesh {
    std::vector<zm_Vector> positions;
    std::vector<std::vector<int>> faces;
    // For each "Posn" line of the file, the 0-based index of its position.
    std::vector<int> vertexMap;
  };

  bool scanVertices(std::FILE* file, bool merge, Mesh* mesh);
  bool scanPolygons(std::FILE* file, Mesh* mesh);
  // The point of a line holding "Posn"; false when a coordinate is no number.
  static bool readPosition(const std::string& line, zm_Vector* point);
  // The polygon of a "Pgon" line, tag at at, as 1-based vertex ids; false
  // for an index outside the vertex map or one that is no int.
  static bool readPolygon(const std::string& line, std::size_t at, const Mesh& mesh,
                          std::vector<int>* ids);
};
