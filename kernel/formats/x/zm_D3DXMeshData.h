#pragma once

#include <cstdio>
#include <vector>

#include "kernel/core/zm_UVCoord.h"
#include "kernel/core/zm_Vector.h"
#include "kernel/formats/zm_FileParserBase.h"

class zm_IFSTexture;
class zm_ParserData;

// The one mesh that the .x reader takes from a file. It reads the data of
// the "Mesh", "MeshTextureCoords" and "MeshMaterialList" blocks into raw
// lists, converts them into a triangle mesh over only the vertices that its
// kept faces use, and hands that mesh to a shape.
//
// Raw lists only ever grow with values actually read, never with a count the
// file declares, so a lying count costs nothing. Face corners are stored
// 1-based. Texture coordinates are kept as (s, 1 - the file's second value).
class zm_D3DXMeshData : public zm_FileParserBase {
 public:
  zm_D3DXMeshData() = default;

  // Empties every list.
  void clear();

  // The "Mesh" block's positions, then its faces (3 or 4 corners each). The
  // mesh's block must lie inside another block (enclosed).
  bool readMesh(bool enclosed, std::FILE* stream);
  bool readTexCoords(std::FILE* stream);
  // The index part of a "MeshMaterialList" block: every id must name one of
  // the block's materials.
  bool readMaterialList(std::FILE* stream);

  // Builds the converted lists: the faces of material `materialFilter` (all
  // faces for -1, or when the ids do not cover every face), quads split into
  // two triangles, and only the positions those faces use. False, with the
  // converted lists empty, when a corner names no position.
  bool convert(int materialFilter);
  // The converted mesh into the target: clearForParse, then buildFromLists;
  // the build's result.
  bool handOver(zm_ParserData* target, bool buildFlag) const;
  // The converted texture coordinates into a textured set built from the
  // converted mesh: each corner of each face gets its vertex's coordinate.
  void handTexCoords(zm_IFSTexture* texture) const;

  // The converted index of a raw vertex; -1 for one that was dropped or
  // does not exist.
  int getNewIndex(int rawIndex) const;
  int getVertexCount() const { return static_cast<int>(positions.size()); }
  int getRawVertexCount() const { return static_cast<int>(rawPositions.size()); }

  const std::vector<zm_Vector>& getPositions() const { return positions; }
  const std::vector<std::vector<int>>& getFaces() const { return faces; }
  // One per converted position; (0, 0) for a vertex the file gave none.
  const std::vector<zm_UVCoord>& getTexCoords() const { return texCoords; }
  const std::vector<int>& getFaceMaterialIds() const { return faceMaterialIds; }
  const std::vector<std::vector<int>>& getRawFaces() const { return rawFaces; }

  // Dumps the converted lists and the material ids to the kernel error log.
  void Print() const;

 private:
  bool readCount(std::FILE* stream, TokenLine* line, int* count);
  bool readCountedList(std::FILE* stream, bool texture);
  bool readIntWord(std::FILE* stream, TokenLine* line, int* value);
  bool readFaces(std::FILE* stream);
  bool nextFaceToken(std::FILE* stream, TokenLine* buffer, int* value);
  void keepFace(const std::vector<int>& face);
  bool markUsedPositions(std::vector<bool>* used) const;

  std::vector<zm_Vector> rawPositions;
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> rawFaces;
  std::vector<std::vector<int>> faces;
  std::vector<zm_UVCoord> rawTexCoords;
  std::vector<zm_UVCoord> texCoords;
  std::vector<int> faceMaterialIds;
  std::vector<int> vertexMap;
};
