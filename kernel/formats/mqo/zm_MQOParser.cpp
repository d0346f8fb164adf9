#include "kernel/formats/mqo/zm_MQOParser.h"

#include <climits>
#include <cstring>
#include <utility>

#include "kernel/core/zm_StdioFile.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

const char* const headerWords[] = {"Metasequoia", "Document", "Format", "Text", "Ver", "1.0"};

// The first position of c outside quoted text, or npos.
std::size_t findUnquoted(const std::string& line, char c) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (!quoted && line[i] == c) return i;
  }
  return std::string::npos;
}

bool isBlank(const std::string& line) {
  return line.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A line of a file without its line end.
void dropLineEnd(std::string* line) {
  while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
}

// The argument of a chunk head after its name: a quoted argument is taken
// whole (object names may hold blanks), any other is the next word; quotes
// are removed either way.
std::string chunkArgument(std::string rest) {
  zm_FileParserBase::trim(&rest);
  std::string argument;
  if (!rest.empty() && rest[0] == '"') {
    const std::size_t close = rest.find('"', 1);
    argument = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  } else {
    argument = zm_FileParserBase::popWord(&rest, "");
  }
  zm_FileParserBase::replaceChars(&argument, "\"", "");
  return argument;
}

}  // namespace

// Where the parse stands: the current chunk with the kind of every chunk from
// the root down to it, and what the selected object gave so far.
struct zm_MQOParser::ParseState {
  zm_BlockOutline::Block current = zm_BlockOutline::root;
  std::vector<Chunk> kinds;  // one per open chunk, innermost last
  const std::string* objectName = nullptr;
  bool objectActive = false;
  bool objectRead = false;  // a later chunk of the same name is passed over
  long long declaredVertices = 0;
  long long vertexLines = 0;  // of the open vertex chunk
  Chunk kind() const { return kinds.empty() ? Chunk::other : kinds.back(); }
};

// The two first lines, read together, start with the six header words.
bool zm_MQOParser::readFile(const std::string& fileName, const std::string& objectName,
                                 int materialFilter, bool buildFlag) {
  if (!getTarget() && !meshTexture) return false;
  zm_FileHandle file = zm_OpenTextFile(fileName);
  if (!file) return false;
  std::string first;
  std::string second;
  if (!readLine(file.get(), &first) || !readLine(file.get(), &second)) return false;
  std::string header = first + " " + second;
  for (const char* word : headerWords) {
    if (popWord(&header, "") != word) return false;
  }
  if (!zm_RewindStdioFile(file.get())) return false;
  const LineSource fileLines = [this, &file](std::string* line) {
    if (!readLine(file.get(), line)) return false;
    dropLineEnd(line);
    return true;
  };
  if (!parse(fileLines, objectName, materialFilter) || hasReadError()) return false;
  file.reset();
  return finish() && deliver(buildFlag);
}

bool zm_MQOParser::readMemory(const char* text, const std::string& objectName, int materialFilter,
                              bool buildFlag) {
  if (!text) return false;
  return readText(text, text + std::strlen(text), objectName, materialFilter, buildFlag);
}

bool zm_MQOParser::readMemory(const std::string& text, const std::string& objectName,
                              int materialFilter, bool buildFlag) {
  return readText(text.data(), text.data() + text.size(), objectName, materialFilter, buildFlag);
}

bool zm_MQOParser::readText(const char* next, const char* const end,
                            const std::string& objectName, int materialFilter, bool buildFlag) {
  if (!getTarget() && !meshTexture) return false;
  return readLines(next, end, objectName, materialFilter, buildFlag);
}

// Lines end at a carriage return or a line feed; empty lines are skipped and
// a last line without a line end is read too. A NUL byte is a character of
// its line, as in a file: it ends nothing, and a line it lands in is held to
// its grammar like any other.
bool zm_MQOParser::readLines(const char* next, const char* const end,
                             const std::string& objectName, int materialFilter, bool buildFlag) {
  auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
  const LineSource memoryLines = [&next, end, &isLineEnd](std::string* line) {
    while (next < end && isLineEnd(*next)) ++next;
    if (next == end) return false;
    const char* const begin = next;
    while (next < end && !isLineEnd(*next)) ++next;
    line->assign(begin, next);
    return true;
  };
  if (!parse(memoryLines, objectName, materialFilter)) return false;
  return finish() && deliver(buildFlag);
}

