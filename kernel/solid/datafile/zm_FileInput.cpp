// The entry points of zm_FileInput, the header, counts and id-pool sections,
// and the palette file. The element records are in zm_FileInputRecords.cpp.
#include "kernel/solid/datafile/zm_FileInput.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "kernel/core/zm_MatAdmin.h"
#include "kernel/core/zm_StdioFile.h"
#include "kernel/solid/datafile/zm_DataFileFormat.h"
#include "kernel/solid/datafile/zm_NumberFields.h"
#include "kernel/solid/zm_DataBase.h"

namespace {

// A text topology record is at least a tag and a line feed; a text palette
// entry at least six lines of a word, a blank, a number and a line feed.
constexpr int64_t shortestTextRecord = 2;
constexpr int64_t shortestTextMaterial = 6 * 4;

}  // namespace

int zm_FileInput::detectFileType(std::string fileName) {
  zm_StdioFile file = zm_OpenStdioFile(fileName, "rb");
  return file ? detectStreamType(file.get()) : 2;
}

// Reads from the stream's start and leaves it anywhere.
int zm_FileInput::detectStreamType(std::FILE* file) {
  unsigned char first[4];
  if (std::fread(first, 1, 4, file) != 4) return 2;
  if (zm_DataFile::ByteSource(first).getInt() == zm_DataFile::magic) return 1;
  // Only the first 14 characters of the first line take part.
  if (!zm_RewindStdioFile(file)) return 2;
  char line[15] = {0};
  if (!std::fgets(line, sizeof line, file)) return 2;
  std::string text(line);
  text.erase(
      std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }),
      text.end());
  return text == zm_DataFile::textSignature ? 0 : 2;
}

bool zm_FileInput::readFile(std::string fileName) {
  if (!dataBase_) return false;
  return readWholeFile(fileName, false);
}

bool zm_FileInput::readFile(std::FILE* stream, int mode) {
  return readBody(mode, stream, false, false);
}

bool zm_FileInput::readMatFile(std::string fileName) {
  if (!palette_) return false;
  return readWholeFile(fileName, true);
}

bool zm_FileInput::readMatFile(std::FILE* stream, int mode, bool skipHeaderFirst) {
  return readMatSection(mode, stream, skipHeaderFirst, false);
}

namespace {

// A topology or palette file begins with the binary magic number or the
// text signature; a pipe or device that begins otherwise is not copied.
bool beginsLikeDataFile(const unsigned char* bytes, std::size_t count) {
  const std::size_t signature = std::strlen(zm_DataFile::textSignature);
  if (count >= 4 && zm_DataFile::ByteSource(bytes).getInt() == zm_DataFile::magic) return true;
  return count >= signature && std::memcmp(bytes, zm_DataFile::textSignature, signature) == 0;
}

}  // namespace

bool zm_FileInput::readWholeFile(const std::string& fileName, bool palette) {
  // Opened once, so that a FIFO's contents are all there is to read.
  zm_StdioFile file = zm_OpenRewindableFile(fileName, "rb", beginsLikeDataFile);
  if (!file) return false;
  const int mode = detectStreamType(file.get());
  if (!zm_DataFile::isMode(mode) || !zm_RewindStdioFile(file.get())) return false;
  return palette ? readMatSection(mode, file.get(), true, true)
                 : readBody(mode, file.get(), true, true);
}

bool zm_FileInput::readBody(int mode, std::FILE* stream, bool skipHeaderFirst, bool wholeFile) {
  if (!dataBase_ || !stream || !zm_DataFile::isMode(mode)) return false;
  if (skipHeaderFirst && !skipHeader(mode, stream)) return false;
  zm_DataFileTopology file;
  if (!readCounts(mode, stream, &file) || !GetElem(mode, stream, &file)) return false;
  for (int kind = 0; kind < 4; ++kind) {
    if (!readAdmin(mode, stream, kind, &file) || !file.areFreedIdsSound(kind)) return false;
  }
  // A binary file ends with its last section; more bytes mean it was read
  // out of step (a wrong size flag) or is not what it claims.
  if (wholeFile && mode == zm_DataFile::binaryMode && std::fgetc(stream) != EOF) return false;
  return file.placeInto(*dataBase_);
}

