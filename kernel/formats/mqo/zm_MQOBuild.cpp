// What the Metasequoia reader does once a document has been read: checks
// the faces, drops the vertices no face uses, splits vertices by texture
// coordinate and hands the result to its target.
#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <unordered_map>

#include "kernel/formats/mqo/zm_MQOParser.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

// Coordinates closer than zm_UVCoord's tolerance (1e-6) lie in the same or
// in neighbouring cells of this size, so a vertex's earlier coordinates are
// found among a handful of candidates, however many faces share the vertex.
constexpr double cellsPerUnit = 5e5;

struct CellKey {
  int vertex;
  double s, t;
  bool operator==(const CellKey& other) const {
    return vertex == other.vertex && s == other.s && t == other.t;
  }
};

struct CellHash {
  std::size_t operator()(const CellKey& key) const {
    const std::size_t h = std::hash<double>()(key.s) * 31u + std::hash<double>()(key.t);
    return h * 1000003u + std::hash<int>()(key.vertex);
  }
};

double cellOf(float value) { return std::floor(static_cast<double>(value) * cellsPerUnit) + 0.0; }

// The records of each vertex, with the cells they lie in.
class RecordIndex {
 public:
  explicit RecordIndex(std::size_t vertexCount) : records(vertexCount) {}

  bool isNew(int vertex) const { return records[vertex].empty(); }

  // The vertex of the earliest record of vertex whose coordinate equals
  // coord, or -1.
  int find(int vertex, const zm_UVCoord& coord) const {
    const double s = cellOf(coord.s);
    const double t = cellOf(coord.t);
    std::size_t best = records[vertex].size();
    for (double ds : {-1.0, 0.0, 1.0}) {
      for (double dt : {-1.0, 0.0, 1.0}) {
        const auto cell = cells.find(CellKey{vertex, s + ds, t + dt});
        if (cell == cells.end()) continue;
        for (std::size_t at : cell->second) {
          if (at < best && records[vertex][at].uv == coord) best = at;
        }
      }
    }
    return best < records[vertex].size() ? records[vertex][best].index : -1;
  }

  void add(int vertex, const zm_MQOUVRecord& record) {
    cells[CellKey{vertex, cellOf(record.uv.s), cellOf(record.uv.t)}].push_back(
        records[vertex].size());
    records[vertex].push_back(record);
  }

 private:
  std::vector<std::vector<zm_MQOUVRecord>> records;
  std::unordered_map<CellKey, std::vector<std::size_t>, CellHash> cells;
};

}  // namespace

// Every corner names a vertex line that was read (whatever a vertex chunk
// declared), and a material id that names no material of the document
// becomes -1 (no material) rather than an index past the palette.
bool zm_MQOParser::finish() {
  const long long rawCount = static_cast<long long>(rawVertices.size());
  for (const std::vector<int>& face : faces) {
    for (int index : face) {
      if (index < 1 || index > rawCount) return false;
    }
  }
  const int materialCount = static_cast<int>(materials.size());
  for (int& id : faceMaterialIds) {
    if (id < 0 || id >= materialCount) id = -1;
  }
  compact();
  splitGroups.assign(vertices.size(), std::vector<int>());
  return !splitByTexCoord || splitVertices();
}

// The used vertices keep their order.
void zm_MQOParser::compact() {
  std::vector<int> newIndex(rawVertices.size(), 0);
  for (const std::vector<int>& face : faces) {
    for (int index : face) newIndex[index - 1] = 1;
  }
  vertices.clear();
  for (std::size_t i = 0; i < rawVertices.size(); ++i) {
    if (newIndex[i] == 0) continue;
    vertices.push_back(rawVertices[i]);
    newIndex[i] = static_cast<int>(vertices.size());
  }
  for (std::vector<int>& face : faces) {
    for (int& index : face) index = newIndex[index - 1];
  }
}

// A corner whose vertex was met with another coordinate before moves to a
// copy of the vertex that carries its coordinate (made when none does yet).
// Faces without coordinates keep their vertices. False only when the copies
// would outnumber what a face corner can count.
bool zm_MQOParser::splitVertices() {
  RecordIndex records(vertices.size());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (faceCoords[f].size() != faces[f].size()) continue;
    for (std::size_t k = 0; k < faces[f].size(); ++k) {
      const int v = faces[f][k] - 1;
      const zm_UVCoord& coord = faceCoords[f][k];
      if (records.isNew(v)) {
        records.add(v, zm_MQOUVRecord(v, coord));
        continue;
      }
      int carrier = records.find(v, coord);
      if (carrier < 0) {
        if (vertices.size() >= INT_MAX - 1) return false;
        carrier = static_cast<int>(vertices.size());
        vertices.push_back(vertices[v]);
        records.add(v, zm_MQOUVRecord(carrier, coord));
        splitGroups[v].push_back(carrier);
      }
      faces[f][k] = carrier + 1;
    }
  }
  return true;
}

bool zm_MQOParser::deliver(bool buildFlag) {
  if (getTarget() && !buildShape(buildFlag)) return false;
  return deliverTextures();
}

// The document's materials become the shape's palette for the build.
bool zm_MQOParser::buildShape(bool buildFlag) {
  return zm_BuildWithPalette(getTarget(), materials, vertices, faces, faceMaterialIds, buildFlag,
                             useMaterial);
}
