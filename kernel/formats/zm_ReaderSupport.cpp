#include "kernel/formats/zm_ReaderSupport.h"

#include "kernel/formats/zm_FileParserBase.h"

zm_FileHandle zm_OpenTextFile(const std::string& fileName) {
  return zm_FileHandle(std::fopen(fileName.c_str(), "r"));
}

bool zm_ReadPoint(std::string text, zm_Vector* point) {
  double xyz[3] = {0.0, 0.0, 0.0};
  for (double& value : xyz) {
    const std::string token = zm_FileParserBase::popWord(&text, "");
    if (zm_FileParserBase::parseDouble(token, &value) == ZM_NUMBER_OUT_OF_RANGE) return false;
  }
  *point = zm_Vector(xyz[0], xyz[1], xyz[2]);
  return true;
}

std::string zm_TextFrom(const std::string& line, std::size_t at) {
  return at < line.size() ? line.substr(at) : std::string();
}
