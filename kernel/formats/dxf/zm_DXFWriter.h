#pragma once

#include <string>

class zm_IndexFaceSet;
class zm_Solid;
class zm_WriterFile;

// Writes a solid or a face set as the ENTITIES section of a text DXF file,
// one 3DFACE on layer "layer1" per face: a solid's live loops in id order
// with their corners in ring order, a face set's faces in order.
//
// A triangle repeats its third corner as the fourth (group codes 13, 23,
// 33), as readers expect of a 3DFACE, unless the no-fourth-corner flag asks
// for the three corners only. A solid's loop that is neither a triangle nor a
// quad stops the write: the file then ends after the entities before it,
// without the section's end, and the write answers false. So does any write
// error.
class zm_DXFWriter {
 public:
  explicit zm_DXFWriter(zm_Solid* solid) : solid_(solid) {}
  explicit zm_DXFWriter(zm_IndexFaceSet* faceSet) : faceSet_(faceSet) {}

  // False, with nothing written, when there is no shape or the file cannot
  // be created.
  bool writeFile(const std::string& fileName, bool noFourthCorner);

 private:
  bool writeSolidFaces(zm_WriterFile* file, bool noFourthCorner);
  void writeFaceSetFaces(zm_WriterFile* file, bool noFourthCorner);

  zm_Solid* solid_ = nullptr;           // not owned
  zm_IndexFaceSet* faceSet_ = nullptr;  // not owned
};
