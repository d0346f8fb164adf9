#include "kernel/formats/dxf/zm_DXFParser.h"

#include "kernel/core/zm_StdioFile.h"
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
  shape->clearForParse();
  return shape->buildFromLists(&mesh.positions, &mesh.faces, nullptr, merge);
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

// Outside an entity only a "3dface" line matters; inside one, each line is a
// group code, and every code but 0 is followed by its value line. Code 0
// ends the entity, and the line after it (the next entity's name) is looked
// at outside an entity again. An entity still open at the end is dropped.
bool zm_DXFParser::parseEntities(std::FILE* file, bool merge, Mesh* mesh) {
  Entity entity;
  bool inEntity = false;
  std::string line;
  std::string value;
  while (readLine(file, &line)) {
    toLower(&line);
    if (!inEntity) {
      if (holdsWord(line, "3dface")) {
        inEntity = true;
        entity.hasFourth = false;
      }
    } else if (holdsWord(line, "0")) {
      emitFace(entity, merge, mesh);
      inEntity = false;
    } else {
      if (!readLine(file, &value)) break;
      if (!storeGroup(line, value, &entity)) return false;
    }
  }
  return !hasReadError();
}

bool zm_DXFParser::storeGroup(const std::string& code, const std::string& value, Entity* entity) {
  static const char* const codes[4][3] = {
      {"10", "20", "30"}, {"11", "21", "31"}, {"12", "22", "32"}, {"13", "23", "33"}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int axis = 0; axis < 3; ++axis) {
      if (!holdsWord(code, codes[corner][axis])) continue;
      std::string text = value;
      double number = 0.0;
      if (parseDouble(popWord(&text, ""), &number) == ZM_NUMBER_OUT_OF_RANGE) return false;
      zm_Vector& target = entity->corners[corner];
      (axis == 0 ? target.x : axis == 1 ? target.y : target.z) = number;
      if (corner == 3) entity->hasFourth = true;
      return true;
    }
  }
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
