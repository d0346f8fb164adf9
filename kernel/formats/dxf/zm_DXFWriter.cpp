#include "kernel/formats/dxf/zm_DXFWriter.h"

#include <vector>

#include "kernel/formats/zm_WriterFile.h"
#include "kernel/shapes/zm_FaceSetView.h"

namespace {

// Corner k's x, y and z under the group codes 1k, 2k and 3k. Solid positions
// are doubles and keep every digit; face-set positions go out as floats.
void writeCorner(zm_WriterFile* file, int k, const zm_Vector& corner, bool floats) {
  const double values[3] = {corner.x, corner.y, corner.z};
  for (int axis = 0; axis < 3; ++axis) {
    file->text(" ").integer(axis + 1).integer(k).text("\n");
    if (floats) {
      file->number(static_cast<float>(values[axis])).text("\n");
    } else {
      file->number(values[axis]).text("\n");
    }
  }
}

// One 3DFACE of three or four corners; a triangle's third corner comes again
// as the fourth unless noFourthCorner is set.
void writeFace(zm_WriterFile* file, const std::vector<zm_Vector>& corners, bool floats,
               bool noFourthCorner) {
  file->text(" 0\n3DFACE\n 8\nlayer1\n");
  for (std::size_t k = 0; k < corners.size(); ++k) {
    writeCorner(file, static_cast<int>(k), corners[k], floats);
  }
  if (corners.size() == 3 && !noFourthCorner) writeCorner(file, 3, corners[2], floats);
}

}  // namespace

zm_DXFWriter::zm_DXFWriter(zm_IndexFaceSet* faceSet)
    : zm_DXFWriter(faceSet ? std::make_unique<zm_FaceSetView>(*faceSet) : nullptr) {}

bool zm_DXFWriter::writeFile(const std::string& fileName, bool noFourthCorner) {
  if (!mesh_ || !mesh_->pointsAreFinite()) return false;
  zm_WriterFile file;
  if (!file.open(fileName)) return false;
  file.text(" 0\nSECTION\n 2\nENTITIES\n 999\nCreated By Trevalon ToolKit\n");
  const bool complete = writeFaces(&file, noFourthCorner);
  if (complete) file.text(" 0\nENDSEC\n 0\nEOF\n");
  // A body that stopped early is not saved: the file that was there stays.
  return complete && file.close();
}

// A face that is neither a triangle nor a quad (only a solid has them) ends
// the write.
bool zm_DXFWriter::writeFaces(zm_WriterFile* file, bool noFourthCorner) {
  const bool floats = mesh_->pointsAreFloats();
  for (int f = 0; f < mesh_->faceCount(); ++f) {
    std::vector<zm_Vector> corners;
    for (int point : mesh_->faceCorners(f)) corners.push_back(mesh_->point(point));
    if (corners.size() != 3 && corners.size() != 4) return false;
    writeFace(file, corners, floats, noFourthCorner);
  }
  return true;
}
