#pragma once

#include <string>
#include <vector>

#include "kernel/core/zm_BaseObject.h"
#include "kernel/core/zm_Material.h"

// The material every palette lookup outside a palette answers: a default
// material, made on first use and never changed.
const zm_Material& defaultMaterial();

// A shape's palette: one current material, a current colour id (a palette
// index, -1 for none: the current material stands for the shape) and a list
// of materials addressed by index.
class zm_MatAdmin : public zm_BaseObject {
 public:
  // Palette indices from this one up are refused by setPaletteMaterial: an
  // index read from a file must not make the palette allocate without bound.
  static constexpr int paletteIndexLimit = 1 << 16;

  zm_MatAdmin();

  void setMaterial(const zm_Material& newMaterial);
  void setColorID(int id) { colorID = id; }
  zm_Material* getMaterial() { return &material; }
  const zm_Material* getMaterial() const { return &material; }
  int getColorID() const { return colorID; }
  std::vector<zm_Material>* getPalette() { return &palette; }
  const std::vector<zm_Material>* getPalette() const { return &palette; }

  int getPaletteSize() const { return static_cast<int>(palette.size()); }
  const zm_Material* getPaletteMaterial(int index) const;
  void clearPalette();
  void pushPalette(const zm_Material& entry);
  void setPaletteMaterial(const zm_Material& entry, int index);

  void Print(int tabs, const std::string& tag) const;

 private:
  zm_Material material;
  int colorID = -1;
  std::vector<zm_Material> palette;
};
