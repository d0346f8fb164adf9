#include "kernel/formats/stl/zm_STLParser.h"

#include <cstdint>
#include <cstring>

#include "kernel/core/zm_StdioFile.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

constexpr long binaryHeaderSize = 84;
constexpr long binaryFacetSize = 50;

const char* locate(const std::string& line, const char* word) {
  const std::size_t at = line.find(word);
  return at == std::string::npos ? nullptr : line.data() + at;
}

bool contains(const std::string& line, const char* word) { return locate(line, word) != nullptr; }

// Text STL holds no NUL byte; a binary file almost always does.
bool holdsNul(const std::string& line) { return line.find('\0') != std::string::npos; }

}  // namespace

bool zm_STLParser::readFile(const std::string& fileName, bool merge, double /*tolerance*/) {
  zm_ParserData* shape = getTarget();
  if (!shape) return false;
  zm_FileHandle file = zm_OpenTextFile(fileName);
  if (!file) return false;
  // A stream that could not go back to its start would lose its first line.
  if (looksBinary(file.get()) || std::ftell(file.get()) != 0 || !checkHeader(file.get())) {
    return false;
  }
  Mesh mesh;
  if (!parseFacets(file.get(), merge, &mesh)) return false;
  file.reset();
  // Only a file that parsed replaces what the shape held.
  shape->clearForParse();
  return shape->buildFromLists(&mesh.positions, &mesh.faces, nullptr, merge);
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
bool zm_STLParser::checkHeader(std::FILE* file) {
  std::string line;
  if (!readLine(file, &line) || holdsNul(line)) return false;
  toLower(&line);
  return contains(line, "solid");
}

// Each line is tested for "outer", then "endloop", then (inside a loop)
// "vertex"; every other line, the normals among them, is passed over.
bool zm_STLParser::parseFacets(std::FILE* file, bool merge, Mesh* mesh) {
  bool inLoop = false;
  std::vector<int> loop;
  std::string line;
  while (readLine(file, &line)) {
    if (holdsNul(line)) return false;
    toLower(&line);
    // Both loop keywords hold an "o", which vertex lines of numbers lack: one
    // scan for it spares them the two keyword searches.
    const bool mayHoldLoopKeyword = line.find('o') != std::string::npos;
    if (mayHoldLoopKeyword && contains(line, "outer")) {
      if (inLoop) return false;
      inLoop = true;
      loop.clear();
    } else if (mayHoldLoopKeyword && contains(line, "endloop")) {
      if (!inLoop) return false;
      // A loop without vertices names nothing: it makes no face.
      if (!loop.empty()) mesh->faces.push_back(loop);
      inLoop = false;
    } else if (inLoop) {
      const char* vertex = locate(line, "vertex");
      if (!vertex) continue;
      const std::size_t at = static_cast<std::size_t>(vertex - line.data());
      zm_Vector point;
      // The word and the one character after it are skipped.
      if (!zm_ReadPoint(line, at + 7, &point)) return false;
      loop.push_back(mesh->table.vertexId(point, merge, &mesh->positions));
    }
  }
  return !hasReadError() && !inLoop;
}
