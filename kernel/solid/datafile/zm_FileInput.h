#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/solid/datafile/zm_DataFileTopology.h"
#include "kernel/formats/zm_FileParserBase.h"

class zm_DataBase;
class zm_MatAdmin;
class zm_Material;

// Reads the kernel's own data file (see zm_DataFileWriter): a topology file
// into a data base, a palette file into a palette, telling the text form
// from the binary form by itself when it opens the file.
//
// The file is untrusted. Everything is read and checked before the target
// changes: counts that are negative or larger than the rest of the file can
// hold, a record short of numbers, a link or a freed id outside its table, a
// freed id listed twice, a palette entry with a value its material refuses
// (an alpha above 1, a negative colour, NaN), and a file that does not
// describe a sound solid (see zm_IsSoundTopology) all fail the load, which leaves the data base
// empty and the palette as it was. A binary file read by name must end where
// its last section does, so reading it with the wrong size flag fails.
//
// The freed ids of the file are released as deleting releases them, and the
// records of their slots are not applied: a solid that had deletions loads
// equal to the one saved and hands out the same next ids.
//
// Only the record groups report to the kernel error log (class
// "zm_FileInput", method "GetElem"): codes 1, 3, 5, 7 for a missing or wrong
// "vData", "hData", "eData" or "lData" line, 2, 4, 6, 8 for a vertex,
// half-edge, edge or loop record that fails. Every other failure is silent.
class zm_FileInput : public zm_FileParserBase {
 public:
  zm_FileInput() = default;

  void setDataBase(zm_DataBase* dataBase) { dataBase_ = dataBase; }
  void setMatAdmin(zm_MatAdmin* palette) { palette_ = palette; }
  // Whether vertex records carry a draw size and edge records a draw width;
  // a binary file must be read with the flag it was written with. In text a
  // missing size or width reads as -1 and one present is ignored when off.
  void setSizeFlag(bool on) { sizeFlag_ = on; }

  // 0 for the text form, 1 for the binary form, 2 for anything else
  // (including a file that cannot be opened).
  static int detectFileType(std::string fileName);

  // A whole topology file: header and body.
  bool readFile(std::string fileName);
  // The topology body only (no header) from the caller's stream, which
  // stays open; mode 0 text, 1 binary.
  bool readFile(std::FILE* stream, int mode);
  // A whole palette file.
  bool readMatFile(std::string fileName);
  // The palette section from the caller's stream, after the header when
  // skipHeader is set.
  bool readMatFile(std::FILE* stream, int mode, bool skipHeader);

 private:
  struct Palette {
    int32_t colorId = -1;
    std::vector<zm_Material> entries;  // the current material first
  };

  bool readWholeFile(const std::string& fileName, bool palette);
  static int detectStreamType(std::FILE* file);
  bool readBody(int mode, std::FILE* stream, bool skipHeader, bool wholeFile);
  bool skipHeader(int mode, std::FILE* stream);
  bool readCounts(int mode, std::FILE* stream, zm_DataFileTopology* file);
  bool GetElem(int mode, std::FILE* stream, zm_DataFileTopology* file);
  bool readRecord(int kind, int mode, std::FILE* stream, int32_t id, zm_DataFileTopology* file);
  bool readSection(std::FILE* stream, int kind);
  bool readVertex(int mode, std::FILE* stream, int32_t id, zm_DataFileTopology* file);
  bool readHalf(int mode, std::FILE* stream, int32_t id, zm_DataFileTopology* file);
  bool readEdge(int mode, std::FILE* stream, int32_t id, zm_DataFileTopology* file);
  bool readLoop(int mode, std::FILE* stream, int32_t id, zm_DataFileTopology* file);
  bool readAdmin(int mode, std::FILE* stream, int kind, zm_DataFileTopology* file);
  bool readMatSection(int mode, std::FILE* stream, bool skipHeader, bool wholeFile);
  bool readMatHead(int mode, std::FILE* stream, Palette* palette, int32_t* count);
  bool readMaterial(int mode, std::FILE* stream, zm_Material* material);

  // The numbers after a text record's tag; false when the line ends, the
  // tag differs or the record's id is neither expected nor -1.
  bool readRecordLine(std::FILE* stream, int kind, int32_t id, std::string* rest);
  bool readBytes(std::FILE* stream, unsigned char* bytes, std::size_t size);
  // Whether count records of the given size could still be in the stream;
  // true when the rest of the stream cannot be measured.
  static bool fitsInRest(std::FILE* stream, int64_t count, int64_t recordBytes);
  // Whether the rest of the stream can be measured (a regular file).
  static bool isMeasured(std::FILE* stream);

  zm_DataBase* dataBase_ = nullptr;  // not owned
  zm_MatAdmin* palette_ = nullptr;   // not owned
  bool sizeFlag_ = true;
  // The file was measured to hold the counts' records: their room can be
  // made at once.
  bool countsMeasured_ = false;
};
