/*
 * Carries out the steps that model readers share: opening the text, turning the words of a line
 * into coordinates and handing the gathered lists to a shape's build. The point functions cut a
 * line into tokens and pass each one to zm_ReadCoordinate, which leaves the number grammar to
 * zm_FileParserBase. The two building functions refuse lists without faces first, and only then
 * clear the shape and build it.
 */
#include "kernel/formats/zm_ReaderSupport.h"

#include <algorithm>

#include "kernel/core/zm_MatAdmin.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/core/zm_StdioFile.h"
#include "kernel/formats/zm_FileParserBase.h"
#include "kernel/shapes/zm_ParserData.h"

zm_FileHandle zm_OpenTextFile(const std::string& fileName) {
  return zm_FileHandle(zm_OpenRewindableFile(fileName, "r", zm_LooksLikeText).release());
}

void zm_ReportOutOfMemory(const char* reader, const std::string& fileName) noexcept {
  try {
    zm_ReportError(reader, "readFile", 1, fileName + ": not enough memory to read it");
  } catch (...) {
  }
}

namespace {

// A run of separators counts as one, so "1,,2" gives the tokens 1 and 2, with no empty coordinate
// between them.
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

}  // namespace

bool zm_ReadCoordinate(const char* first, const char* last, double* value) {
  if (first == last) return true;  // a missing coordinate
  return zm_FileParserBase::parseNumberWord(first, last, value) == ZM_NUMBER_OK;
}

bool zm_ReadPoint(const std::string& line, std::size_t at, zm_Vector* point) {
  // Clamping keeps the start pointer inside the text: a position past the end, npos included,
  // gives an empty range and so the point (0, 0, 0).
  return zm_ReadPoint(line.data() + std::min(at, line.size()), line.data() + line.size(), point);
}

// The point is written after the loop, so a refused token leaves it unchanged. "1, 2" gives (1, 2,
// 0), and text after the third token is not looked at.
bool zm_ReadPoint(const char* next, const char* const last, zm_Vector* point) {
  double xyz[3] = {0.0, 0.0, 0.0};
  for (double& value : xyz) {
    while (next < last && isSeparator(*next)) ++next;
    const char* const token = next;
    while (next < last && !isSeparator(*next)) ++next;
    if (token == next) break;
    if (!zm_ReadCoordinate(token, next, &value)) return false;
  }
  *point = zm_Vector(xyz[0], xyz[1], xyz[2]);
  return true;
}

std::string zm_TextFrom(const std::string& line, std::size_t at) {
  return at < line.size() ? line.substr(at) : std::string();
}

bool zm_ReplaceShape(zm_ParserData* shape, const std::vector<zm_Vector>& positions,
                     const std::vector<std::vector<int>>& faces, bool buildFlag) {
  if (!shape || faces.empty()) return false;
  shape->clearForParse();
  return shape->buildFromLists(&positions, &faces, nullptr, buildFlag);
}

bool zm_BuildWithPalette(zm_ParserData* shape, const std::vector<zm_Material>& materials,
                         const std::vector<zm_Vector>& positions,
                         const std::vector<std::vector<int>>& faces,
                         const std::vector<int>& materialIds, bool buildFlag, bool useMaterial) {
  if (!shape || faces.empty()) return false;
  zm_MatAdmin* palette = shape->getMatAdmin();
  // Copied outside the try and before any change, so running out of memory here leaves the shape
  // as it was.
  std::vector<zm_Material> savedEntries = palette ? *palette->getPalette() : std::vector<zm_Material>();
  const int savedColor = palette ? palette->getColorID() : -1;
  const unsigned char savedMode = shape->getMaterialMode();
  // Put back by swapping, which cannot run out of memory.
  auto putBackPalette = [&]() noexcept {
    if (!palette) return;
    palette->getPalette()->swap(savedEntries);
    palette->setColorID(savedColor);
  };
  bool built = false;
  try {
    shape->clearPalette();
    for (const zm_Material& material : materials) shape->pushPalette(material);
    shape->clearForParse();
    built = shape->buildFromLists(&positions, &faces, &materialIds, buildFlag);
  } catch (const std::bad_alloc&) {
    putBackPalette();
    throw;
  }
  // Only palette and material mode are restored here; the geometry given up by clearForParse comes
  // back through zm_ReadWhole, when the read runs inside it.
  if (!built) {
    putBackPalette();
    shape->setMaterialMode(savedMode);
    return false;
  }
  const bool perFace = useMaterial && shape->getPaletteSize() > 0;
  shape->setMaterialMode(perFace ? ZM_MATMODE_ELEMENTS : ZM_MATMODE_WHOLE);
  return true;
}
