#pragma once

#include <vector>

#include "kernel/core/zm_Attribute.h"
#include "kernel/core/zm_BaseObject.h"
#include "kernel/core/zm_MatAdmin.h"

// Where a shape's colour comes from.
enum zm_MaterialMode : unsigned char {
  ZM_MATMODE_NONE = 0,      // the shape gives no material of its own
  ZM_MATMODE_WHOLE = 1,     // one material: the palette's current one, or its colour id
  ZM_MATMODE_ELEMENTS = 2,  // the shape's elements name palette entries by index
  ZM_MATMODE_UNSET = 3,     // a new shape whose material was never set
};

// Base of everything a model can draw. It carries the shape's attributes,
// its object-type id, the palette it draws with and its material mode. The
// concrete shape owns the palette and installs it from its constructor; the
// base never frees it. Until a palette is installed the palette operations
// do nothing and the lookups answer as an empty palette would (the current
// material excepted, which is then null).
class zm_Shape : public zm_Attribute, public zm_BaseObject {
 public:
  explicit zm_Shape(int objectType);
  virtual ~zm_Shape();
  // A copy would draw with the palette of the shape it came from, which
  // that shape owns: concrete shapes copy themselves if they need to.
  zm_Shape(const zm_Shape&) = delete;
  zm_Shape& operator=(const zm_Shape&) = delete;

  void setPalette(zm_MatAdmin* newPalette) { palette = newPalette; }
  zm_MatAdmin* getMatAdmin() const { return palette; }

  void setMaterial(const zm_Material& material);
  void setColorID(int id);
  void pushPalette(const zm_Material& material);
  void setPaletteMaterial(const zm_Material& material, int index);
  void clearPalette();

  void setMaterialMode(unsigned char mode) { materialMode = mode; }
  unsigned char getMaterialMode() const { return materialMode; }

  zm_Material* getMaterial() const;
  int getColorID() const;
  int getPaletteSize() const;
  const zm_Material* getPaletteMaterial(int index) const;
  std::vector<zm_Material>* getPalette() const;

 private:
  zm_MatAdmin* palette = nullptr;  // not owned
  unsigned char materialMode = ZM_MATMODE_UNSET;
};
