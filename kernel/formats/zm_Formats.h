#pragma once
// The entry points of this library (quintel_kernel_formats, the model file
// readers and writers) for the shapes of kernel/shapes and the solids of
// kernel/solid.
//
// The shapes build below this library, yet their file members (readSTLFile,
// loadD3DX, ...) run its readers. They reach it only through what is
// declared here: a shape's constructor and its file members name these
// functions from the shape's header, so the reference lands in the program
// that makes or reads the shape, never in the shapes library itself. A
// program that does so without linking this library fails to link on a
// zm_Formats symbol, and one that links it always gets working readers: no
// start-up registration and no linker option are involved.
#include <string>

class zm_D3DXParser;
class zm_IFSTexture;
class zm_IndexFaceSet;
class zm_MeshTexture;
class zm_ShapeFiles;

class zm_Formats {
 public:
  zm_Formats() = delete;

  // The readers and writers of every format, for the shape interface's
  // file operations of face sets and solids. Lives as long as the program.
  static const zm_ShapeFiles& shapeFiles();

  // --- DirectX .x (kernel/formats/x) -----------------------------------------
  // zm_IndexFaceSet::loadD3DX: the mesh with its skeleton, weights and
  // animation, in its rest pose.
  static bool loadD3DX(zm_IndexFaceSet& set, std::string fileName, std::string objectName,
                       int materialFilter, bool checkFlag);
  // zm_IndexFaceSet::loadD3DXThrough: the same through a reader whose shape
  // target the caller set.
  static bool loadD3DXThrough(zm_IndexFaceSet& set, zm_D3DXParser* parser, std::string fileName,
                              std::string objectName, int materialFilter, bool checkFlag);
  // zm_IndexFaceSet::applyAnimationAt: the skinned mesh posed at `time`.
  static void applyAnimationAt(zm_IndexFaceSet& set, double time);
  // zm_IFSTexture::loadD3DX.
  static bool loadD3DX(zm_IFSTexture& texture, std::string fileName, std::string objectName,
                       int materialFilter);

  // --- Metasequoia (kernel/formats/mqo) --------------------------------------
  // zm_IFSTexture::readMQOFile and loadMQOData.
  static bool readMQOFile(zm_IFSTexture& texture, std::string fileName, std::string objectName,
                          int materialFilter, bool splitByTexCoord);
  static bool loadMQOData(zm_IFSTexture& texture, const std::string& text,
                          std::string objectName, int materialFilter, bool splitByTexCoord);
  // zm_MeshTexture::readMQOFile.
  static bool readMQOFile(zm_MeshTexture& mesh, std::string fileName, std::string objectName,
                          bool splitByTexCoord);

 private:
  // The .x read behind the entry points above, which make it whole or
  // nothing; may throw std::bad_alloc.
  static bool readSkinned(zm_IndexFaceSet& set, zm_D3DXParser* parser,
                          const std::string& fileName, const std::string& objectName,
                          int materialFilter, bool checkFlag);
};
