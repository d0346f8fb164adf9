#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/formats/zm_FileParserBase.h"

// Reads an SMF mesh into the target shape. The file declares its counts in
// comment lines "#$vertices n" and "#$faces n"; "v x y z" lines give the
// positions and lines starting with "f" the faces, as 1-based (or, when an
// index 0 occurs, 0-based) vertex indices. Every face line up to the
// declared face count is read; later lines are not.
//
// The target is left exactly as it was unless the whole file parses: it is
// cleared for the new data only then, and its build checks the indices.
class zm_SMFParser : public zm_FileParserBase {
 public:
  // True when the file was read and the target built from it.
  bool readFile(const std::string& fileName);

  // The vertex indices of one face line: each run of digits up to the next
  // blank or comma, the first comma ending the face. False for a line with
  // no index or an index too large for an int.
  static bool parseFaceLine(const std::string& line, std::vector<int>* face);

 private:
  bool checkHeader(std::FILE* file);
  bool scanCounts(std::FILE* file, int* vertexCount, int* faceCount);
  bool scanVertices(std::FILE* file, int vertexCount, std::vector<zm_Vector>* positions);
  bool scanFaces(std::FILE* file, int faceCount, std::vector<std::vector<int>>* faces);
};
