#pragma once

#include <string>

#include "kernel/core/zm_Vector.h"

class zm_IndexFaceSet;
class zm_Solid;
class zm_WriterFile;

// Writes a solid or a face set as a text STL file ("solid design" ...
// "endsolid design"), every facet a triangle: a solid's loop goes out as the
// triangles of its tessellation, all with the loop's normal; a face set's
// triangle as itself and its quad a b c d as (a, b, c) and (a, c, d), each
// with the normal of its corners.
//
// A solid's loop that has no normal or cannot be cut into triangles stops
// the write: the file then ends after the facets before it, without the end
// line, and the write answers false. So does any write error.
class zm_STLWriter {
 public:
  explicit zm_STLWriter(zm_Solid* solid) : solid_(solid) {}
  explicit zm_STLWriter(zm_IndexFaceSet* faceSet) : faceSet_(faceSet) {}

  // False, with nothing written, when there is no shape or the file cannot
  // be created.
  bool writeFile(const std::string& fileName);

 private:
  bool writeSolidFacets(zm_WriterFile* file);
  void writeFaceSetFacets(zm_WriterFile* file);

  zm_Solid* solid_ = nullptr;           // not owned
  zm_IndexFaceSet* faceSet_ = nullptr;  // not owned
};
