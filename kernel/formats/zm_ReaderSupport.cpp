#include "kernel/formats/zm_ReaderSupport.h"

#include <algorithm>

#include "kernel/formats/zm_FileParserBase.h"

zm_FileHandle zm_OpenTextFile(const std::string& fileName) {
  return zm_FileHandle(std::fopen(fileName.c_str(), "r"));
}

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

}  // namespace

bool zm_ReadPoint(const std::string& line, std::size_t at, zm_Vector* point) {
  double xyz[3] = {0.0, 0.0, 0.0};
  const char* next = line.data() + std::min(at, line.size());
  const char* const last = line.data() + line.size();
  for (double& value : xyz) {
    while (next < last && isSeparator(*next)) ++next;
    const char* const token = next;
    while (next < last && !isSeparator(*next)) ++next;
    if (token == next) break;
    if (zm_FileParserBase::parseDouble(token, next, &value) == ZM_NUMBER_OUT_OF_RANGE) return false;
  }
  *point = zm_Vector(xyz[0], xyz[1], xyz[2]);
  return true;
}

std::string zm_TextFrom(const std::string& line, std::size_t at) {
  return at < line.size() ? line.substr(at) : std::string();
}
