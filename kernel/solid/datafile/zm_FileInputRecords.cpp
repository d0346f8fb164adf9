// The element records of a topology file, in both forms. Each record step
// reads one record of the slot whose id it expects and checks what can be
// checked of the record alone: its tag and id (text), that all its numbers
// are there, a material mode that fits a byte, finite reals and links that
// could name an element of their table. Whether the links make a sound solid is checked
// once the whole file is read.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/datafile/zm_DataFileFormat.h"
#include "kernel/solid/datafile/zm_FileInput.h"
#include "kernel/solid/datafile/zm_NumberFields.h"

using zm_DataFile::edgeKind;
using zm_DataFile::halfKind;
using zm_DataFile::loopKind;
using zm_DataFile::vertexKind;

namespace {

const char* const dataErrors[4] = {"VertexData Error", "HalfData Error", "EdgeData Error",
                                   "LoopData Error"};
const char* const tagErrors[4] = {"vTag Error", "hTag Error", "eTag Error", "lTag Error"};

bool isModeByte(int32_t mode) { return mode >= 0 && mode <= 255; }

// The text form cannot spell an infinite or undefined number, and the
// geometry built on positions (normals, tessellation grids) needs finite
// ones: the binary form is held to the same.
bool areFinite(std::initializer_list<double> values) {
  for (double value : values) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

// Room for the records a stream shows it can hold, so that a huge count in
// a short or unmeasured file allocates nothing ahead. A file measured to
// hold them all gets room for all at once: growing by doubling would copy
// the records and touch twice the memory.
template <class Record>
void reserveSome(std::vector<Record>* records, int32_t count, bool measured) {
  records->reserve(static_cast<std::size_t>(measured ? count : std::min<int32_t>(count, 1 << 16)));
}

}  // namespace

bool zm_FileInput::GetElem(int mode, std::FILE* stream, zm_DataFileTopology* file) {
  reserveSome(&file->vertices, file->counts[vertexKind], countsMeasured_);
  reserveSome(&file->halves, file->counts[halfKind], countsMeasured_);
  reserveSome(&file->edges, file->counts[edgeKind], countsMeasured_);
  reserveSome(&file->loops, file->counts[loopKind], countsMeasured_);
  for (int kind = 0; kind < 4; ++kind) {
    if (mode == zm_DataFile::textMode && !readSection(stream, kind)) {
      zm_ReportError("zm_FileInput", "GetElem", 2 * kind + 1, tagErrors[kind]);
      return false;
    }
    for (int32_t id = 1; id <= file->counts[kind]; ++id) {
      if (!readRecord(kind, mode, stream, id, file)) {
        zm_ReportError("zm_FileInput", "GetElem", 2 * kind + 2, dataErrors[kind]);
        return false;
      }
    }
  }
  return true;
}

bool zm_FileInput::readRecord(int kind, int mode, std::FILE* stream, int32_t id,
                              zm_DataFileTopology* file) {
  switch (kind) {
    case vertexKind: return readVertex(mode, stream, id, file);
    case halfKind: return readHalf(mode, stream, id, file);
    case edgeKind: return readEdge(mode, stream, id, file);
    default: return readLoop(mode, stream, id, file);
  }
}

bool zm_FileInput::readSection(std::FILE* stream, int kind) {
  std::string line;
  return readLine(stream, &line) && popWord(&line, "") == zm_DataFile::dataNames[kind];
}

bool zm_FileInput::readRecordLine(std::FILE* stream, int kind, int32_t id, std::string* rest) {
  if (!readLine(stream, rest) || popWord(rest, "") != zm_DataFile::recordTags[kind]) return false;
  // A dead slot's record carries the id -1.
  int32_t recordId = 0;
  zm_NumberFields idField(*rest);
  if (!idField.nextInt(&recordId) || (recordId != id && recordId != -1)) return false;
  popWord(rest, "");
  return true;
}

bool zm_FileInput::readVertex(int mode, std::FILE* stream, int32_t id, zm_DataFileTopology* file) {
  zm_DataFileTopology::VertexRecord r{};
  r.drawSize = -1.0;
  if (mode == zm_DataFile::textMode) {
    std::string rest;
    if (!readRecordLine(stream, vertexKind, id, &rest)) return false;
    zm_NumberFields fields(rest);
    if (!fields.nextInt(&r.materialId) || !fields.nextInt(&r.materialMode) ||
        !fields.nextInt(&r.oneHalf) || !fields.nextDouble(&r.x) || !fields.nextDouble(&r.y) ||
        !fields.nextDouble(&r.z)) {
      return false;
    }
    if (sizeFlag_ && !fields.nextDouble(&r.drawSize)) r.drawSize = -1.0;
  } else {
    unsigned char bytes[zm_DataFile::vertexBytes + 8];
    if (!readBytes(stream, bytes, zm_DataFile::vertexBytes + (sizeFlag_ ? 8 : 0))) return false;
    zm_DataFile::ByteSource source(bytes);
    r.materialId = source.getInt();
    r.materialMode = source.getInt();
    r.oneHalf = source.getInt();
    r.x = source.getDouble();
    r.y = source.getDouble();
    r.z = source.getDouble();
    if (sizeFlag_) r.drawSize = source.getDouble();
  }
  if (!isModeByte(r.materialMode) || !file->isLinkInRange(halfKind, r.oneHalf) ||
      !areFinite({r.x, r.y, r.z, r.drawSize})) {
    return false;
  }
  file->vertices.push_back(r);
  return true;
}

bool zm_FileInput::readHalf(int mode, std::FILE* stream, int32_t id, zm_DataFileTopology* file) {
  zm_DataFileTopology::HalfRecord r{};
  if (mode == zm_DataFile::textMode) {
    std::string rest;
    if (!readRecordLine(stream, halfKind, id, &rest)) return false;
    zm_NumberFields fields(rest);
    if (!fields.nextInt(&r.vertex) || !fields.nextInt(&r.next) || !fields.nextInt(&r.previous) ||
        !fields.nextInt(&r.loop)) {
      return false;
    }
  } else {
    unsigned char bytes[zm_DataFile::halfBytes];
    if (!readBytes(stream, bytes, sizeof bytes)) return false;
    zm_DataFile::ByteSource source(bytes);
    r.vertex = source.getInt();
    r.next = source.getInt();
    r.previous = source.getInt();
    r.loop = source.getInt();
  }
  if (!file->isLinkInRange(vertexKind, r.vertex) || !file->isLinkInRange(halfKind, r.next) ||
      !file->isLinkInRange(halfKind, r.previous) || !file->isLinkInRange(loopKind, r.loop)) {
    return false;
  }
  file->halves.push_back(r);
  return true;
}

bool zm_FileInput::readEdge(int mode, std::FILE* stream, int32_t id, zm_DataFileTopology* file) {
  zm_DataFileTopology::EdgeRecord r{};
  r.drawWidth = -1.0;
  if (mode == zm_DataFile::textMode) {
    std::string rest;
    if (!readRecordLine(stream, edgeKind, id, &rest)) return false;
    zm_NumberFields fields(rest);
    if (!fields.nextInt(&r.materialId) || !fields.nextInt(&r.materialMode) ||
        !fields.nextInt(&r.left) || !fields.nextInt(&r.right)) {
      return false;
    }
    if (sizeFlag_ && !fields.nextDouble(&r.drawWidth)) r.drawWidth = -1.0;
  } else {
    unsigned char bytes[zm_DataFile::edgeBytes + 8];
    if (!readBytes(stream, bytes, zm_DataFile::edgeBytes + (sizeFlag_ ? 8 : 0))) return false;
    zm_DataFile::ByteSource source(bytes);
    r.materialId = source.getInt();
    r.materialMode = source.getInt();
    r.left = source.getInt();
    r.right = source.getInt();
    if (sizeFlag_) r.drawWidth = source.getDouble();
  }
  if (!isModeByte(r.materialMode) || !file->isLinkInRange(halfKind, r.left) ||
      !file->isLinkInRange(halfKind, r.right) || !areFinite({r.drawWidth})) {
    return false;
  }
  file->edges.push_back(r);
  return true;
}

bool zm_FileInput::readLoop(int mode, std::FILE* stream, int32_t id, zm_DataFileTopology* file) {
  zm_DataFileTopology::LoopRecord r{};
  if (mode == zm_DataFile::textMode) {
    std::string rest;
    if (!readRecordLine(stream, loopKind, id, &rest)) return false;
    zm_NumberFields fields(rest);
    if (!fields.nextInt(&r.materialId) || !fields.nextInt(&r.materialMode) ||
        !fields.nextInt(&r.oneHalf)) {
      return false;
    }
  } else {
    unsigned char bytes[zm_DataFile::loopBytes];
    if (!readBytes(stream, bytes, sizeof bytes)) return false;
    zm_DataFile::ByteSource source(bytes);
    r.materialId = source.getInt();
    r.materialMode = source.getInt();
    r.oneHalf = source.getInt();
  }
  if (!isModeByte(r.materialMode) || !file->isLinkInRange(halfKind, r.oneHalf)) return false;
  file->loops.push_back(r);
  return true;
}
