/*
 * Passes material and colour calls on to the installed palette and records in the material mode
 * whether the shape draws with one material or with indexed entries. While no palette is
 * installed, the setters here leave the mode as it was.
 */
#include "kernel/core/zm_Shape.h"

zm_Shape::zm_Shape(int objectType) : zm_BaseObject(objectType) {}

zm_Shape::~zm_Shape() = default;

void zm_Shape::setMaterial(const zm_Material& material) {
  if (!palette) return;
  palette->setMaterial(material);
  materialMode = ZM_MATMODE_WHOLE;
}

void zm_Shape::setColorID(int id) {
  if (!palette) return;
  palette->setColorID(id);
  materialMode = ZM_MATMODE_WHOLE;
}

void zm_Shape::pushPalette(const zm_Material& material) {
  if (!palette) return;
  palette->pushPalette(material);
  materialMode = ZM_MATMODE_ELEMENTS;
}

// The mode follows the request even when the palette ignores the index.
void zm_Shape::setPaletteMaterial(const zm_Material& material, int index) {
  if (!palette) return;
  palette->setPaletteMaterial(material, index);
  materialMode = ZM_MATMODE_ELEMENTS;
}

// Leaves the material mode alone, so a caller that needs a certain mode afterwards sets it itself,
// as zm_Texture::initBase does.
void zm_Shape::clearPalette() {
  if (palette) palette->clearPalette();
}

zm_Material* zm_Shape::getMaterial() const { return palette ? palette->getMaterial() : nullptr; }

int zm_Shape::getColorID() const { return palette ? palette->getColorID() : -1; }

int zm_Shape::getPaletteSize() const { return palette ? palette->getPaletteSize() : 0; }

const zm_Material* zm_Shape::getPaletteMaterial(int index) const {
  // Without a palette this gives the address of the default material, not null as getMaterial
  // does.
  return palette ? palette->getPaletteMaterial(index) : &defaultMaterial();
}

std::vector<zm_Material>* zm_Shape::getPalette() const {
  return palette ? palette->getPalette() : nullptr;
}
