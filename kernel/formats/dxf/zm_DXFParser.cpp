#include "kernel/formats/dxf/zm_DXFParser.h"

#include "kernel/core/zm_StdioFile.h"
#include "kernel/formats/zm_BlockLines.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

bool holdsWord(const std::string& line, const char* word) {
  return zm_FileParserBase::findWord(line, word, 0) != std::string::npos;
}

}  // namespace

bool zm_DXFParser::readFile(const std::string& fileName, bool merge) {
  zm_ParserData* shape = getTarget();
  if (!shape) return false;
  zm_FileHandle file = zm_OpenTextFile(fileName);
  if (!file) return false;
  if (!checkHeader(file.get())) return false;
  if (!zm_RewindStdioFile(file.get())) return false;
  Mesh mesh;
  if (!parseEntities(file.get(), merge, &mesh)) return false;
  file.reset();
  // Only a file that parsed replaces what the shape held.
  return zm_ReplaceShape(shape, mesh.positions, mesh.faces, merge);
}

// Some 3DFACE must be followed by the group codes 10, 20 and 30 of its first
// corner, each two lines after the one before.
bool zm_DXFParser::checkHeader(std::FILE* file) {
  std::string line;
  do {
    if (!readLine(file, &line)) return false;
    toLower(&line);
  } while (!holdsWord(line, "3dface"));
  do {
    if (!readLine(file, &line)) return false;
  } while (!holdsWord(line, "10"));
  for (const char* code : {"20", "30"}) {
    if (!readLine(file, &line) || !readLine(file, &line)) return false;
    if (!holdsWord(line, code)) return false;
  }
  return true;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The group code a line holds, read once: a line of only a number (blanks
// around it) of one to three digits without a leading zero, as writers give
// them, is that number; any other line is -1 and takes the word tests, which
// accept what else a line may hold.
int plainCode(const char* begin, const char* end) {
  while (begin < end && isBlank(*begin)) ++begin;
  while (end > begin && isBlank(end[-1])) --end;
  const std::size_t length = static_cast<std::size_t>(end - begin);
  if (length == 0 || length > 3 || (begin[0] == '0' && length > 1)) return -1;
  int code = 0;
  for (const char* at = begin; at < end; ++at) {
    if (*at < '0' || *at > '9') return -1;
    code = code * 10 + (*at - '0');
  }
  return code;
}

// The coordinate a code names: corner * 3 + axis, or -1.
int coordinateOf(int code) {
  const int corner = code % 10;
  const int axis = code / 10 - 1;
  return corner <= 3 && axis >= 0 && axis <= 2 ? corner * 3 + axis : -1;
}

// What the word tests make of a line that is no plain code: 0 when it holds
// the word "0", else the first corner code it holds in the order 10, 20, 30,
// 11, ..., else -1 (some other code).
int codeByWords(const std::string& line) {
  std::string lowered = line;
  zm_FileParserBase::toLower(&lowered);
  if (holdsWord(lowered, "0")) return 0;
  for (int corner = 0; corner < 4; ++corner) {
    for (int axis = 0; axis < 3; ++axis) {
      if (holdsWord(lowered, std::to_string((axis + 1) * 10 + corner).c_str())) {
        return (axis + 1) * 10 + corner;
      }
    }
  }
  return -1;
}

bool nextLine(zm_BlockLines& lines, const char** begin, const char** end) {
  std::size_t length = 0;
  if (!lines.next(begin, &length)) return false;
  *end = *begin + length;
  return true;
}

// Whether the line, blanks around it aside, is the lower-case word in any
// case.
bool lineIs(const char* begin, const char* end, const char* word) {
  while (begin < end && isBlank(*begin)) ++begin;
  while (end > begin && isBlank(end[-1])) --end;
  for (; *word != '\0'; ++word, ++begin) {
    if (begin == end) return false;
    const char c = static_cast<unsigned char>(*begin - 'A') < 26 ? static_cast<char>(*begin + 32) : *begin;
    if (c != *word) return false;
  }
  return begin == end;
}

// Whether the line holds the word "3dface" in any case.
bool namesFace(const char* begin, const char* end) {
  if (lineIs(begin, end, "3dface")) return true;
  std::string line(begin, end);
  zm_FileParserBase::toLower(&line);
  return holdsWord(line, "3dface");
}

}  // namespace

// Outside an entity only a "3dface" line matters; inside one, each line is a
// group code, and every code but 0 is followed by its value line. Code 0
// ends the entity, and the line after it (the next entity's name) is looked
// at outside an entity again.
//
// Every writer ends its sections with "ENDSEC" and the file with "EOF", each
// the value of a group code 0. A file that stops before its "EOF", with a
// section still open or inside an entity, was cut short and is refused: its
// last faces would be lost without a word. What follows "EOF" is not read.
bool zm_DXFParser::parseEntities(std::FILE* file, bool merge, Mesh* mesh) {
  zm_BlockLines lines(file);
  Entity entity;
  bool inEntity = false;
  bool afterCodeZero = false;
  int openSections = 0;
  const char* begin = nullptr;
  const char* end = nullptr;
  while (nextLine(lines, &begin, &end)) {
    if (!inEntity) {
      if (afterCodeZero && lineIs(begin, end, "eof")) return openSections == 0;
      if (afterCodeZero && lineIs(begin, end, "section")) ++openSections;
      if (afterCodeZero && lineIs(begin, end, "endsec") && openSections > 0) --openSections;
      afterCodeZero = plainCode(begin, end) == 0;
      if (namesFace(begin, end)) {
        inEntity = true;
        entity.hasFourth = false;
      }
      continue;
    }
    int code = plainCode(begin, end);
    if (code < 0) code = codeByWords(std::string(begin, end));
    if (code == 0) {
      emitFace(entity, merge, mesh);
      inEntity = false;
      afterCodeZero = true;
      continue;
    }
    const char* valueBegin = nullptr;
    const char* valueEnd = nullptr;
    if (!nextLine(lines, &valueBegin, &valueEnd)) return false;
    const int coordinate = coordinateOf(code);
    if (coordinate >= 0 && !storeCoordinate(coordinate, valueBegin, valueEnd, &entity)) return false;
  }
  return false;
}

// The value is the line's first token, which must be wholly a number.
bool zm_DXFParser::storeCoordinate(int coordinate, const char* begin, const char* end,
                                   Entity* entity) {
  auto separates = [](char c) { return isBlank(c) || c == ','; };
  while (begin < end && separates(*begin)) ++begin;
  const char* token = begin;
  while (begin < end && !separates(*begin)) ++begin;
  // The number reader of a whole token skips these too.
  while (token < begin && (*token == '\v' || *token == '\f')) ++token;
  double number = 0.0;
  if (!zm_ReadCoordinate(token, begin, &number)) return false;
  const int corner = coordinate / 3;
  zm_Vector& target = entity->corners[corner];
  (coordinate % 3 == 0 ? target.x : coordinate % 3 == 1 ? target.y : target.z) = number;
  if (corner == 3) entity->hasFourth = true;
  return true;
}

// A fourth corner equal to the third (as writers give triangles) makes no
// quad.
void zm_DXFParser::emitFace(const Entity& entity, bool merge, Mesh* mesh) {
  const int count = entity.hasFourth && !(entity.corners[3] == entity.corners[2]) ? 4 : 3;
  std::vector<int> face;
  for (int corner = 0; corner < count; ++corner) {
    face.push_back(mesh->table.vertexId(entity.corners[corner], merge, &mesh->positions));
  }
  mesh->faces.push_back(std::move(face));
}
