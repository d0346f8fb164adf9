#pragma once

#include <cstddef>
#include <string>

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_MatAdmin.h"
#include "kernel/core/zm_Shape.h"

// How a texture meets the surface colour.
enum zm_TextureMode : int {
  ZM_TEXTURE_REPLACE = 0,  // the texture replaces the surface colour
  ZM_TEXTURE_MODULATE = 1  // the texture modulates it (this and every other value)
};

// How a texture samples its image, for magnification and minification alike.
enum zm_TextureFilter : int {
  ZM_FILTER_NEAREST = 0,
  ZM_FILTER_LINEAR = 1,
};

// Base of the shapes that show an image on simple geometry. A texture shows
// the image it points at, which it does not own, or its own image, which the
// file readers load. It owns its palette and installs it as the shape's.
class zm_Texture : public zm_Shape {
 public:
  explicit zm_Texture(zm_Image* image = nullptr);
  ~zm_Texture() override;

  // Resets the texture: initBase plus what the concrete texture adds.
  virtual void clear() = 0;
  // The common reset: no image, empty palette and attributes, modulate,
  // material mode "elements", nearest sampling.
  void initBase();

  void setImage(zm_Image* newImage) { image = newImage; }
  zm_Image* getImage() const { return image; }
  // The texture's own image, which the file readers fill.
  zm_Image* getOwnImage() { return &ownImage; }

  // The image's first buffer byte, sizes, update flag and texture name;
  // null, false or 0 without an image (or with an empty one, for the buffer).
  unsigned char* getImageBuf() const;
  const zm_Dimension* getImageSize() const;
  const zm_Dimension* getBufferSize() const;
  bool getUpdateFlag() const;
  // True marks the whole image for upload; false marks nothing.
  void setUpdateFlag(bool updated);
  int getTexID() const;
  void setTexID(int id);

  // Stored as given; the texture drawing reads them.
  void setTextureMode(int mode) { textureMode = mode; }
  int getTextureMode() const { return textureMode; }
  void setFilterMode(int mode) { filterMode = mode; }
  int getFilterMode() const { return filterMode; }
  // The filter to draw with: the filter mode when it is nearest or linear,
  // linear for any other value. A mode that names no filter must still
  // sample the image; OpenGL's own default would ask for mipmaps that the
  // texture never makes and draw nothing.
  int getSamplingFilter() const;

  void fillColor(int r, int g, int b, int a);
  void fillColor(const zm_Color& color);

  // Load a file into the own image and show it. True on success; on failure
  // the texture keeps showing what it showed before, own image included.
  bool readBmpFile(const std::string& name);
  bool readPngFile(const std::string& name);
  bool readBmpData(const void* data, std::size_t length);
  bool readPngData(const void* data, std::size_t length);

 private:
  // Shows a freshly loaded picture through the own image, which keeps its
  // texture name so that the texture drawing uploads into the same texture.
  bool show(const zm_Image& loaded, int result);

  zm_Image* image = nullptr;  // not owned
  zm_Image ownImage;
  int textureMode = ZM_TEXTURE_MODULATE;
  int filterMode = ZM_FILTER_NEAREST;
  zm_MatAdmin ownPalette;
};
