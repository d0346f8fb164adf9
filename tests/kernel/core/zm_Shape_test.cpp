/*
 * Checks how a shape keeps its material mode, its selected palette entry and its palette in step.
 * The palette lives in a zm_MatAdmin that the shape only points to, so the tests use a small
 * subclass that supplies one, and one test leaves it out to see the calls turn into no-ops. Each
 * test builds new shapes, changes them through the public setters and reads the outcome back
 * through the getters.
 */
#include "kernel/core/zm_Shape.h"

#include <gtest/gtest.h>

namespace {

// The smallest concrete shape: it owns its palette and installs it.
class PaletteShape : public zm_Shape {
 public:
  // The base constructor runs first and knows no palette. By the time this body runs ownPalette is
  // constructed, so its address can be handed over.
  PaletteShape() : zm_Shape(ZM_SHAPE) { setPalette(&ownPalette); }

 private:
  zm_MatAdmin ownPalette;
};

zm_Material materialWithShininess(double shininess) {
  zm_Material material;
  material.setShininess(shininess);
  return material;
}

}  // namespace

TEST(zm_Shape, NewShapeStartsUnsetWithAnEmptyPalette) {
  PaletteShape shape;
  EXPECT_EQ(shape.getObjectType(), ZM_SHAPE);
  // Installing a palette does not count as choosing a material, so the mode is still unset
  // although getMaterial() already returns a default one.
  EXPECT_EQ(shape.getMaterialMode(), ZM_MATMODE_UNSET);
  EXPECT_EQ(shape.getColorID(), -1);
  EXPECT_EQ(shape.getPaletteSize(), 0);
  EXPECT_EQ(*shape.getMaterial(), zm_Material());
  EXPECT_FALSE(shape.hasAttributes());
  EXPECT_NE(shape.getMatAdmin(), nullptr);
}

TEST(zm_Shape, PaletteOperationsSetTheMaterialMode) {
  struct Case {
    const char* what;
    void (*apply)(zm_Shape&);
    unsigned char mode;
    int paletteSize;
  };
  // The mode follows the last kind of call: whole-shape setters give WHOLE, palette writes give
  // ELEMENTS. Writing entry 3 of an empty palette grows it to 3 + 1 = 4 entries. Index -1 stores
  // nothing, yet still switches the mode. setMaterialMode takes a value as given, even 200.
  const Case cases[] = {
      {"setMaterial", [](zm_Shape& s) { s.setMaterial(zm_Material()); }, ZM_MATMODE_WHOLE, 0},
      {"setColorID", [](zm_Shape& s) { s.setColorID(7); }, ZM_MATMODE_WHOLE, 0},
      {"pushPalette", [](zm_Shape& s) { s.pushPalette(zm_Material()); }, ZM_MATMODE_ELEMENTS, 1},
      {"setPaletteMaterial 3",
       [](zm_Shape& s) { s.setPaletteMaterial(materialWithShininess(9), 3); }, ZM_MATMODE_ELEMENTS, 4},
      {"setPaletteMaterial -1",
       [](zm_Shape& s) { s.setPaletteMaterial(zm_Material(), -1); }, ZM_MATMODE_ELEMENTS, 0},
      {"clearPalette", [](zm_Shape& s) { s.clearPalette(); }, ZM_MATMODE_UNSET, 0},
      {"setMaterialMode 0", [](zm_Shape& s) { s.setMaterialMode(0); }, ZM_MATMODE_NONE, 0},
      {"setMaterialMode 200", [](zm_Shape& s) { s.setMaterialMode(200); }, 200, 0},
  };
  for (const Case& c : cases) {
    // A new shape for each case, since mode and palette would otherwise carry over from the case
    // before.
    PaletteShape shape;
    c.apply(shape);
    EXPECT_EQ(shape.getMaterialMode(), c.mode) << c.what;
    EXPECT_EQ(shape.getPaletteSize(), c.paletteSize) << c.what;
  }
}

TEST(zm_Shape, PaletteLookupsFallBackToTheDefaultMaterial) {
  PaletteShape shape;
  shape.setPaletteMaterial(materialWithShininess(9), 3);
  EXPECT_FLOAT_EQ(shape.getPaletteMaterial(3)->getShininess(), 9.0f);
  EXPECT_EQ(*shape.getPaletteMaterial(0), zm_Material());
  // Entry 0 was created to fill the gap below entry 3. It equals the default material but is an
  // object of the palette's own; the shared default is returned only for indexes outside 0 to 3.
  EXPECT_NE(shape.getPaletteMaterial(0), &defaultMaterial());
  EXPECT_EQ(shape.getPaletteMaterial(-1), &defaultMaterial());
  EXPECT_EQ(shape.getPaletteMaterial(4), &defaultMaterial());
  EXPECT_EQ(shape.getPalette()->size(), 4u);
}

TEST(zm_Shape, SetMaterialDropsTheSelectedEntryAndClearKeepsTheMode) {
  PaletteShape shape;
  shape.pushPalette(zm_Material());
  shape.setColorID(0);
  shape.setMaterial(materialWithShininess(40));
  EXPECT_EQ(shape.getColorID(), -1);
  shape.pushPalette(zm_Material());
  // Selecting an entry also sets the mode back to WHOLE after the push made it ELEMENTS, which is
  // the mode that clearPalette then leaves alone.
  shape.setColorID(1);
  shape.clearPalette();
  EXPECT_EQ(shape.getMaterialMode(), ZM_MATMODE_WHOLE);
  EXPECT_EQ(shape.getColorID(), -1);
  EXPECT_EQ(shape.getPaletteSize(), 0);
  // The whole-shape material is kept apart from the palette entries, so the one set before the
  // second push outlives the clearing.
  EXPECT_FLOAT_EQ(shape.getMaterial()->getShininess(), 40.0f);
}

TEST(zm_Shape, WithoutAPaletteOperationsDoNothing) {
  // The plain base class has no palette installed. Lookups still return a usable material, the
  // shared default, whereas getMaterial() and getPalette() return null and callers have to check
  // for it.
  zm_Shape bare(ZM_SHAPE);
  bare.setMaterial(zm_Material());
  bare.pushPalette(zm_Material());
  bare.setPaletteMaterial(zm_Material(), 2);
  bare.clearPalette();
  EXPECT_EQ(bare.getMaterialMode(), ZM_MATMODE_UNSET);
  EXPECT_EQ(bare.getMaterial(), nullptr);
  EXPECT_EQ(bare.getPalette(), nullptr);
  EXPECT_EQ(bare.getPaletteSize(), 0);
  EXPECT_EQ(bare.getColorID(), -1);
  EXPECT_EQ(bare.getPaletteMaterial(0), &defaultMaterial());
}

TEST(zm_Shape, CarriesAttributes) {
  PaletteShape shape;
  EXPECT_FALSE(shape.setAttrSS("name", "cube"));
  EXPECT_EQ(shape.getAttrSS("name"), "cube");
  zm_Shape* base = &shape;
  EXPECT_TRUE(base->hasAttrSS("name"));
}
