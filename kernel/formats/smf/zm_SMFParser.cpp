#include "kernel/formats/smf/zm_SMFParser.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "kernel/core/zm_StdioFile.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

const char* const vertexMarker = "#$vertices";
const char* const faceMarker = "#$faces";

bool isFaceLine(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string::npos && line[first] == 'f';
}

// Makes 1-based indices of a face list whose smallest index is 0; false when
// an index cannot be raised without overflow.
bool shiftZeroBased(std::vector<std::vector<int>>* faces) {
  int smallest = 1;
  for (const std::vector<int>& face : *faces) {
    for (int index : face) smallest = std::min(smallest, index);
  }
  if (smallest >= 1) return true;
  const int shift = 1 - smallest;
  for (std::vector<int>& face : *faces) {
    for (int& index : face) {
      if (index > INT_MAX - shift) return false;
      index += shift;
    }
  }
  return true;
}

}  // namespace

bool zm_SMFParser::readFile(const std::string& fileName) {
  zm_ParserData* shape = getTarget();
  if (!shape) return false;
  zm_StdioFile file = zm_OpenRewindableFile(fileName, "r", zm_LooksLikeText);
  if (!file) return false;
  int vertexCount = 0;
  int faceCount = 0;
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> faces;
  if (!checkHeader(file.get())) return false;
  if (!zm_RewindStdioFile(file.get())) return false;
  if (!scanCounts(file.get(), &vertexCount, &faceCount)) return false;
  if (!zm_RewindStdioFile(file.get())) return false;
  if (!scanVertices(file.get(), vertexCount, &positions)) return false;
  if (!zm_RewindStdioFile(file.get())) return false;
  if (!scanFaces(file.get(), faceCount, &faces)) return false;
  file.reset();
  // Only a file that parsed replaces what the shape held.
  return zm_ReplaceShape(shape, positions, faces, true);
}

// Both count markers must occur somewhere, in any order and anywhere in a line.
bool zm_SMFParser::checkHeader(std::FILE* file) {
  bool vertices = false;
  bool faces = false;
  std::string line;
  while (!(vertices && faces) && readLine(file, &line)) {
    vertices = vertices || line.find(vertexMarker) != std::string::npos;
    faces = faces || line.find(faceMarker) != std::string::npos;
  }
  return vertices && faces;
}

// The counts stand as first token of their lines; a count given twice takes
// the later value, and both must end up positive.
bool zm_SMFParser::scanCounts(std::FILE* file, int* vertexCount, int* faceCount) {
  *vertexCount = 0;
  *faceCount = 0;
  std::string line;
  while (readLine(file, &line)) {
    const std::string first = popWord(&line, "");
    if (first == vertexMarker) *vertexCount = toInt(popWord(&line, ""));
    if (first == faceMarker) *faceCount = toInt(popWord(&line, ""));
  }
  return !hasReadError() && *vertexCount > 0 && *faceCount > 0;
}

// Every "v" line counts, also beyond the declared number. A coordinate that
// is missing reads as 0; one that is not wholly a number or too large for a
// double refuses the file.
bool zm_SMFParser::scanVertices(std::FILE* file, int vertexCount,
                                std::vector<zm_Vector>* positions) {
  positions->clear();
  std::string line;
  while (readLine(file, &line)) {
    if (popWord(&line, "") != "v") continue;
    double xyz[3] = {0.0, 0.0, 0.0};
    for (double& value : xyz) {
      const std::string token = popWord(&line, "");
      if (!zm_ReadCoordinate(token.data(), token.data() + token.size(), &value)) return false;
    }
    positions->push_back(zm_Vector(xyz[0], xyz[1], xyz[2]));
  }
  return !hasReadError() && positions->size() >= static_cast<std::size_t>(vertexCount);
}

// Reads face lines until the declared number is reached; the file must hold
// that many.
bool zm_SMFParser::scanFaces(std::FILE* file, int faceCount, std::vector<std::vector<int>>* faces) {
  faces->clear();
  std::string line;
  while (faces->size() < static_cast<std::size_t>(faceCount)) {
    if (!readLine(file, &line)) {
      faces->clear();
      return false;
    }
    if (!isFaceLine(line)) continue;
    std::vector<int> face;
    if (!parseFaceLine(line, &face)) return false;
    faces->push_back(std::move(face));
  }
  return shiftZeroBased(faces);
}

bool zm_SMFParser::parseFaceLine(const std::string& line, std::vector<int>* face) {
  face->clear();
  const std::string indices = line.substr(0, line.find(','));
  const char* const digits = "0123456789";
  for (std::size_t at = indices.find_first_of(digits); at != std::string::npos;
       at = indices.find_first_of(digits, at)) {
    const std::size_t end = indices.find_first_not_of(digits, at);
    int index = 0;
    if (parseInt(indices.substr(at, end - at), &index) != ZM_NUMBER_OK) return false;
    face->push_back(index);
    // The rest of the word ("/2/3" of "1/2/3") carries no further index.
    at = indices.find_first_of(" \t\r\n", at);
  }
  return !face->empty();
}