bool zm_FileInput::skipHeader(int mode, std::FILE* stream) {
  if (mode == zm_DataFile::textMode) {
    std::string line;
    return readLine(stream, &line) && readLine(stream, &line);
  }
  unsigned char header[16];
  return readBytes(stream, header, sizeof header);
}

bool zm_FileInput::readCounts(int mode, std::FILE* stream, zm_DataFileTopology* file) {
  int32_t* counts = file->counts;
  countsMeasured_ = isMeasured(stream);
  if (mode == zm_DataFile::textMode) {
    std::string line;
    if (!readLine(stream, &line)) return false;
    popWord(&line, "");
    zm_NumberFields fields(line);
    for (int kind = 0; kind < 4; ++kind) {
      if (!fields.nextInt(&counts[kind])) return false;
    }
  } else {
    unsigned char bytes[20];
    if (!readBytes(stream, bytes, sizeof bytes)) return false;
    zm_DataFile::ByteSource source(bytes);
    for (int kind = 0; kind < 4; ++kind) counts[kind] = source.getInt();
  }
  for (int kind = 0; kind < 4; ++kind) {
    if (counts[kind] < 0) return false;
  }
  if (mode == zm_DataFile::textMode) {
    const int64_t records = int64_t{counts[0]} + counts[1] + counts[2] + counts[3];
    return fitsInRest(stream, records, shortestTextRecord);
  }
  const int64_t vertexSize = zm_DataFile::vertexBytes + (sizeFlag_ ? 8 : 0);
  const int64_t edgeSize = zm_DataFile::edgeBytes + (sizeFlag_ ? 8 : 0);
  const int64_t bytes = counts[0] * vertexSize + counts[1] * zm_DataFile::halfBytes +
                        counts[2] * edgeSize + counts[3] * zm_DataFile::loopBytes;
  return fitsInRest(stream, bytes, 1);
}

bool zm_FileInput::readAdmin(int mode, std::FILE* stream, int kind, zm_DataFileTopology* file) {
  int32_t freedCount = 0;
  int32_t issuedCount = 0;  // not needed: the table's length is the file's count
  if (mode == zm_DataFile::textMode) {
    std::string line;
    if (!readLine(stream, &line) || popWord(&line, "") != zm_DataFile::adminNames[kind]) {
      return false;
    }
    if (!readLine(stream, &line)) return false;
    zm_NumberFields fields(line);
    if (!fields.nextInt(&freedCount) || !fields.nextInt(&issuedCount)) return false;
  } else {
    unsigned char bytes[8];
    if (!readBytes(stream, bytes, sizeof bytes)) return false;
    zm_DataFile::ByteSource source(bytes);
    freedCount = source.getInt();
    issuedCount = source.getInt();
  }
  // More freed ids than slots cannot all be distinct ids of the table.
  if (freedCount < 0 || freedCount > file->counts[kind]) return false;
  std::vector<int32_t>& freed = file->freed[kind];
  freed.reserve(static_cast<std::size_t>(freedCount));
  for (int32_t i = 0; i < freedCount; ++i) {
    int32_t id = 0;
    if (mode == zm_DataFile::textMode) {
      std::string line;
      if (!readLine(stream, &line)) return false;
      zm_NumberFields fields(line);
      if (!fields.nextInt(&id)) return false;
    } else {
      unsigned char bytes[4];
      if (!readBytes(stream, bytes, sizeof bytes)) return false;
      id = zm_DataFile::ByteSource(bytes).getInt();
    }
    freed.push_back(id);
  }
  return true;
}

// --- Palette file ---------------------------------------------------------

