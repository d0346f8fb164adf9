#include "kernel/formats/x/zm_D3DXMeshData.h"

#include <climits>

#include "kernel/core/zm_ReportError.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

const char* const valueSeparators = ";,";

// The separator right after a face list's count or last index.
void skipOneCharacter(zm_FileParserBase::TokenLine* line) {
  if (line->at < line->text.size()) ++line->at;
}

}  // namespace

void zm_D3DXMeshData::clear() {
  rawPositions.clear();
  positions.clear();
  rawFaces.clear();
  faces.clear();
  rawTexCoords.clear();
  texCoords.clear();
  faceMaterialIds.clear();
  vertexMap.clear();
}

// A mesh at the top of the file has no enclosing block to bind it to.
bool zm_D3DXMeshData::readMesh(bool enclosed, std::FILE* stream) {
  if (!enclosed) return false;
  if (!readCountedList(stream, false)) return false;
  return readFaces(stream);
}

bool zm_D3DXMeshData::readTexCoords(std::FILE* stream) { return readCountedList(stream, true); }

// The count is the first word of the next line that has one, with its last
// character (the ";" after it) dropped. What follows it on that line is left
// in *line for the values.
bool zm_D3DXMeshData::readCount(std::FILE* stream, TokenLine* line, int* count) {
  std::string word;
  while (word.empty()) {
    if (!readLine(stream, &line->text)) return false;
    line->at = 0;
    word = popToken(line, "");
  }
  word.pop_back();
  return isIntList(word) && parseInt(word, count) != ZM_NUMBER_OUT_OF_RANGE;
}

// The next value token as a whole number: made of number characters, it
// reads as the integer it starts with (0 for none), and one too large for
// an int is refused rather than read as 0.
bool zm_D3DXMeshData::readIntWord(std::FILE* stream, TokenLine* line, int* value) {
  std::string word;
  if (!nextTokenLine(stream, valueSeparators, line, &word)) return false;
  trim(&word);
  *value = 0;
  return isNumberList(word) && parseInt(word, value) != ZM_NUMBER_OUT_OF_RANGE;
}

// Each item is appended as soon as it is read, so the declared count sizes
// nothing: a count larger than the file ends at the file's end.
bool zm_D3DXMeshData::readCountedList(std::FILE* stream, bool texture) {
  TokenLine line;
  int count = 0;
  if (!readCount(stream, &line, &count)) return false;
  for (int i = 0; i < count; ++i) {
    double values[3] = {0.0, 0.0, 0.0};
    const int wanted = texture ? 2 : 3;
    for (int k = 0; k < wanted; ++k) {
      if (!nextNumber(stream, valueSeparators, &line, &values[k])) return false;
    }
    if (texture) {
      rawTexCoords.emplace_back(values[0], 1.0 - values[1]);
    } else {
      rawPositions.emplace_back(values[0], values[1], values[2]);
    }
  }
  return true;
}

// The next integer of a face list, where ";" and "," end a number and a ";"
// is a token of its own. The next line is taken while the buffer holds none.
bool zm_D3DXMeshData::nextFaceToken(std::FILE* stream, TokenLine* buffer, int* value) {
  std::string word = popToken(buffer, valueSeparators);
  while (word.empty()) {
    if (!refillTokenLine(stream, "", buffer)) return false;
    word = popToken(buffer, valueSeparators);
  }
  if (!isIntList(word)) return false;
  return parseInt(word, value) != ZM_NUMBER_OUT_OF_RANGE;
}

// Faces are written "n;i0,i1,...;" and separated by a comma. File indices
// count from 0; they are stored counting from 1, which an index of INT_MAX
// cannot be.
bool zm_D3DXMeshData::readFaces(std::FILE* stream) {
  TokenLine buffer;
  int count = 0;
  if (!readCount(stream, &buffer, &count)) return false;
  buffer = TokenLine();
  for (int f = 0; f < count; ++f) {
    int corners = 0;
    if (!nextFaceToken(stream, &buffer, &corners)) return false;
    if (corners != 3 && corners != 4) return false;
    skipOneCharacter(&buffer);
    std::vector<int> face;
    for (int c = 0; c < corners; ++c) {
      int index = 0;
      if (!nextFaceToken(stream, &buffer, &index) || index == INT_MAX) return false;
      face.push_back(index + 1);
    }
    rawFaces.push_back(std::move(face));
    skipOneCharacter(&buffer);
  }
  return true;
}

