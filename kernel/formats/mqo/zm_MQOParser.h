#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/zm_Material.h"
#include "kernel/core/zm_UVCoord.h"
#include "kernel/core/zm_Vector.h"
#include "kernel/formats/mqo/zm_MQOUVRecord.h"
#include "kernel/formats/zm_BlockOutline.h"
#include "kernel/formats/zm_FileParserBase.h"

class zm_IFSTexture;
class zm_MeshTexture;

// Reads one named object of a Metasequoia text document, with the
// document's materials, from a file or from text in memory. It delivers
// triangles only (a quad becomes two), drops the vertices no face uses and
// can split a vertex that its faces give different texture coordinates into
// coincident copies. The target is a shape (setTarget: a face set or a
// solid), a mesh texture or a textured face set.
//
// Documents are untrusted: every line is checked against its grammar, face
// corners are checked against the vertex lines actually read, and a line
// that does not fit fails the whole read, as does a chunk left open at the
// end (a document cut short) or one that names no face of the object asked
// for. Nothing reaches the target unless the whole document was read; a shape whose build fails gets its palette
// and material mode back.
//
// A read that runs out of memory throws std::bad_alloc, which the shapes'
// entry points (zm_ReadWhole) turn into a failed read with a report.
//
// A reader serves one read: set the target and the flags, call readFile or
// readMemory once.
class zm_MQOParser : public zm_FileParserBase {
 public:
  zm_MQOParser() = default;
  zm_MQOParser(const zm_MQOParser&) = delete;
  zm_MQOParser& operator=(const zm_MQOParser&) = delete;

  // The target kinds exclude each other. A mesh texture takes the triangles
  // as corners with their coordinates (a face without coordinates gets (0, 0)
  // at each corner) and no materials. A textured face set is built as its
  // face set is, then gets the faces' coordinates and, for each vertex, the
  // copies the split made of it.
  void setMeshTexture(zm_MeshTexture* mesh);
  void setIFSTexture(zm_IFSTexture* texture);
  // Splitting is on by default; materials are used per face only when asked.
  void setSplitByTexCoord(bool split) { splitByTexCoord = split; }
  void setUseMaterial(bool use) { useMaterial = use; }

  // objectName selects the Object chunk by its argument; materialFilter -1
  // keeps every face, another value only the faces of that material;
  // buildFlag is handed to the shape's build. A file must start with the
  // document header; text in memory need not.
  bool readFile(const std::string& fileName, const std::string& objectName, int materialFilter,
                bool buildFlag);
  bool readMemory(const char* text, const std::string& objectName, int materialFilter,
                  bool buildFlag);
  // The whole text, NUL bytes included: they end no line and no document, so
  // the text reads as the same bytes read from a file would.
  bool readMemory(const std::string& text, const std::string& objectName, int materialFilter,
                  bool buildFlag);

  // What the last read gathered, for callers that want more than the target.
  // Each chunk of the outline is headed by the text before its brace.
  const zm_BlockOutline& getChunks() const { return chunks; }
  const std::vector<zm_Vector>& getVertices() const { return vertices; }
  const std::vector<std::vector<int>>& getFaces() const { return faces; }
  const std::vector<std::vector<zm_UVCoord>>& getFaceTexCoords() const { return faceCoords; }
  const std::vector<zm_Material>& getMaterials() const { return materials; }
  const std::vector<int>& getFaceMaterialIds() const { return faceMaterialIds; }
  // For each vertex that existed before the split, the 0-based copies made of
  // it, in creation order (empty lists when splitting is off).
  const std::vector<std::vector<int>>& getSplitGroups() const { return splitGroups; }

  // Line grammar, one line at a time (public for tests).
  struct FaceLine {
    std::vector<int> indices;  // 1-based, corner order as in the document
    std::vector<zm_UVCoord> coords;
    int material = -1;
  };
  static bool parseVertexLine(const std::string& line, zm_Vector* vertex);
  static bool parseFaceLine(const std::string& line, FaceLine* face);
  static bool parseMaterialLine(const std::string& line, zm_Material* material);

 private:
  // One byte each: a document of many nested chunks keeps one per open chunk.
  enum class Chunk : unsigned char { other, object, material, vertex, face };
  struct ParseState;
  using LineSource = std::function<bool(std::string*)>;

  bool readText(const char* next, const char* end, const std::string& objectName,
                int materialFilter, bool buildFlag);
  bool readLines(const char* next, const char* end, const std::string& objectName,
                 int materialFilter, bool buildFlag);
  bool parse(const LineSource& nextLine, const std::string& objectName, int materialFilter);
  bool parseLine(const std::string& line, int materialFilter, ParseState* state);
  bool openChunk(const std::string& line, std::size_t brace, ParseState* state);
  bool closeChunk(ParseState* state);
  void addFace(FaceLine face, int materialFilter);
  bool finish();
  void compact();
  bool splitVertices();
  bool deliver(bool buildFlag);
  bool buildShape(bool buildFlag);
  bool deliverTextures();

  zm_MeshTexture* meshTexture = nullptr;  // not owned
  zm_IFSTexture* ifsTexture = nullptr;    // not owned
  zm_BlockOutline chunks;
  std::vector<zm_Vector> rawVertices;
  std::vector<zm_Vector> vertices;
  std::vector<std::vector<int>> faces;
  std::vector<std::vector<zm_UVCoord>> faceCoords;
  std::vector<zm_Material> materials;
  std::vector<int> faceMaterialIds;
  std::vector<std::vector<int>> splitGroups;
  bool splitByTexCoord = true;
  bool useMaterial = false;
};
