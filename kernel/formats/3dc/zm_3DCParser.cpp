#include "kernel/formats/3dc/zm_3DCParser.h"

#include <cctype>

#include "kernel/core/zm_StdioFile.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

bool holds(const std::string& line, const char* tag) { return line.find(tag) != std::string::npos; }

// The number of "PgSz" or the indices of "Pgon" start this far after the tag.
constexpr std::size_t valueOffset = 5;

// Told by the byte's value, not by the locale, where a byte past ASCII may
// read as a letter or a blank.
bool isBlankOrSign(unsigned char c) {
  const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
  const bool sign = c > ' ' && c < 0x7F && !std::isalnum(c);
  return blank || sign;
}

}  // namespace

bool zm_3DCParser::readFile(const std::string& fileName, bool merge) {
  zm_ParserData* shape = getTarget();
  if (!shape) return false;
  zm_FileHandle file = zm_OpenTextFile(fileName);
  if (!file) return false;
  std::string header;
  if (!readLine(file.get(), &header) || header.compare(0, 3, "3DC") != 0) return false;
  Mesh mesh;
  if (!scanVertices(file.get(), merge, &mesh)) return false;
  if (!zm_RewindStdioFile(file.get())) return false;
  {
    // The polygon scan reads every line; its chunks' braces must all close,
    // or the file was cut short.
    zm_BraceCount braces({this});
    if (!scanPolygons(file.get(), &mesh) || !braces.allClosed()) return false;
  }
  file.reset();
  // Only a file that parsed replaces what the shape held.
  return zm_ReplaceShape(shape, mesh.positions, mesh.faces, merge);
}

// Depth 0 is outside any vertex chunk: there a "Vrts" line enters one and a
// "vmda" line starts a new object, and every other line changes nothing (a
// stray "}" there must not take the depth below 0, where no later "vmda"
// would be seen and vertices would merge across objects). Inside a chunk
// "VerS" goes one level down, "}" one up, and "Posn" gives a vertex.
bool zm_3DCParser::scanVertices(std::FILE* file, bool merge, Mesh* mesh) {
  zm_VertexMergeTable table;
  int objectBase = 0;
  int depth = 0;
  std::string line;
  while (readLine(file, &line)) {
    if (depth == 0) {
      if (holds(line, "Vrts")) {
        depth = 1;
      } else if (holds(line, "vmda")) {
        objectBase = static_cast<int>(mesh->positions.size());
        table.clear();
      }
      continue;
    }
    if (holds(line, "VerS")) {
      ++depth;
    } else if (holds(line, "Posn")) {
      zm_Vector point;
      if (!readPosition(line, &point)) return false;
      if (!merge) {
        mesh->vertexMap.push_back(static_cast<int>(mesh->positions.size()));
        mesh->positions.push_back(point);
        continue;
      }
      const int index = objectBase + table.insert(point) - 1;
      if (index == static_cast<int>(mesh->positions.size())) mesh->positions.push_back(point);
      mesh->vertexMap.push_back(index);
    } else if (holds(line, "}")) {
      --depth;
    }
  }
  return !hasReadError();
}

// The coordinates start at the first number after the tag. A word passed
// over on the way ("inf", "nan(0x1)", a full-width digit, a no-break space)
// would be a coordinate that is no number, and taking the numbers after it
// would shift the others: only blanks and ASCII signs may come between, and
// any other line is refused, as is one without a number, which would shift
// every later index by one.
bool zm_3DCParser::readPosition(const std::string& line, zm_Vector* point) {
  const std::size_t tagEnd = line.find("Posn") + 4;
  const std::size_t at = line.find_first_of("0123456789+-.", tagEnd);
  if (at == std::string::npos) return false;
  for (std::size_t i = tagEnd; i < at; ++i) {
    if (!isBlankOrSign(static_cast<unsigned char>(line[i]))) return false;
  }
  return zm_ReadPoint(line, at, point);
}

// "PgSz" sets the corner count of every later polygon until the next one.
bool zm_3DCParser::scanPolygons(std::FILE* file, Mesh* mesh) {
  bool inChunk = false;
  std::size_t polygonSize = 0;
  std::string line;
  while (readLine(file, &line)) {
    if (holds(line, "Pgns")) {
      inChunk = true;
      continue;
    }
    if (!inChunk) continue;
    const std::size_t sizeAt = line.find("PgSz");
    const std::size_t polygonAt = line.find("Pgon");
    if (sizeAt != std::string::npos) {
      std::string text = zm_TextFrom(line, sizeAt + valueOffset);
      int size = 0;
      if (parseInt(popWord(&text, ""), &size) == ZM_NUMBER_OUT_OF_RANGE) return false;
      polygonSize = size < 0 ? 0 : static_cast<std::size_t>(size);
    } else if (polygonAt != std::string::npos) {
      std::vector<int> ids;
      // An empty polygon names no vertex and makes no face.
      if (!readPolygon(line, polygonAt, *mesh, &ids) || ids.empty() || ids.size() != polygonSize) {
        return false;
      }
      mesh->faces.push_back(std::move(ids));
    } else if (holds(line, "}")) {
      inChunk = false;
    }
  }
  return !hasReadError();
}

// The indices are the comma-separated pieces after the tag; a piece without
// a number reads as index 0, as the format's writers never leave one empty.
bool zm_3DCParser::readPolygon(const std::string& line, std::size_t at, const Mesh& mesh,
                               std::vector<int>* ids) {
  std::string text = zm_TextFrom(line, at + valueOffset);
  trim(&text);
  if (text.empty()) return true;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = text.find(',', begin);
    int index = 0;
    const std::string piece = text.substr(begin, comma == std::string::npos ? comma : comma - begin);
    if (parseInt(piece, &index) == ZM_NUMBER_OUT_OF_RANGE) return false;
    if (index < 0 || static_cast<std::size_t>(index) >= mesh.vertexMap.size()) return false;
    ids->push_back(mesh.vertexMap[index] + 1);
    if (comma == std::string::npos) return true;
    begin = comma + 1;
  }
}
