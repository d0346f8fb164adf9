#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/formats/zm_FileParserBase.h"

// Reads the first mesh of an HRC text file into the target shape: the
// positions of its "vertices" block and the polygons of the "polygons" block
// after it. Each polygon declares its corner count ("nodes n") and lists its
// corners as 0-based "vertex i" lines.
//
// Counts are checked: the vertices block must give as many positions as it
// declares, the polygons block as many polygons, and each polygon as many
// corners as its node count. A line in the vertices block without
// "position" (a blank line, say) gives no vertex. Every block's "{" must be
// closed by a "}" somewhere in the file: one that ends inside a block was cut
// short and is refused. The target is cleared and built only once the whole
// file has been read.
class zm_HRCParser : public zm_FileParserBase {
 public:
  bool readFile(const std::string& fileName);

 private:
  bool scanVertices(std::FILE* file, std::vector<zm_Vector>* positions);
  bool scanPolygons(std::FILE* file, std::vector<std::vector<int>>* faces);
  // Reads on to the next line holding keyword and takes the count after it.
  bool readCount(std::FILE* file, const char* keyword, std::size_t skip, int* count);
  // Reads the corners of a polygon up to its closing line.
  bool readPolygon(std::FILE* file, int nodeCount, std::vector<int>* face);
};
