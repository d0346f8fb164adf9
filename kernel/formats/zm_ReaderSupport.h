#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/zm_Vector.h"

class zm_Material;
class zm_ParserData;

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
// (its class name) read the file: the read then fails instead of ending the
// program.
void zm_ReportOutOfMemory(const char* reader, const std::string& fileName);

// Reads the coordinate spelled by [first, last), which starts at its first
// character. False for a number too large for a double and for the spelling
// of an infinity or an undefined number ("inf", "-nan", "Infinity" in any
// case), which a writer printed from a value it should not have saved: read
// as 0, the vertex would move and merge without a word. Any other text that
// is no number reads as 0.
bool zm_ReadCoordinate(const char* first, const char* last, double* value);

// Reads x, y and z from the first three tokens of the line's text from
// position at on (none when at lies at or past the end); blanks, tabs, line
// ends and commas separate them, as for popWord, and they are read in place.
// A missing token or one that is no number reads as 0; a token that
// zm_ReadCoordinate refuses makes the result false.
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
// build fails, the palette and the material mode are put back. Lists without
// a face are refused before the shape is touched, as by zm_ReplaceShape.
bool zm_BuildWithPalette(zm_ParserData* shape, const std::vector<zm_Material>& materials,
                         const std::vector<zm_Vector>& positions,
                         const std::vector<std::vector<int>>& faces,
                         const std::vector<int>& materialIds, bool buildFlag, bool useMaterial);
