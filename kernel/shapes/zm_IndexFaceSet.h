#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/core/zm_FVector.h"
#include "kernel/core/zm_MatAdmin.h"
#include "kernel/core/zm_Vector.h"
#include "kernel/formats/zm_Formats.h"
#include "kernel/shapes/zm_ParserData.h"
#include "kernel/shapes/zm_VertexFaceList.h"

class zm_D3DXParser;
class zm_D3DXSkinData;
class zm_IndexFaceSet;
class zm_ShapeFiles;
class zm_SolidBase;

// The half-edge solid library's build of a solid from a face set
// (kernel/solid/zm_IndexFaceSetToSolid.cpp).
void zm_ConvertFaceSetToSolid(const zm_IndexFaceSet& set, zm_SolidBase* solid);

// What a build of a face set replaces, as a fresh set has it: one struct, so
// that a read can set all of it aside and put it back whole (and a member
// added here is carried with the rest).
struct zm_FaceSetGeometry {
  std::vector<zm_FVector> positions;
  std::vector<zm_FVector> basePositions;  // rest places for skin animation
  std::vector<zm_FVector> vertexNormals;
  std::vector<zm_FVector> faceNormals;
  std::vector<int> indices;
  std::vector<int> edges;
  zm_VertexFaceList vertexFaces;
  bool changed = true;
  std::vector<unsigned char> vertexUpdateFlags;
  std::vector<unsigned char> faceUpdateFlags;
  std::vector<int> modifiedVertices;
  // Per vertex, 1 while it is in modifiedVertices: listing stays linear when
  // every vertex moves.
  std::vector<unsigned char> modifiedMarks;
  // Vertices whose update flag is 1, so that a refresh visits only them.
  std::vector<int> flaggedVertices;
  std::vector<int> faceMaterialIds;
  bool faceMaterialIdsSet = false;
  int vertexCount = -1;
  int faceCount = -1;
  int faceType = 0;  // no faces
};

// The kernel's light polygon mesh: float vertex positions and a flat array of
// 0-based vertex indices in which every face has the same number of corners,
// all triangles or all quads. It keeps one normal per face and, once asked,
// one per vertex, and refreshes them incrementally: moving a vertex only
// lists it, and the next refresh recomputes the faces around the listed
// vertices and then the vertices of those faces.
//
// Life cycle: empty (counts -1) -> sized (setSize) -> built (edge list made;
// buildFromLists also makes every normal) -> edited (setPosition lists the
// vertex) -> refreshed (the update operations empty the list). A new size or
// build starts over; only the base positions survive it.
//
// Between refreshes every face update flag is 1, so the first edit after any
// build is refreshed. A vertex update flag is 1 only while a face of the
// vertex has a new normal that the vertex normal has not yet followed (after
// a face-only refresh, say); the next vertex refresh clears it.
//
// The set reports to the error log only when a build is refused for indices
// outside the vertex list or for an empty face list; every other bad index or
// size answers false, -1, an empty list or the zero vector and changes nothing.
//
// The file members run the readers and writers of the formats library
// (kernel/formats), which builds on this one: the constructor hands the set
// that library's entry points from this header, so the program that makes a
// set links the library, and leaving it out fails the link on a zm_Formats
// symbol. The members that have no place in the shape interface forward to
// it (and convertToSolid to the solid library) from here for the same reason.
class zm_IndexFaceSet : public zm_ParserData, private zm_FaceSetGeometry {
 public:
  // Face types: the number of corners every face has.
  static constexpr int noFaces = 0;
  static constexpr int triangles = 1;  // 3 corners
  static constexpr int quads = 2;      // 4 corners

  zm_IndexFaceSet() : zm_IndexFaceSet(zm_Formats::shapeFiles()) {}
  // A set that reads and writes through `files`, which outlive it.
  explicit zm_IndexFaceSet(const zm_ShapeFiles& files);
  ~zm_IndexFaceSet() override;
  zm_IndexFaceSet(const zm_IndexFaceSet&) = delete;
  zm_IndexFaceSet& operator=(const zm_IndexFaceSet&) = delete;

  // Empties the set and gives it room for faceCount faces of `corners`
  // corners (3 or 4) over vertexCount vertices (at least 3): positions at the
  // origin, every index 0, every face material id -1, no normals, no edges.
  // False, with nothing changed, for any other size.
  bool setSize(int faceCount, int corners, int vertexCount);

  // --- Building ---------------------------------------------------------
  // Faces hold 1-based vertex numbers. Every face must have the corner count
  // of the first (3 or 4), every number must name a position and every
  // position must fit a float (zm_FitsFloat); material ids are taken when
  // there is one per face. Makes the edge list and every
  // normal. checkFlag is not used by a face set. False, with the set
  // unchanged, when the lists cannot make a set.
  bool buildFromLists(const std::vector<zm_Vector>* positions,
                      const std::vector<std::vector<int>>* faces,
                      const std::vector<int>* faceMaterialIds, bool checkFlag) override;
  // Builds from a flat index array whose numbers count from indexBase. Makes
  // the edge list; the normals wait for the first refresh. False, with the set
  // unchanged, when the size is refused, an index names no vertex or a
  // position does not fit a float.
  bool buildFromArrays(int faceCount, int corners, const int* indices, int vertexCount,
                       const zm_Vector* positions, int indexBase);

