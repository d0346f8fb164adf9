#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kernel/core/zm_Vector.h"
#include "kernel/shapes/zm_ParserData.h"

class zm_Material;

// Small pieces the model readers share.

// Closes a stream when its owner goes, so that every path out of a read
// closes the file it opened.
struct zm_FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using zm_FileHandle = std::unique_ptr<std::FILE, zm_FileCloser>;

// Opens a file for reading in text mode, as a stream that can be rewound
// (zm_OpenRewindableFile: a pipe or FIFO is read whole first, up to a bound,
// unless a NUL byte among its first bytes shows it is no text); null when it
// cannot be opened or read.
zm_FileHandle zm_OpenTextFile(const std::string& fileName);

// Reports to the kernel error log that memory ran out while the reader
// (its class name) read the file. The report needs memory too: when even
// that is lacking, it is dropped rather than ending the program.
void zm_ReportOutOfMemory(const char* reader, const std::string& fileName) noexcept;

// Runs one read of a model file into target (a shape, or a textured face
// set; null when the reader fills something else) and makes it all or
// nothing, whatever runs out: the target's contents wait aside
// (setAsideForRead, as zm_ParserData declares it) and come back when read
// answers false or throws std::bad_alloc. Running out of memory is
// reported (zm_ReportOutOfMemory, with the reader's class name and the
// file's) and answered with false. read should make its reader itself: the
// reader and all it gathered are then gone before the report is made.
// Every entry point of the readers goes through here; the readers
// themselves let std::bad_alloc pass.
template <class Target, class Read>
bool zm_ReadWhole(Target* target, const char* reader, const std::string& fileName,
                  Read&& read) noexcept {
  try {
    std::unique_ptr<zm_ParserData::Contents> aside =
        target ? target->setAsideForRead() : nullptr;
    bool done = false;
    try {
      done = read();
    } catch (const std::bad_alloc&) {
      if (target) target->putBack(std::move(aside));
      throw;
    }
    if (!done && target) target->putBack(std::move(aside));
    return done;
  } catch (const std::bad_alloc&) {
    zm_ReportOutOfMemory(reader, fileName);
    return false;
  }
}

// Reads the coordinate spelled by the word [first, last), which must be
// wholly a number (zm_FileParserBase::parseNumberWord). False for any other
// word - "7abc", "1.5.3", "0x1p128", the spelling of an infinity or an
// undefined number that a writer printed from a value it should not have
// saved - and for a number too large for a double: read as part of a number
// or as 0, the vertex would move and merge without a word. An empty word,
// a coordinate the line leaves out, passes with *value as it was (the
// readers start from 0).
bool zm_ReadCoordinate(const char* first, const char* last, double* value);

// Reads x, y and z from the first three tokens of the line's text from
// position at on (none when at lies at or past the end); blanks, tabs, line
// ends and commas separate them, as for popWord, and they are read in place.
// A missing token reads as 0; a token that zm_ReadCoordinate refuses makes
// the result false.
bool zm_ReadPoint(const std::string& line, std::size_t at, zm_Vector* point);
// The same for the text [first, last).
bool zm_ReadPoint(const char* first, const char* last, zm_Vector* point);

// The text of line from position at on; empty when at lies at or past the
// line's end (npos included), so text taken some characters after a keyword
// never starts outside the line.
std::string zm_TextFrom(const std::string& line, std::size_t at);

// Replaces the shape's geometry with a reader's lists: clearForParse, then
// buildFromLists; the build's result. Lists without a face are refused
// before the shape is touched: a file that names no face (an empty file, a
// document without the object asked for) must neither empty the shape nor
// pass for a read.
bool zm_ReplaceShape(zm_ParserData* shape, const std::vector<zm_Vector>& positions,
                     const std::vector<std::vector<int>>& faces, bool buildFlag);

// Builds the shape from a reader's lists with the file's materials as its
// palette (a solid's build takes its materials from the palette), after
// clearForParse. Once built, the material mode is per element when
// useMaterial is set and the palette holds any entry, else whole; when the
// build fails or runs out of memory (which passes on as std::bad_alloc),
// the palette and the material mode are put back. Lists without
// a face are refused before the shape is touched, as by zm_ReplaceShape.
bool zm_BuildWithPalette(zm_ParserData* shape, const std::vector<zm_Material>& materials,
                         const std::vector<zm_Vector>& positions,
                         const std::vector<std::vector<int>>& faces,
                         const std::vector<int>& materialIds, bool buildFlag, bool useMaterial);
