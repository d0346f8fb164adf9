#pragma once

#include <cstddef>
#include <vector>

#include "kernel/core/zm_UVCoord.h"

class zm_IFSTexture;
class zm_MeshTexture;
class zm_Model;
class zm_RectTexture;
class zm_Texture;
class zm_TriTexture;

// The sub-renderer of the texture shapes. It keeps each texture's image in a
// GL texture object: made at the first draw, re-uploaded in the changed
// rectangle only, made anew when the image's buffer size changed, and bound
// with as few GL calls as it can.
//
// Every texture name made here is recorded per share group of the context
// it was made in (headless contexts and window contexts do not share
// objects), together with the image it belongs to, so that a name deleted
// and handed out again by GL is never taken for the old image's texture. An
// image drawn in two groups has a texture in each; the image carries the
// name of the group that drew it last, and a change uploaded in one group
// reaches the other's texture whole at its next draw there. An image
// destroyed gives its names back; each is deleted at the start of the next
// list drawn in its group, on the GL thread.
class zm_GLTextureRenderer {
 public:
  zm_GLTextureRenderer();
  // Deletes every recorded texture name (current context required).
  ~zm_GLTextureRenderer();
  zm_GLTextureRenderer(const zm_GLTextureRenderer&) = delete;
  zm_GLTextureRenderer& operator=(const zm_GLTextureRenderer&) = delete;

  void draw(zm_Model* model, bool lit, bool pick);
  void setUseArrays(bool on) { useArrays = on; }
  void setBindCache(bool on) { bindCache = on; }
  bool getBindCache() const { return bindCache; }
  void forgetBinding() { lastBound = 0; }

  // These act on the share group of the current context only: another
  // group's names mean nothing here.
  static void deleteAllGLTextures();
  // Deletes the names of images destroyed since the last call.
  static void deleteReleasedTextures();
  // Whether the texture's image has a live GL texture made for it.
  static bool hasGLTexture(const zm_Texture* texture);
  static std::size_t recordedTextureCount();

  // False, with a report, for an image whose buffer GL cannot take.
  bool createGLTexture(zm_Texture* texture);
  bool updateGLTexture(zm_Texture* texture);
  void bindTexture(zm_Texture* texture);

 private:
  bool prepareGLTexture(zm_Texture* texture);
  bool uploadChanges(zm_Texture* texture, bool whole);
  // The geometry of each texture shape (zm_GLTextureShapes.cpp).
  static bool bufferDrawable(const zm_Texture* texture);
  void drawPickGeometry(zm_Texture* texture);
  void drawGeometry(zm_Texture* texture);
  void drawRect(const zm_RectTexture* texture);
  void drawTriangle(const zm_TriTexture* texture);
  void drawMesh(const zm_MeshTexture* texture);
  void drawMeshArrays(const zm_MeshTexture* texture, double rw, double rh);
  void drawFaceSetTexture(zm_IFSTexture* texture);

  bool useArrays = false;
  bool bindCache = false;
  int lastBound = 0;
  // Scratch kept between frames: the mesh's corners as float arrays, and a
  // face set's coordinates made as long as its vertex list.
  std::vector<float> meshPositions, meshNormals, meshCoords;
  std::vector<zm_UVCoord> paddedCoords;
};
