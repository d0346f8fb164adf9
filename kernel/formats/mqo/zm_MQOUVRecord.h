#pragma once

#include "kernel/core/zm_UVCoord.h"

// One texture coordinate a vertex was met with while the Metasequoia reader
// splits vertices by coordinate: the vertex that carries it (the original
// or one of its copies) and the coordinate itself.
class zm_MQOUVRecord {
 public:
  zm_MQOUVRecord() = default;
  zm_MQOUVRecord(int vertex, const zm_UVCoord& coord) : index(vertex), uv(coord) {}

  bool operator==(const zm_MQOUVRecord& other) const {
    return index == other.index && uv == other.uv;
  }
  bool operator!=(const zm_MQOUVRecord& other) const { return !(*this == other); }

  int index = -1;  // 0-based vertex
  zm_UVCoord uv;
};