  // Builds `solid` from this set's faces with topology checking; nothing for
  // a null solid or a set without faces. The half-edge solid owns that build.
  void convertToSolid(zm_SolidBase* solid) { zm_ConvertFaceSetToSolid(*this, solid); }

  // --- Accessors (vertex and face numbers are 0-based) -------------------
  int getVertexSize() const { return vertexCount < 0 ? 0 : vertexCount; }
  int getFaceSize() const { return faceCount < 0 ? 0 : faceCount; }
  int getFaceType() const { return faceType; }
  int getCornerCount() const;  // 3, 4, or 0 while the set has no faces
  // The skin data that the .x reader fills; the readers (kernel/formats)
  // make and free it.
  zm_D3DXSkinData* getSkinData() const { return skinData.get(); }

  zm_Vector getPosition(int vertex) const;
  int getFaceData(int face, int corner) const;
  std::vector<int> getFaceIndices(int face) const;

  // Normals are addressed as (number - indexBase).
  zm_Vector getFaceNormal(int face, int indexBase = 0) const;
  zm_Vector getVertexNormal(int vertex, int indexBase = 0) const;
  bool setFaceNormal(int face, const zm_Vector& normal, int indexBase = 0);
  bool setVertexNormal(int vertex, const zm_Vector& normal, int indexBase = 0);

  bool setFaceMaterialID(int face, int id);
  int getFaceMaterialID(int face) const;
  // True once any face material id was stored: each face then draws with its
  // own palette entry.
  bool hasFaceMaterialIDs() const { return faceMaterialIdsSet; }

  // The stored arrays, for drawing with vertex arrays and for the writers.
  const std::vector<zm_FVector>& getPositions() const { return positions; }
  const std::vector<int>& getIndices() const { return indices; }
  const std::vector<zm_FVector>& getFaceNormals() const { return faceNormals; }
  const std::vector<zm_FVector>& getVertexNormals() const { return vertexNormals; }
  // Flat (smaller, larger) vertex index pairs.
  const std::vector<int>& getEdges() const { return edges; }
  int getEdgeSize() const { return static_cast<int>(edges.size() / 2); }
  const zm_VertexFaceList& getVertexFaces() const { return vertexFaces; }
  const std::vector<int>& getModifiedVertices() const { return modifiedVertices; }
  const std::vector<unsigned char>& getFaceUpdateFlags() const { return faceUpdateFlags; }
  const std::vector<unsigned char>& getVertexUpdateFlags() const { return vertexUpdateFlags; }
  bool isChanged() const { return changed; }

  // --- Moving vertices ----------------------------------------------------
  // Moves vertex (number - indexBase) and lists it for the next refresh.
  // False when it names no vertex.
  bool setPosition(int vertex, const zm_Vector& position, int indexBase = 0);
  bool setPosition(int vertex, double x, double y, double z, int indexBase = 0);
  bool setPosition(int vertex, const double position[3], int indexBase = 0);

  // --- Normals, adjacency and edges ----------------------------------------
  // (p1 - p0) x (p2 - p1), normalized; zero for a degenerate triangle.
  zm_Vector calcTriangleNormal(int i0, int i1, int i2) const;
  // The corner crossings of an n-gon (n > 3), each turned to agree with
  // their sum, summed and normalized; zero for n of 3 or less.
  zm_Vector calcPolygonNormal(int n, const int* corners) const;
  // Recomputes one face's normal now (and flags its corners' vertex normals
  // for the next vertex refresh). Its update flag stays 1 between refreshes.
  void recomputeFaceNormal(int face);
  void makeFaceNormals();
  void makeVertexNormals();
  void updateFaceNormals();
  void updateVertexNormals();
  // Face normals while there are none, else the vertex normals too.
  void updateNormals();
  void makeVertexFaceList();
  void makeEdgeList();
  void setAllFaceUpdateFlags();
  void clearAllVertexUpdateFlags();

  // --- Primitives, centred on the origin -------------------------------------
  void makeBox(double x, double y, double z);
  void makeCircle(int divide, double radius);
  void makeSphere(int divide, double radius);
  void makePrism(int divide, double topRadius, double bottomRadius, double height);
  void makeCone(int divide, double radius, double height);

  void setCircleDivide(int divide);
  void setSphereDivide(int divide);
  void setPrismDivide(int divide);
  void setConeDivide(int divide);