// A later list replaces the ids of an earlier one.
bool zm_D3DXMeshData::readMaterialList(std::FILE* stream) {
  TokenLine line;
  int materialCount = 0;
  int entryCount = 0;
  if (!readIntWord(stream, &line, &materialCount) || !readIntWord(stream, &line, &entryCount)) {
    return false;
  }
  faceMaterialIds.clear();
  for (int i = 0; i < entryCount; ++i) {
    int id = 0;
    if (!readIntWord(stream, &line, &id) || id < 0 || id >= materialCount) return false;
    faceMaterialIds.push_back(id);
  }
  return true;
}

void zm_D3DXMeshData::keepFace(const std::vector<int>& face) {
  if (face.size() == 4) {
    faces.push_back({face[0], face[1], face[2]});
    faces.push_back({face[0], face[2], face[3]});
  } else {
    faces.push_back(face);
  }
}

bool zm_D3DXMeshData::markUsedPositions(std::vector<bool>* used) const {
  const int rawCount = getRawVertexCount();
  used->assign(rawPositions.size(), false);
  for (const std::vector<int>& face : faces) {
    for (int corner : face) {
      if (corner < 1 || corner > rawCount) return false;
      (*used)[corner - 1] = true;
    }
  }
  return true;
}

bool zm_D3DXMeshData::convert(int materialFilter) {
  positions.clear();
  faces.clear();
  texCoords.clear();
  vertexMap.clear();
  const bool filtered = materialFilter >= 0 && faceMaterialIds.size() == rawFaces.size();
  for (std::size_t f = 0; f < rawFaces.size(); ++f) {
    if (!filtered || faceMaterialIds[f] == materialFilter) keepFace(rawFaces[f]);
  }
  std::vector<bool> used;
  if (!markUsedPositions(&used)) {
    faces.clear();
    return false;
  }
  for (std::size_t v = 0; v < rawPositions.size(); ++v) {
    if (!used[v]) {
      vertexMap.push_back(-1);
      continue;
    }
    vertexMap.push_back(static_cast<int>(positions.size()));
    positions.push_back(rawPositions[v]);
    texCoords.push_back(v < rawTexCoords.size() ? rawTexCoords[v] : zm_UVCoord());
  }
  for (std::vector<int>& face : faces) {
    for (int& corner : face) corner = vertexMap[corner - 1] + 1;
  }
  return true;
}

bool zm_D3DXMeshData::handOver(zm_ParserData* target, bool buildFlag) const {
  if (!target) return false;
  return zm_ReplaceShape(target, positions, faces, buildFlag);
}

// The set's coordinates of the mesh it held before are dropped first: a
// vertex that gets none now (an image too small to draw) must not show the
// old mesh's.
void zm_D3DXMeshData::handTexCoords(zm_IFSTexture* texture) const {
  if (!texture) return;
  texture->clearTextureCoords();
  for (std::size_t i = 0; i < faces.size() && i < INT_MAX; ++i) {
    for (std::size_t j = 0; j < faces[i].size() && j < 3; ++j) {
      const long long vertex = static_cast<long long>(faces[i][j]) - 1;
      if (vertex < 0 || vertex >= static_cast<long long>(texCoords.size())) continue;
      texture->setTextureCoord(static_cast<int>(i), static_cast<int>(j), texCoords[vertex]);
    }
  }
}

int zm_D3DXMeshData::getNewIndex(int rawIndex) const {
  if (rawIndex < 0 || rawIndex >= static_cast<int>(vertexMap.size())) return -1;
  return vertexMap[rawIndex];
}

void zm_D3DXMeshData::Print() const {
  zm_ReportPrintf("vsize = %d", getVertexCount());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const zm_Vector& p = positions[i];
    zm_ReportPrintf("v[%d]\t= (%f, %f, %f)", static_cast<int>(i), p.x, p.y, p.z);
  }
  zm_ReportPrintf("fSize = %d", static_cast<int>(faces.size()));
  for (std::size_t i = 0; i < faces.size(); ++i) {
    std::string line = zm_FormatString("f[%d]\t= (", static_cast<int>(i));
    for (std::size_t c = 0; c < faces[i].size(); ++c) {
      if (c > 0) line += ", ";
      line += zm_FormatString("%d", faces[i][c]);
    }
    zm_ReportMessage(line + ")");
  }
  zm_ReportPrintf("tSize = %d", static_cast<int>(texCoords.size()));
  for (std::size_t i = 0; i < texCoords.size(); ++i) {
    zm_ReportPrintf("t[%d]\t= (%f, %f)", static_cast<int>(i), texCoords[i].s, texCoords[i].t);
  }
  zm_ReportPrintf("mSize = %d", static_cast<int>(faceMaterialIds.size()));
  for (std::size_t i = 0; i < faceMaterialIds.size(); ++i) {
    zm_ReportPrintf("m[%d]\t = %d", static_cast<int>(i), faceMaterialIds[i]);
  }
}
