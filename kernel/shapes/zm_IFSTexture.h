#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/core/zm_Texture.h"
#include "kernel/core/zm_UVCoord.h"
#include "kernel/core/zm_Vector.h"
#include "kernel/formats/zm_Formats.h"
#include "kernel/shapes/zm_ParserData.h"

class zm_IndexFaceSet;
class zm_ShapeFiles;

// A textured polygon model: an index face set that the texture owns, with one
// image coordinate per vertex. A reader that meets one vertex with different
// coordinates in different faces splits it into coincident copies and lists
// them as the vertex's group; moving the vertex then moves its copies too,
// and the copies can share one normal so that the split never shows in
// shading.
//
// Coordinates are stored already scaled from image fractions to the image's
// power-of-two buffer, ready for drawing.
//
// Like its face set, the texture reads its files through the formats library
// (kernel/formats), named from this header: see zm_IndexFaceSet.
class zm_IFSTexture : public zm_Texture {
 public:
  // The smallest buffer side that takes coordinates.
  static constexpr int minBufferSide = 64;

  explicit zm_IFSTexture(zm_Image* image = nullptr)
      : zm_IFSTexture(image, zm_Formats::shapeFiles()) {}
  // A texture whose face set reads and writes through `files`, which
  // outlive it.
  zm_IFSTexture(zm_Image* image, const zm_ShapeFiles& files);
  ~zm_IFSTexture() override;

  // initBase, then no coordinates; the face set and the groups stay.
  void clear() override;

  zm_IndexFaceSet* getIFS() const { return faceSet.get(); }
  // For vertex v, the vertices that are copies of v; for the readers to fill.
  std::vector<std::vector<int>>* getCoincidentVertices() { return &coincidentVertices; }
  const std::vector<zm_UVCoord>& getTextureCoords() const { return texCoords; }
  void setSmoothSplitNormals(bool smooth) { smoothSplit = smooth; }
  bool getSmoothSplitNormals() const { return smoothSplit; }

  // The coordinate of the vertex at that corner: (0, 0) without faces or
  // when the vertex has none stored; a corner the set does not have is
  // reported and answers (0, 0).
  zm_UVCoord getTextureCoord(int face, int corner) const;
  // Stores the image fraction `coord`, scaled to the buffer, for the vertex
  // at that corner. Nothing without an image buffer of at least 64 x 64 or
  // for a corner the set does not have.
  void setTextureCoord(int face, int corner, const zm_UVCoord& coord);
  // Forgets every stored coordinate, for a reader about to store a new
  // mesh's.
  void clearTextureCoords() { texCoords.clear(); }

  // Moves vertex (number - indexBase) and then each of its copies. False
  // for a vertex outside the group list or as soon as a move fails. A set
  // without groups (never split) moves the vertex alone.
  bool setPosition(int vertex, const zm_Vector& position, int indexBase = 0);
  bool setPosition(int vertex, double x, double y, double z, int indexBase = 0);
  bool setPosition(int vertex, const double position[3], int indexBase = 0);

  // Gives every vertex with copies, and the copies, the normalized sum of
  // their vertex normals.
  void smoothSplitNormals();
  // The face set's refresh of the normals around moved vertices, after
  // which (with smooth split normals on) every group with a refreshed
  // member shares one normal again: the one a load gives an unmoved mesh.
  void updateVertexNormals();
  // A read replaces the face set, the coordinates and the groups whole or
  // not at all, as a shape's read does (zm_ParserData::setAsideForRead):
  // they wait aside while it runs, and come back when it fails.
  std::unique_ptr<zm_ParserData::Contents> setAsideForRead();
  void putBack(std::unique_ptr<zm_ParserData::Contents> contents) noexcept;
  // The file entry points below and the posing belong to their readers
  // (kernel/formats/mqo, kernel/formats/x).
  // Poses the face set's skinned mesh at `time`.
  void applyAnimationAt(double time) { zm_Formats::applyAnimationAt(*faceSet, time); }

  // One object of a Metasequoia file or text; a successful read smooths the
  // split normals when that is on.
  bool readMQOFile(std::string fileName, std::string objectName, int materialFilter,
                   bool splitByTexCoord) {
    return zm_Formats::readMQOFile(*this, std::move(fileName), std::move(objectName),
                                   materialFilter, splitByTexCoord);
  }
  bool loadMQOData(const std::string& text, std::string objectName, int materialFilter,
                   bool splitByTexCoord) {
    return zm_Formats::loadMQOData(*this, text, std::move(objectName), materialFilter,
                                   splitByTexCoord);
  }
  // The mesh of a text .x file with its coordinates, skeleton and animation,
  // shown in its rest pose.
  bool loadD3DX(std::string fileName, std::string objectName, int materialFilter) {
    return zm_Formats::loadD3DX(*this, std::move(fileName), std::move(objectName),
                                materialFilter);
  }

 private:
  struct Mapping;

  void shareGroupNormal(int vertex);
  void restoreOwnNormal(int vertex);

  std::unique_ptr<zm_IndexFaceSet> faceSet;  // created here, never replaced
  std::vector<zm_UVCoord> texCoords;
  std::vector<std::vector<int>> coincidentVertices;
  bool smoothSplit = true;
};
