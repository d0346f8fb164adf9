/*
 * Presents an image as a shape. The image pointer leads either to the caller's image, which is not
 * freed here, or to ownImage, which the read methods fill through show. While it is null, the
 * image calls do nothing or answer null, false or 0.
 */
#include "kernel/core/zm_Texture.h"

#include "kernel/core/zm_ObjectType.h"

zm_Texture::zm_Texture(zm_Image* shownImage) : zm_Shape(ZM_TEXTURE) {
  // The palette goes in before initBase, whose clearPalette would otherwise do nothing; the image
  // is set after it, because initBase nulls the pointer.
  setPalette(&ownPalette);
  initBase();
  image = shownImage;
}

zm_Texture::~zm_Texture() { initBase(); }

void zm_Texture::initBase() {
  image = nullptr;
  clearPalette();
  clearAttributes();
  textureMode = ZM_TEXTURE_MODULATE;
  setMaterialMode(ZM_MATMODE_ELEMENTS);
  filterMode = ZM_FILTER_NEAREST;
}

unsigned char* zm_Texture::getImageBuf() const { return image ? image->getBufPointer() : nullptr; }

const zm_Dimension* zm_Texture::getImageSize() const { return image ? image->getImageSize() : nullptr; }

const zm_Dimension* zm_Texture::getBufferSize() const {
  return image ? image->getBufferSize() : nullptr;
}

bool zm_Texture::getUpdateFlag() const { return image && image->getUpdateFlag(); }

void zm_Texture::setUpdateFlag(bool updated) {
  if (!image) return;
  if (updated) {
    image->setUpdateAll();
  } else {
    image->clearUpdate();
  }
}

int zm_Texture::getTexID() const { return image ? image->getTexID() : 0; }

void zm_Texture::setTexID(int id) {
  if (image) image->setTexID(id);
}

// Any mode other than ZM_FILTER_NEAREST is reported as ZM_FILTER_LINEAR.
int zm_Texture::getSamplingFilter() const {
  return filterMode == ZM_FILTER_NEAREST ? ZM_FILTER_NEAREST : ZM_FILTER_LINEAR;
}

void zm_Texture::fillColor(int r, int g, int b, int a) {
  if (image) image->fillColor(r, g, b, a);
}

void zm_Texture::fillColor(const zm_Color& color) {
  if (image) image->fillColor(color);
}

// A failed load returns before anything changes, so the previous image stays shown.
bool zm_Texture::show(const zm_Image& loaded, int result) {
  if (result != ZM_IMAGE_FILE_OK) return false;
  ownImage = loaded;
  image = &ownImage;
  return true;
}

bool zm_Texture::readBmpFile(const std::string& name) {
  zm_Image loaded;
  // show takes loaded by reference, so it sees the filled image whichever argument is evaluated
  // first.
  return show(loaded, loaded.loadBmpFile(name));
}

bool zm_Texture::readPngFile(const std::string& name) {
  zm_Image loaded;
  return show(loaded, loaded.loadPngFile(name));
}

bool zm_Texture::readBmpData(const void* data, std::size_t length) {
  zm_Image loaded;
  return show(loaded, loaded.loadBmpData(data, length));
}

bool zm_Texture::readPngData(const void* data, std::size_t length) {
  zm_Image loaded;
  return show(loaded, loaded.loadPngData(data, length));
}