  void setBoxSize(double x, double y, double z);
  void setBoxSize(double length, int axis);
  void setBoxScale(double factor, int axis);
  void setBoxScale(double x, double y, double z);
  void setBoxScale(double factor);
  void setCircleRadius(double radius);
  void setCircleScale(double scale);
  void setSphereRadius(double radius);
  void setSphereScale(double scale);
  void setPrismTopRadius(double radius);
  void setPrismBottomRadius(double radius);
  void setPrismHeight(double height);
  void setConeRadius(double radius);
  void setConeHeight(double height);

  // --- Files -----------------------------------------------------------------
  // A face set needs nothing before a reader fills it: a reader that fails
  // before building leaves the set as it was.
  void clearForParse() override {}
  // The geometry, normals, edges, material ids and rest places wait aside
  // while a file is read, and a copy of the palette and the material mode,
  // which stay for the read to keep or replace; the skin data stays, as a
  // read replaces it only once it succeeded.
  std::unique_ptr<Contents> setAsideForRead() override;
  void putBack(std::unique_ptr<Contents> contents) noexcept override;
  bool readSMFFile(std::string fileName) override;
  bool readVRMLFile(std::string fileName, bool useMaterial, bool checkFlag) override;
  bool readSTLFile(std::string fileName, bool merge, double tolerance) override;
  bool readHRCFile(std::string fileName) override;
  bool read3DCFile(std::string fileName, bool merge) override;
  bool readDXFFile(std::string fileName, bool merge) override;
  bool readMQOFile(std::string fileName, std::string objectName, bool checkFlag,
                   bool splitByTexCoord, bool useMaterial) override;
  bool readMQOFile(std::string fileName, std::string objectName, int materialFilter, bool checkFlag,
                   bool splitByTexCoord, bool useMaterial);
  bool loadMQOData(const std::string& text, std::string objectName, bool checkFlag,
                   bool splitByTexCoord, bool useMaterial);
  // The .x entry points and the posing belong to the .x reader.
  // Reads the mesh of a text .x file with its skeleton, bone weights and
  // animation, and shows it in its rest pose (the frame transforms applied).
  // The skin data of the file replaces the set's only when the read
  // succeeded; a failed read leaves the set, its rest places and its skin
  // data as they were.
  bool loadD3DX(std::string fileName, std::string objectName, int materialFilter,
                bool checkFlag) {
    return zm_Formats::loadD3DX(*this, std::move(fileName), std::move(objectName),
                                materialFilter, checkFlag);
  }
  bool loadD3DX(std::string fileName, std::string objectName, bool checkFlag) {
    return loadD3DX(std::move(fileName), std::move(objectName), -1, checkFlag);
  }
  // The same through a reader whose targets the caller set (this set as the
  // shape target, directly or through a textured set that owns it); the
  // skin target is replaced by a fresh one here.
  bool loadD3DXThrough(zm_D3DXParser* parser, std::string fileName, std::string objectName,
                       int materialFilter, bool checkFlag) {
    return zm_Formats::loadD3DXThrough(*this, parser, std::move(fileName), std::move(objectName),
                                       materialFilter, checkFlag);
  }
  // Poses the skinned mesh at `time`, moving every vertex from its rest
  // place; a vertex that no frame moves stays at its rest place, and a set
  // without skin weights is left as it is.
  void applyAnimationAt(double time) { zm_Formats::applyAnimationAt(*this, time); }

  bool writeVRMLAnimationFile(std::string fileName, const std::vector<double>* keyTimes,
                              const std::vector<zm_Vector>* keyPositions,
                              const zm_Material* material, bool split) override;
  bool writeVRMLFile(std::string fileName, const zm_Material* material, bool split) override;
  bool writeSTLFile(std::string fileName) override;
  bool writeDXFFile(std::string fileName, bool noFourthCorner) override;

 private:
  // The readers fill the skin data and the rest places.
  friend class zm_Formats;

  // Frees skin data where it was made, so that the set needs no reader to
  // own it.
  struct SkinDataRelease {
    const zm_ShapeFiles* files;
    void operator()(zm_D3DXSkinData* skin) const;
  };
  using SkinDataPointer = std::unique_ptr<zm_D3DXSkinData, SkinDataRelease>;

  struct Geometry;

  bool hasFaces() const { return faceType == triangles || faceType == quads; }
  void refreshFaceNormal(int face);
  bool indicesNameVertices(const int* first, const int* last, int indexBase, int count) const;
  void listModifiedVertex(int vertex);
  void flagVertexForUpdate(int vertex);
  void refreshFlaggedVertices();
  zm_Vector sumOfVertexFaceNormals(int vertex) const;
  void placeBoxCorners(const zm_Vector& size);
  void placeRing(int first, int count, double radius, double z);
  void placeAll(const std::vector<zm_Vector>& places);

  const zm_ShapeFiles* files;
  zm_MatAdmin palette;
  // The skeleton and key frames of a skinned DirectX mesh.
  SkinDataPointer skinData;
};

static_assert(zm_IndexFaceSet::noFaces == 0, "a fresh geometry has no faces");
