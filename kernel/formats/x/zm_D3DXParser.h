#pragma once

#include <cstdio>
#include <string>

#include "kernel/core/zm_StdioFile.h"
#include "kernel/formats/x/zm_D3DXMeshData.h"
#include "kernel/formats/zm_BlockOutline.h"
#include "kernel/formats/zm_FileParserBase.h"

class zm_D3DXFrame;
class zm_D3DXSkinData;
class zm_IFSTexture;

// Reads a DirectX .x model file in its text form into the target shape. It
// keeps an outline of the file's blocks (each headed by its type and name,
// the words before its "{"), takes one mesh - the first, or the first whose
// block or an enclosing block carries the wanted object name - and hands
// that mesh, made of triangles over only its used vertices, to the target.
//
// The file's layout rules: a line with a "{" and no "}" opens a block whose
// type and optional name stand before the brace; a line with a "}" and no
// "{" closes one block per "}"; a line with both opens nothing. The block
// readers consume whole lines of values. Every brace of the file must close:
// a file that ends inside a block was cut short and is refused.
//
// With a skin target, the frames, bone weights and animation keys of the
// file are collected there too, and the mesh's vertices bound to them; a
// mesh without bone weights is bound whole to the frame around it. A frame
// takes the transform of a "FrameTransformMatrix" block right inside it.
//
// Every number is read as the number it spells: one too large for a double
// fails the read, and so does a mesh whose rest pose (its frames applied)
// would put a vertex beyond the float range. A pipe is copied first, up to
// the bound every reader keeps (zm_OpenTextFile). A read that runs out of
// memory throws std::bad_alloc, which the shapes' entry points (zm_ReadWhole)
// turn into a failed read with a report.
//
// The target is touched only when the whole file was read and its mesh
// converted: a failed read leaves the shape as it was.
class zm_D3DXParser : public zm_FileParserBase {
 public:
  zm_D3DXParser();
  ~zm_D3DXParser();

  zm_D3DXParser(const zm_D3DXParser&) = delete;
  zm_D3DXParser& operator=(const zm_D3DXParser&) = delete;

  // Receives frames, weights and animations; not owned. It should be fresh:
  // a failed read leaves it half filled.
  void setSkinTarget(zm_D3DXSkinData* skin);
  // A textured face set: its face set becomes the target, its skin data the
  // skin target, and it receives the mesh's texture coordinates once its
  // face set was built. Not owned.
  void setTextureTarget(zm_IFSTexture* texture);

  // objectName empty takes the first mesh; materialFilter -1 keeps every
  // face; buildFlag is handed to the target's build. True when the mesh was
  // read and the target built from it.
  bool readFile(std::string fileName, std::string objectName, int materialFilter, bool buildFlag);

  // The block outline and the mesh of the last read, for callers that want
  // more than the shape (and for tests).
  const zm_BlockOutline& getBlocks() const { return blocks; }
  const zm_D3DXMeshData& getMeshData() const { return meshData; }

  // The mesh data's dump to the kernel error log.
  void Print() const;

 private:
  struct ParseState;

  bool checkHeader(std::FILE* file);
  bool parse(zm_StdioFile file, const std::string& objectName, int materialFilter, bool buildFlag);
  bool parseLines(std::FILE* stream, const std::string& objectName, ParseState* state);
  bool openBlock(std::FILE* stream, const std::string& line, const std::string& objectName,
                 ParseState* state);
  void openFrame(bool isFrame, const std::string& name, ParseState* state);
  bool readSkinBlock(const std::string& type, std::FILE* stream, ParseState* state);
  bool closeBlocks(std::string line, ParseState* state);
  static bool isType(const std::string& have, const char* want);
  bool isTargetMesh(const std::string& objectName, const ParseState& state) const;
  bool readFrameMatrix(std::FILE* stream, const ParseState& state);
  bool finish(int materialFilter, bool buildFlag);

  zm_BlockOutline blocks;
  zm_D3DXMeshData meshData;
  zm_D3DXSkinData* skin = nullptr;  // not owned
  zm_IFSTexture* textureTarget = nullptr;  // not owned
};
