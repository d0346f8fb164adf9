#include "kernel/formats/vrml/zm_VRMLParser.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kernel/core/zm_StdioFile.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

constexpr std::size_t npos = std::string::npos;
const char* const header = "#VRML V2.0";
// Stored shininess runs to 128, as the graphics library takes it; a file's
// runs to 1.
constexpr double shininessScale = 128.0;

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

// Calls visit(first, last) for each token of text[begin, end); stops and
// returns false as soon as visit does.
template <typename Visit>
bool forEachToken(const std::string& text, std::size_t begin, std::size_t end, Visit visit) {
  const char* next = text.data() + begin;
  const char* const last = text.data() + end;
  while (next < last) {
    while (next < last && isSeparator(*next)) ++next;
    const char* const token = next;
    while (next < last && !isSeparator(*next)) ++next;
    if (token < next && !visit(token, next)) return false;
  }
  return true;
}

// The inside of the bracketed list that follows the whole word keyword in a
// node's text, or an empty range when the keyword, the list or its closing
// bracket is not there.
std::pair<std::size_t, std::size_t> listAfter(const std::string& node, const char* keyword) {
  const std::size_t word = zm_FileParserBase::findWord(node, keyword, 0);
  if (word == npos) return {0, 0};
  const std::size_t open = node.find('[', word);
  if (open == npos) return {0, 0};
  const std::size_t close = node.find(']', open);
  if (close == npos) return {0, 0};
  return {open + 1, close};
}

// The closing brace of the first brace at or after begin, braces counted in
// pairs; the last byte of the text when the node is not closed (a file cut
// short).
std::size_t nodeEnd(const std::string& text, std::size_t begin) {
  std::size_t at = text.find('{', begin);
  int depth = 0;
  for (; at != npos; at = text.find_first_of("{}", at + 1)) {
    depth += text[at] == '{' ? 1 : -1;
    if (depth == 0) return at;
  }
  return text.size() - 1;
}

// The numbers that follow a Material keyword on its line; a missing one
// reads as 0.
std::vector<float> fieldValues(const std::string& text, std::size_t at, std::size_t keywordLength,
                               int count) {
  const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
  // The keyword and the one character after it are skipped.
  std::string values = at + keywordLength + 1 < lineEnd
                           ? text.substr(at + keywordLength + 1, lineEnd - at - keywordLength - 1)
                           : std::string();
  std::vector<float> numbers;
  for (int i = 0; i < count; ++i) {
    numbers.push_back(zm_FileParserBase::toFloat(zm_FileParserBase::popWord(&values, "")));
  }
  return numbers;
}

}  // namespace

bool zm_VRMLParser::readFile(const std::string& fileName, bool useMaterial, bool merge) {
  if (!getTarget()) return false;
  zm_FileHandle file = zm_OpenTextFile(fileName);
  if (!file) return false;
  std::string first;
  if (!readLine(file.get(), &first) || first.compare(0, std::strlen(header), header) != 0) {
    return false;
  }
  if (!zm_RewindStdioFile(file.get())) return false;
  long long openBraces = 0;
  const std::string text = collectShapeText(file.get(), &openBraces);
  // A brace left open: the file was cut short, its last Shape perhaps too.
  if (hasReadError() || openBraces > 0) return false;
  file.reset();
  Mesh mesh;
  if (!parseShapes(text, merge, &mesh)) return false;
  return build(&mesh, useMaterial, merge);
}

// The lines of the file that belong to Shape nodes, each cut at its first
// "#" (comments; the header line thus becomes empty). A line holding the word
// "Shape" starts a node, which ends with the line whose closing braces
// balance its opening ones. *openBraces counts the "{" of every line (after
// the cut) less its "}".
std::string zm_VRMLParser::collectShapeText(std::FILE* file, long long* openBraces) {
  std::string text;
  std::string line;
  bool collecting = false;
  bool waiting = false;
  int depth = 0;
  while (readLine(file, &line)) {
    const std::size_t comment = line.find('#');
    if (comment != npos) line.erase(comment);
    const int opening = countChars(line, "{");
    const int closing = countChars(line, "}");
    *openBraces += opening - closing;
    if (findWord(line, "Shape", 0) != npos) {
      collecting = true;
      waiting = true;
      depth = 0;
    }
    if (!collecting) continue;
    text += line;
    if (line.empty() || line.back() != '\n') text += '\n';
    depth += opening - closing;
    if (opening > 0) waiting = false;
    if (!waiting && depth < 1) collecting = false;
  }
  return text;
}

