#pragma once

#include <cstdio>
#include <string>

#include "kernel/solid/datafile/zm_DataFileFormat.h"
#include "kernel/formats/zm_FileParserBase.h"

class zm_DataBase;
class zm_IdPool;
class zm_MatAdmin;
class zm_Material;

// Writes the kernel's own data file: a solid's vertex, half-edge, edge and
// loop tables with the state of their id pools (a topology file), or a
// material palette (a palette file), in the text form (mode 0) or the binary
// form (mode 1). zm_FileInput reads both back.
//
// Every slot of a table is written, dead ones included with the values their
// elements kept, so that a load rebuilds the same ids; the freed ids of each
// pool follow the tables. Text numbers are written in the "C" convention
// whatever the process locale is. Positions, sizes and widths keep every bit
// in both forms (text gives the shortest digits that read back to the same
// double); material values keep six significant digits in text.
//
// A writer serves one call: set the data base (or the palette) and the size
// flag, then write. Every write answers false for a mode other than 0 or 1
// (touching no file), for a file that cannot be opened, and when a write to
// the stream or closing the file fails. A topology whose positions, or sizes
// and widths when they go out, are not all finite is refused before a byte
// is written (no file is made): no load would take such a file back.
class zm_DataFileWriter : public zm_FileParserBase {
 public:
  zm_DataFileWriter() = default;

  void setDataBase(zm_DataBase* dataBase) { dataBase_ = dataBase; }
  void setMatAdmin(zm_MatAdmin* palette) { palette_ = palette; }
  // Whether vertex records carry the draw size and edge records the draw
  // width; the reader must be told the same for a binary file.
  void setSizeFlag(bool on) { sizeFlag_ = on; }

  // A whole topology file: header and body.
  bool writeFile(std::string fileName, int mode);
  // The topology body only, into the caller's stream, which stays open.
  bool writeFile(std::FILE* stream, int mode);
  // A whole palette file: header and palette section.
  bool writeMatFile(std::string fileName, int mode);
  // The palette section only, into the caller's stream.
  bool writeMatFile(std::FILE* stream, int mode);

 private:
  using Section = bool (zm_DataFileWriter::*)(int, std::FILE*);
  bool writeWholeFile(const std::string& fileName, int mode, Section section);
  bool hasOnlyFiniteReals() const;
  bool writeHeader(int mode, std::FILE* stream);
  bool writeBody(int mode, std::FILE* stream);
  void writeCounts(int mode, std::FILE* stream);
  void writeVertex(int mode, std::FILE* stream, int32_t slot);
  void writeHalf(int mode, std::FILE* stream, int32_t slot);
  void writeEdge(int mode, std::FILE* stream, int32_t slot);
  void writeLoop(int mode, std::FILE* stream, int32_t slot);
  void writeAdmin(int mode, std::FILE* stream, const zm_IdPool& pool, const char* name);
  bool writeMaterial(int mode, std::FILE* stream, const zm_Material& material);
  bool writeMatSection(int mode, std::FILE* stream);
  // Binary records gather in the sink and go out in large writes.
  void flushIfFull(std::FILE* stream);
  bool flush(std::FILE* stream);

  zm_DataBase* dataBase_ = nullptr;  // not owned
  zm_MatAdmin* palette_ = nullptr;   // not owned
  bool sizeFlag_ = true;
  zm_DataFile::ByteSink sink_;
  bool sinkFailed_ = false;
};