bool zm_FileInput::readMatSection(int mode, std::FILE* stream, bool skipHeaderFirst,
                                  bool wholeFile) {
  if (!palette_ || !stream || !zm_DataFile::isMode(mode)) return false;
  if (skipHeaderFirst && !skipHeader(mode, stream)) return false;
  Palette read;
  int32_t count = 0;
  if (!readMatHead(mode, stream, &read, &count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    zm_Material entry;
    if (!readMaterial(mode, stream, &entry)) return false;
    read.entries.push_back(entry);
  }
  if (wholeFile && mode == zm_DataFile::binaryMode && std::fgetc(stream) != EOF) return false;
  palette_->setMaterial(read.entries.front());
  palette_->setColorID(read.colorId);
  palette_->getPalette()->assign(read.entries.begin() + 1, read.entries.end());
  return true;
}

bool zm_FileInput::readMatHead(int mode, std::FILE* stream, Palette* palette, int32_t* count) {
  if (mode == zm_DataFile::textMode) {
    std::string line;
    if (!readLine(stream, &line) || popWord(&line, "") != "mat") return false;
    zm_NumberFields fields(line);
    if (!fields.nextInt(&palette->colorId) || !fields.nextInt(count)) return false;
  } else {
    unsigned char bytes[8];
    if (!readBytes(stream, bytes, sizeof bytes)) return false;
    zm_DataFile::ByteSource source(bytes);
    palette->colorId = source.getInt();
    *count = source.getInt();
  }
  if (palette->colorId < -1 || *count < 0) return false;
  const int64_t entries = int64_t{*count} + 1;
  const bool fits = mode == zm_DataFile::textMode
                        ? fitsInRest(stream, entries, shortestTextMaterial)
                        : fitsInRest(stream, entries, zm_DataFile::materialBytes);
  if (!fits) return false;
  zm_Material current;
  if (!readMaterial(mode, stream, &current)) return false;
  palette->entries.push_back(current);
  return true;
}

bool zm_FileInput::readMaterial(int mode, std::FILE* stream, zm_Material* material) {
  // Alpha, ambient, diffuse, specular and emission (red, green, blue),
  // shininess: the order of both forms.
  float values[14];
  if (mode == zm_DataFile::textMode) {
    static const int perLine[6] = {1, 3, 3, 3, 3, 1};
    int at = 0;
    for (int count : perLine) {
      std::string line;
      if (!readLine(stream, &line)) return false;
      popWord(&line, "");  // the value's name, which is not tested
      zm_NumberFields fields(line);
      for (int i = 0; i < count; ++i) {
        if (!fields.nextFloat(&values[at++])) return false;
      }
    }
  } else {
    unsigned char bytes[zm_DataFile::materialBytes];
    if (!readBytes(stream, bytes, sizeof bytes)) return false;
    zm_DataFile::ByteSource source(bytes);
    for (float& value : values) value = source.getFloat();
  }
  // A value a setter refuses (an alpha of 7.5, a negative colour, NaN) would
  // leave the default in its place: the entry is refused instead.
  return material->setAlpha(values[0]) && material->setAmbient(values[1], values[2], values[3]) &&
         material->setDiffuse(values[4], values[5], values[6]) &&
         material->setSpecular(values[7], values[8], values[9]) &&
         material->setEmission(values[10], values[11], values[12]) &&
         material->setShininess(values[13]);
}

// --- Helpers ----------------------------------------------------------------

bool zm_FileInput::readBytes(std::FILE* stream, unsigned char* bytes, std::size_t size) {
  return std::fread(bytes, 1, size, stream) == size;
}

bool zm_FileInput::isMeasured(std::FILE* stream) {
  struct stat status;
  const int fd = fileno(stream);
  return fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && std::ftell(stream) >= 0;
}

bool zm_FileInput::fitsInRest(std::FILE* stream, int64_t count, int64_t recordBytes) {
  struct stat status;
  const int fd = fileno(stream);
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return true;
  const long at = std::ftell(stream);
  if (at < 0) return true;
  const int64_t rest = static_cast<int64_t>(status.st_size) - at;
  return count <= rest / recordBytes;
}