// Shape nodes do not nest, so the next one is looked for after the end of
// the last: every byte of the text is then looked at a bounded number of
// times, also in a file whose braces never close.
bool zm_VRMLParser::parseShapes(const std::string& text, bool merge, Mesh* mesh) {
  for (std::size_t at = findWord(text, "Shape", 0); at != npos;) {
    const std::size_t end = nodeEnd(text, at);
    if (!parseShape(text.substr(at, end - at + 1), merge, mesh)) return false;
    at = end < text.size() ? findWord(text, "Shape", end) : npos;
  }
  return true;
}

bool zm_VRMLParser::parseShape(const std::string& node, bool merge, Mesh* mesh) {
  int materialId = -1;
  const std::size_t material = findWord(node, "Material", 0);
  if (material != npos) {
    materialId = static_cast<int>(mesh->materials.size());
    mesh->materials.push_back(readMaterial(node, material));
  }
  std::vector<int> ids;
  std::size_t faceCount = 0;
  if (!readPoints(node, merge, mesh, &ids)) return false;
  if (!readFaces(node, ids, mesh, &faceCount)) return false;
  mesh->materialIds.insert(mesh->materialIds.end(), faceCount, materialId);
  return true;
}

zm_Material zm_VRMLParser::readMaterial(const std::string& node, std::size_t material) {
  auto field = [&](const char* keyword, int count, std::vector<float> absent) {
    const std::size_t at = findWord(node, keyword, material);
    if (at == npos) return absent;
    return fieldValues(node, at, std::strlen(keyword), count);
  };
  zm_Material result;
  result.init();
  const float ambient = field("ambientIntensity", 1, {0.2f})[0];
  const std::vector<float> diffuse = field("diffuseColor", 3, {0.2f, 0.2f, 0.2f});
  const std::vector<float> specular = field("specularColor", 3, {0.2f, 0.2f, 0.2f});
  const std::vector<float> emissive = field("emissiveColor", 3, {0.0f, 0.0f, 0.0f});
  const float shininess = field("shininess", 1, {0.1f})[0];
  result.setAmbient(ambient, ambient, ambient);
  result.setDiffuse(diffuse[0], diffuse[1], diffuse[2]);
  result.setSpecular(specular[0], specular[1], specular[2]);
  result.setEmission(emissive[0], emissive[1], emissive[2]);
  result.setShininess(shininess * shininessScale);
  return result;
}

// Every number of the point list counts, three to a point; a last point
// with fewer numbers takes 0 for the missing ones.
bool zm_VRMLParser::readPoints(const std::string& node, bool merge, Mesh* mesh,
                               std::vector<int>* ids) {
  const auto list = listAfter(node, "Coordinate");
  double xyz[3] = {0.0, 0.0, 0.0};
  int filled = 0;
  auto addPoint = [&] {
    ids->push_back(mesh->table.vertexId(zm_Vector(xyz[0], xyz[1], xyz[2]), merge, &mesh->positions));
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    filled = 0;
  };
  const bool read = forEachToken(node, list.first, list.second, [&](const char* first, const char* last) {
    if (!zm_ReadCoordinate(first, last, &xyz[filled])) return false;
    if (++filled == 3) addPoint();
    return true;
  });
  if (!read) return false;
  if (filled > 0) addPoint();
  return true;
}

// -1 ends a face; every other index names one of this Shape's points. A face
// that the list leaves open is not added, nor is an empty one.
bool zm_VRMLParser::readFaces(const std::string& node, const std::vector<int>& ids, Mesh* mesh,
                              std::size_t* faceCount) {
  const auto list = listAfter(node, "coordIndex");
  std::vector<int> face;
  return forEachToken(node, list.first, list.second, [&](const char* first, const char* last) {
    int index = 0;
    if (parseInt(std::string(first, last), &index) == ZM_NUMBER_OUT_OF_RANGE) return false;
    if (index < -1 || index >= static_cast<int>(ids.size())) return false;
    if (index >= 0) {
      face.push_back(ids[index]);
    } else if (!face.empty()) {
      mesh->faces.push_back(std::move(face));
      face.clear();
      ++*faceCount;
    }
    return true;
  });
}

// The file's materials become the shape's palette for the build.
bool zm_VRMLParser::build(Mesh* mesh, bool useMaterial, bool merge) {
  return zm_BuildWithPalette(getTarget(), mesh->materials, mesh->positions, mesh->faces,
                             mesh->materialIds, merge, useMaterial);
}
