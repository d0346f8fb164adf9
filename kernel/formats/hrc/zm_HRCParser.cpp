#include "kernel/formats/hrc/zm_HRCParser.h"

#include <climits>
#include <cstring>

#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

const char* const header = "HRCH: Softimage 4D Creative Environment";

bool holds(const std::string& line, const char* keyword) {
  return line.find(keyword) != std::string::npos;
}

// The number after a keyword of the line: the first token of the text that
// starts skip characters after the keyword's start; 0 without one. False for
// a number too large for an int.
bool numberAfter(const std::string& line, const char* keyword, std::size_t skip, int* value) {
  std::string text = zm_TextFrom(line, line.find(keyword) + skip);
  *value = 0;
  return zm_FileParserBase::parseInt(zm_FileParserBase::popWord(&text, ""), value) !=
         ZM_NUMBER_OUT_OF_RANGE;
}

// After "vertices" the count follows at once; after the other keywords one
// character (the blank) is skipped as well.
std::size_t afterWord(const char* keyword) { return std::strlen(keyword) + 1; }

}  // namespace

bool zm_HRCParser::readFile(const std::string& fileName) {
  zm_ParserData* shape = getTarget();
  if (!shape) return false;
  zm_FileHandle file = zm_OpenTextFile(fileName);
  if (!file) return false;
  // The blocks' braces must all close, or the file was cut short: the lines
  // after the polygons are read for their closing braces.
  zm_BraceCount braces({this});
  std::string first;
  if (!readLine(file.get(), &first) || first.compare(0, std::strlen(header), header) != 0) {
    return false;
  }
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> faces;
  if (!scanVertices(file.get(), &positions) || !scanPolygons(file.get(), &faces)) return false;
  for (std::string rest; readLine(file.get(), &rest);) {
  }
  if (hasReadError() || !braces.allClosed()) return false;
  file.reset();
  // Only a file that parsed replaces what the shape held.
  return zm_ReplaceShape(shape, positions, faces, true);
}

bool zm_HRCParser::readCount(std::FILE* file, const char* keyword, std::size_t skip, int* count) {
  std::string line;
  do {
    if (!readLine(file, &line)) return false;
  } while (!holds(line, keyword));
  return numberAfter(line, keyword, skip, count);
}

// The count line is followed by the block's opening line, then one line per
// vertex up to the first line holding "}".
bool zm_HRCParser::scanVertices(std::FILE* file, std::vector<zm_Vector>* positions) {
  int declared = 0;
  std::string line;
  if (!readCount(file, "vertices", std::strlen("vertices"), &declared)) return false;
  if (!readLine(file, &line)) return false;
  while (readLine(file, &line) && !holds(line, "}")) {
    const std::size_t at = line.find("position");
    if (at == std::string::npos) continue;
    zm_Vector point;
    if (!zm_ReadPoint(line, at + afterWord("position"), &point)) return false;
    positions->push_back(point);
  }
  return !hasReadError() && positions->size() == static_cast<std::size_t>(declared);
}

// Inside the block a "nodes" line starts a polygon (the line after it is
// skipped) and a "}" line ends the block.
bool zm_HRCParser::scanPolygons(std::FILE* file, std::vector<std::vector<int>>* faces) {
  int declared = 0;
  std::string line;
  if (!readCount(file, "polygons", afterWord("polygons"), &declared)) return false;
  if (!readLine(file, &line)) return false;
  while (readLine(file, &line) && !holds(line, "}")) {
    if (!holds(line, "nodes")) continue;
    int nodeCount = 0;
    // A polygon of no corners would name no vertex.
    if (!numberAfter(line, "nodes", afterWord("nodes"), &nodeCount) || nodeCount < 1) return false;
    std::vector<int> face;
    if (!readLine(file, &line) || !readPolygon(file, nodeCount, &face)) return false;
    faces->push_back(std::move(face));
  }
  return !hasReadError() && faces->size() == static_cast<std::size_t>(declared);
}

// Corners are 0-based in the file and 1-based in the face. A polygon cut off
// by the end of the file fails, as does one whose corner count is not its
// node count.
bool zm_HRCParser::readPolygon(std::FILE* file, int nodeCount, std::vector<int>* face) {
  std::string line;
  while (readLine(file, &line)) {
    if (holds(line, "}")) return static_cast<int>(face->size()) == nodeCount;
    if (!holds(line, "vertex")) continue;
    int index = 0;
    if (!numberAfter(line, "vertex", afterWord("vertex"), &index)) return false;
    if (index < 0 || index == INT_MAX) return false;
    face->push_back(index + 1);
    // More corners than declared can only fail; stop reading them.
    if (static_cast<int>(face->size()) > nodeCount) return false;
  }
  return false;
}