bool zm_MQOParser::parse(const LineSource& nextLine, const std::string& objectName,
                         int materialFilter) {
  chunks.clear();
  rawVertices.clear();
  faces.clear();
  faceCoords.clear();
  materials.clear();
  faceMaterialIds.clear();
  ParseState state;
  state.objectName = &objectName;
  std::string line;
  while (nextLine(&line)) {
    if (!parseLine(line, materialFilter, &state)) return false;
  }
  // A chunk still open: the document was cut short.
  return state.kinds.empty();
}

// A line with a "{" opens a chunk; one with a "}" and no "{" closes the
// current one; other lines belong to the current chunk. Braces inside quoted
// text do neither.
bool zm_MQOParser::parseLine(const std::string& line, int materialFilter, ParseState* state) {
  const std::size_t brace = findUnquoted(line, '{');
  if (brace != std::string::npos) return openChunk(line, brace, state);
  if (findUnquoted(line, '}') != std::string::npos) return closeChunk(state);
  if (isBlank(line)) return true;
  switch (state->kind()) {
    case Chunk::vertex: {
      zm_Vector vertex;
      // Face corners are ints counted from 1: the list stops short of INT_MAX.
      if (!parseVertexLine(line, &vertex) || rawVertices.size() >= INT_MAX - 1) return false;
      rawVertices.push_back(vertex);
      ++state->vertexLines;
      return true;
    }
    case Chunk::face: {
      FaceLine face;
      if (!parseFaceLine(line, &face) || faces.size() >= INT_MAX - 2) return false;
      addFace(std::move(face), materialFilter);
      return true;
    }
    case Chunk::material: {
      zm_Material material;
      if (!parseMaterialLine(line, &material)) return false;
      materials.push_back(material);
      return true;
    }
    default:
      return true;
  }
}

// The chunk is headed by the text before the brace in the outline; vertex
// and face chunks count only directly inside the selected object.
bool zm_MQOParser::openChunk(const std::string& line, std::size_t brace, ParseState* state) {
  std::string head = line.substr(0, brace);
  trim(&head);
  std::string rest = head;
  const std::string name = popWord(&rest, "");
  const std::string argument = chunkArgument(rest);
  Chunk kind = Chunk::other;
  if (name == "Object" && argument == *state->objectName && !state->objectActive &&
      !state->objectRead) {
    kind = Chunk::object;
    state->objectActive = true;
  } else if (name == "Material") {
    kind = Chunk::material;
  } else if (state->kind() == Chunk::object && (name == "vertex" || name == "face")) {
    int count = 0;
    if (parseInt(argument, &count) == ZM_NUMBER_OUT_OF_RANGE || count < 0) return false;
    kind = name == "vertex" ? Chunk::vertex : Chunk::face;
    if (kind == Chunk::vertex) {
      state->declaredVertices = count;
      state->vertexLines = 0;
    }
  }
  state->current = chunks.open(state->current, head);
  state->kinds.push_back(kind);
  return true;
}

// A "}" with no chunk open closes nothing and is passed over.
bool zm_MQOParser::closeChunk(ParseState* state) {
  if (state->kinds.empty()) return true;
  switch (state->kind()) {
    case Chunk::object:
      state->objectActive = false;
      state->objectRead = true;
      break;
    case Chunk::vertex:
      if (state->vertexLines != state->declaredVertices) return false;
      break;
    default:
      break;
  }
  state->kinds.pop_back();
  state->current = chunks.parent(state->current);
  return true;
}

// The corner order is reversed (the document runs clockwise); a quad
// becomes the triangles 0 1 2 and 0 2 3 of the reversed corners. Faces of
// other materials than the filter's are dropped.
void zm_MQOParser::addFace(FaceLine face, int materialFilter) {
  if (materialFilter >= 0 && face.material != materialFilter) return;
  std::vector<int>& corners = face.indices;
  std::vector<zm_UVCoord>& coords = face.coords;
  std::swap(corners[0], corners[2]);
  if (!coords.empty()) std::swap(coords[0], coords[2]);
  auto add = [&](int a, int b, int c) {
    faces.push_back({corners[a], corners[b], corners[c]});
    faceCoords.push_back(coords.empty() ? std::vector<zm_UVCoord>()
                                        : std::vector<zm_UVCoord>{coords[a], coords[b], coords[c]});
    faceMaterialIds.push_back(face.material);
  };
  add(0, 1, 2);
  if (corners.size() == 4) add(0, 2, 3);
}
