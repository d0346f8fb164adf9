#include "kernel/formats/dxf/zm_DXFWriter.h"

#include <vector>

#include "kernel/formats/zm_WriterFile.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Solid.h"
#include "kernel/solid/zm_Vertex.h"

namespace {

// Corner k's x, y and z under the group codes 1k, 2k and 3k. Solid positions
// are doubles and keep every digit; face-set positions go out as floats.
template <typename Number>
void writeCorner(zm_WriterFile* file, int k, Number x, Number y, Number z) {
  const Number values[3] = {x, y, z};
  for (int axis = 0; axis < 3; ++axis) {
    file->text(" ").integer(axis + 1).integer(k).text("\n");
    file->number(values[axis]).text("\n");
  }
}

// One 3DFACE of three or four corners; a triangle's third corner comes again
// as the fourth unless noFourthCorner is set.
template <typename Corner>
void writeFace(zm_WriterFile* file, const std::vector<Corner>& corners, bool noFourthCorner) {
  file->text(" 0\n3DFACE\n 8\nlayer1\n");
  for (std::size_t k = 0; k < corners.size(); ++k) {
    writeCorner(file, static_cast<int>(k), corners[k].x, corners[k].y, corners[k].z);
  }
  if (corners.size() == 3 && !noFourthCorner) {
    writeCorner(file, 3, corners[2].x, corners[2].y, corners[2].z);
  }
}

}  // namespace

bool zm_DXFWriter::writeFile(const std::string& fileName, bool noFourthCorner) {
  if (!solid_ && !faceSet_) return false;
  zm_WriterFile file;
  if (!file.open(fileName)) return false;
  file.text(" 0\nSECTION\n 2\nENTITIES\n 999\nCreated By Trevalon ToolKit\n");
  bool complete = true;
  if (solid_) {
    complete = writeSolidFaces(&file, noFourthCorner);
  } else {
    writeFaceSetFaces(&file, noFourthCorner);
  }
  if (complete) file.text(" 0\nENDSEC\n 0\nEOF\n");
  const bool written = file.close();
  return complete && written;
}

bool zm_DXFWriter::writeSolidFaces(zm_WriterFile* file, bool noFourthCorner) {
  for (zm_Loop* loop = solid_->nextLoop(nullptr); loop; loop = solid_->nextLoop(loop)) {
    const std::vector<zm_Vertex*> ring = solid_->getLoopVertices(loop);
    if (ring.size() != 3 && ring.size() != 4) return false;
    std::vector<zm_Vector> corners;
    for (const zm_Vertex* vertex : ring) corners.push_back(vertex->getPos());
    writeFace(file, corners, noFourthCorner);
  }
  return true;
}

void zm_DXFWriter::writeFaceSetFaces(zm_WriterFile* file, bool noFourthCorner) {
  const std::vector<zm_FVector>& positions = faceSet_->getPositions();
  for (int f = 0; f < faceSet_->getFaceSize(); ++f) {
    std::vector<zm_FVector> corners;
    for (int index : faceSet_->getFaceIndices(f)) corners.push_back(positions[index]);
    if (!corners.empty()) writeFace(file, corners, noFourthCorner);
  }
}
