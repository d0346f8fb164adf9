#include "kernel/formats/stl/zm_STLParser.h"

#include <cstdint>
#include <cstring>

#include "kernel/core/zm_StdioFile.h"
#include "kernel/formats/zm_BlockLines.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

constexpr long binaryHeaderSize = 84;
constexpr long binaryFacetSize = 50;

// One line of the file, in place in the block it was read into.
struct Line {
  const char* begin;
  const char* end;
};

char lower(char c) { return static_cast<unsigned char>(c - 'A') < 26 ? static_cast<char>(c + 32) : c; }

// The first place where the lower-case word stands in the line, in any case:
// keywords are found without lower-casing whole lines.
template <std::size_t size>
const char* locate(const Line& line, const char (&word)[size]) {
  constexpr std::size_t length = size - 1;
  for (const char* at = line.begin; at + length <= line.end; ++at) {
    if (lower(*at) != word[0]) continue;
    std::size_t k = 1;
    while (k < length && lower(at[k]) == word[k]) ++k;
    if (k == length) return at;
  }
  return nullptr;
}

template <std::size_t size>
bool contains(const Line& line, const char (&word)[size]) {
  return locate(line, word) != nullptr;
}

// Text STL holds no NUL byte; a binary file almost always does.
bool holdsNul(const Line& line) {
  return std::memchr(line.begin, '\0', static_cast<std::size_t>(line.end - line.begin)) != nullptr;
}

bool holds(const Line& line, char c) {
  return std::memchr(line.begin, c, static_cast<std::size_t>(line.end - line.begin)) != nullptr;
}

// A vertex line starts with its keyword after blanks: then that is where the
// keyword first stands, found without a search.
const char* locateVertex(const Line& line) {
  const char* at = line.begin;
  while (at < line.end && (*at == ' ' || *at == '\t')) ++at;
  if (line.end - at >= 6 && lower(at[0]) == 'v' && lower(at[1]) == 'e' && lower(at[2]) == 'r' &&
      lower(at[3]) == 't' && lower(at[4]) == 'e' && lower(at[5]) == 'x') {
    return at;
  }
  return locate(line, "vertex");
}

bool nextLine(zm_BlockLines& lines, Line* line) {
  const char* begin = nullptr;
  std::size_t length = 0;
  if (!lines.next(&begin, &length)) return false;
  *line = Line{begin, begin + length};
  return true;
}

}  // namespace

bool zm_STLParser::readFile(const std::string& fileName, bool merge, double /*tolerance*/) {
  zm_ParserData* shape = getTarget();
  if (!shape) return false;
  zm_FileHandle file = zm_OpenTextFile(fileName);
  if (!file) return false;
  // A stream that could not go back to its start would lose its first line.
  if (looksBinary(file.get()) || std::ftell(file.get()) != 0) return false;
  zm_BlockLines lines(file.get());
  Mesh mesh;
  if (!checkHeader(lines) || !parseFacets(lines, merge, &mesh)) return false;
  file.reset();
  // Only a file that parsed replaces what the shape held.
  return zm_ReplaceShape(shape, mesh.positions, mesh.faces, merge);
}

bool zm_STLParser::looksBinary(std::FILE* file) {
  unsigned char header[binaryHeaderSize];
  const bool whole = std::fread(header, 1, sizeof header, file) == sizeof header;
  const bool sized = whole && std::fseek(file, 0, SEEK_END) == 0;
  const long size = sized ? std::ftell(file) : -1;
  if (!zm_RewindStdioFile(file) || size < binaryHeaderSize) return false;
  // The facet count is a little-endian 32-bit number, whatever the machine.
  const uint64_t count = uint64_t{header[80]} | uint64_t{header[81]} << 8 |
                         uint64_t{header[82]} << 16 | uint64_t{header[83]} << 24;
  return static_cast<uint64_t>(size) == binaryHeaderSize + binaryFacetSize * count;
}

// The first line must name the solid; no later line is looked at for it.
bool zm_STLParser::checkHeader(zm_BlockLines& lines) {
  Line line;
  return nextLine(lines, &line) && !holdsNul(line) && contains(line, "solid");
}

// Each line is tested for "outer", then "endloop", then (inside a loop)
// "vertex"; every other line, the normals among them, is passed over.
//
// Every writer ends the file with "endsolid": a file without it after its
// last facet was cut short (a full disk, an interrupted copy), and reading it
// would lose the facets that are missing without a word. A file of several
// solids one after the other ends each with its own.
bool zm_STLParser::parseFacets(zm_BlockLines& lines, bool merge, Mesh* mesh) {
  bool inLoop = false;
  bool ended = false;
  std::vector<int> loop;
  Line line;
  while (nextLine(lines, &line)) {
    if (holdsNul(line)) return false;
    // Both loop keywords hold an "o", which vertex lines of numbers lack: one
    // scan for it spares them the two keyword searches.
    const bool mayHoldLoopKeyword = holds(line, 'o') || holds(line, 'O');
    const bool mayHoldSolidKeyword = holds(line, 'l') || holds(line, 'L');
    if (mayHoldSolidKeyword && contains(line, "endsolid")) {
      if (inLoop) return false;
      ended = true;
    } else if (!inLoop && mayHoldSolidKeyword && contains(line, "solid")) {
      ended = false;
    } else if (mayHoldLoopKeyword && contains(line, "outer")) {
      if (inLoop) return false;
      inLoop = true;
      ended = false;
      loop.clear();
    } else if (mayHoldLoopKeyword && contains(line, "endloop")) {
      if (!inLoop) return false;
      // A loop without vertices names nothing: it makes no face.
      if (!loop.empty()) mesh->faces.push_back(loop);
      inLoop = false;
    } else if (inLoop) {
      const char* vertex = locateVertex(line);
      if (!vertex) continue;
      zm_Vector point;
      // The word and the one character after it are skipped.
      const char* numbers = line.end - vertex > 7 ? vertex + 7 : line.end;
      if (!zm_ReadPoint(numbers, line.end, &point)) return false;
      loop.push_back(mesh->table.vertexId(point, merge, &mesh->positions));
    }
  }
  return !lines.failed() && !inLoop && ended;
}
