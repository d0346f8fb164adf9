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

// Reads x, y and z from the first three tokens of the line's text from
// position at on (none when at lies at or past the end); blanks, tabs, line
// ends and commas separate them, as for popWord, and they are read in place.
// A missing token or one that is no number reads as 0; a number too large
// for a double makes the result false, since a coordinate read as 0 in its
// place would move the vertex silently.
bool zm_ReadPoint(const std::string& line, std::size_t at, zm_Vector* point);
// The same for the text [first, last).
bool zm_ReadPoint(const char* first, const char* last, zm_Vector* point);

// The text of line from position at on; empty when at lies at or past the
// line's end (npos included), so text taken some characters after a keyword
// never starts outside the line.
std::string zm_TextFrom(const std::string& line, std::size_t at);

// Builds the shape from a reader's lists with the file's materials as its
// palette (a solid's build takes its materials from the palette), after
// clearForParse. Once built, the material mode is per element when
// useMaterial is set and the palette holds any entry, else whole; when the
// build fails, the palette and the material mode are put back.
bool zm_BuildWithPalette(zm_ParserData* shape, const std::vector<zm_Material>& materials,
                         const std::vector<zm_Vector>& positions,
                         const std::vector<std::vector<int>>& faces,
                         const std::vector<int>& materialIds, bool buildFlag, bool useMaterial);
