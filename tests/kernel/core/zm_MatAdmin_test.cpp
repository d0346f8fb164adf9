/*
 * Checks the palette of zm_MatAdmin: a list of materials, one current material beside it and a
 * colour id. Lookups that miss the list fall back to one shared default material, and writes
 * beyond its end fill the gap with defaults up to a fixed limit. Reports and printed lines are
 * read through zm_ReportCapture, which gathers them while it is in scope.
 */
#include "kernel/core/zm_MatAdmin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

// Shininess serves as the label that tells entries apart; a default material has 17, so the tests
// use other values.
zm_Material materialWithShininess(double shininess) {
  zm_Material material;
  material.setShininess(shininess);
  return material;
}

}  // namespace

TEST(zm_MatAdmin, NewPaletteIsEmptyWithTheDefaultMaterial) {
  zm_MatAdmin palette;
  EXPECT_EQ(palette.getObjectType(), ZM_MATADMIN);
  EXPECT_EQ(palette.getColorID(), -1);
  EXPECT_EQ(palette.getPaletteSize(), 0);
  EXPECT_EQ(*palette.getMaterial(), zm_Material());
}

TEST(zm_MatAdmin, DefaultMaterialHoldsTheDefaults) {
  EXPECT_EQ(defaultMaterial(), zm_Material());
  // The same address both times: there is one shared object, which lets the lookup test compare
  // pointers.
  EXPECT_EQ(&defaultMaterial(), &defaultMaterial());
}

TEST(zm_MatAdmin, LookupsOutsideThePaletteAnswerTheDefaultMaterial) {
  zm_MatAdmin palette;
  palette.pushPalette(materialWithShininess(5));
  // With one entry in the palette, 1 is the first index past the end.
  for (int index : {-1, 1, 1000000})
    EXPECT_EQ(palette.getPaletteMaterial(index), &defaultMaterial()) << index;
  EXPECT_FLOAT_EQ(palette.getPaletteMaterial(0)->getShininess(), 5.0f);
}

TEST(zm_MatAdmin, SetPaletteMaterialOverwritesAppendsAndFillsGaps) {
  struct Case {
    int index;
    int sizeAfter;
  };
  // On a palette holding one entry of shininess 1.
  const Case cases[] = {{-1, 1}, {0, 1}, {1, 2}, {3, 4}};
  for (const Case& c : cases) {
    zm_MatAdmin palette;
    palette.pushPalette(materialWithShininess(1));
    palette.setPaletteMaterial(materialWithShininess(9), c.index);
    ASSERT_EQ(palette.getPaletteSize(), c.sizeAfter) << c.index;
    for (int i = 0; i < c.sizeAfter; ++i) {
      // For index 3 the entries read 1, 17, 17, 9: the old one, two defaults in the gap and the
      // new one.
      float expected = i == c.index ? 9.0f : i == 0 ? 1.0f : 17.0f;
      EXPECT_FLOAT_EQ(palette.getPaletteMaterial(i)->getShininess(), expected)
          << "entry " << i << " after index " << c.index;
    }
  }
}

TEST(zm_MatAdmin, AnEntryCanBeCopiedToAnotherIndexOfItsOwnPalette) {
  struct Case {
    int index;
    int sizeAfter;
  };
  // Growing the palette must not lose the entry being copied.
  const Case cases[] = {{0, 2}, {1, 2}, {2, 3}, {40, 41}};
  for (const Case& c : cases) {
    zm_MatAdmin palette;
    palette.pushPalette(materialWithShininess(5));
    palette.pushPalette(materialWithShininess(6));
    palette.setPaletteMaterial(*palette.getPaletteMaterial(0), c.index);
    ASSERT_EQ(palette.getPaletteSize(), c.sizeAfter) << c.index;
    EXPECT_FLOAT_EQ(palette.getPaletteMaterial(c.index)->getShininess(), 5.0f) << c.index;
  }
}

TEST(zm_MatAdmin, HugePaletteIndexIsRefusedWithAReport) {
  zm_MatAdmin palette;
  zm_ReportCapture capture;
  palette.setPaletteMaterial(zm_Material(), 0x7fffffff);
  // The limit itself is already out of range; the highest index that works is one less, and it
  // makes the size equal to the limit.
  palette.setPaletteMaterial(zm_Material(), zm_MatAdmin::paletteIndexLimit);
  EXPECT_EQ(palette.getPaletteSize(), 0);
  EXPECT_EQ(capture.texts(),
            std::vector<std::string>(
                2, "zm_MatAdmin::setPaletteMaterial -- ErrorCode 1\nPalette Index Error."));
  palette.setPaletteMaterial(zm_Material(), zm_MatAdmin::paletteIndexLimit - 1);
  EXPECT_EQ(palette.getPaletteSize(), zm_MatAdmin::paletteIndexLimit);
}

TEST(zm_MatAdmin, SetMaterialAndClearPaletteResetTheColourId) {
  zm_MatAdmin palette;
  palette.pushPalette(zm_Material());
  palette.setColorID(0);
  palette.setMaterial(materialWithShininess(3));
  // Setting a material directly puts the id back to -1, the value of a new palette, so the earlier
  // id 0 no longer applies.
  EXPECT_EQ(palette.getColorID(), -1);
  EXPECT_FLOAT_EQ(palette.getMaterial()->getShininess(), 3.0f);

  palette.setColorID(42);  // stored without a range test
  EXPECT_EQ(palette.getColorID(), 42);
  palette.clearPalette();
  EXPECT_EQ(palette.getColorID(), -1);
  EXPECT_EQ(palette.getPaletteSize(), 0);
  // Clearing empties the list and resets the id but leaves the current material as it was.
  EXPECT_FLOAT_EQ(palette.getMaterial()->getShininess(), 3.0f);
}

TEST(zm_MatAdmin, PrintsHeaderCurrentMaterialEntriesAndAnEmptyIdBlock) {
  zm_MatAdmin palette;
  palette.pushPalette(zm_Material());
  palette.pushPalette(zm_Material());
  zm_ReportCapture capture;
  palette.Print(0, "pal");
  const std::vector<std::string>& lines = capture.texts();
  ASSERT_EQ(lines.size(), 2u + 3u * 8u + 3u);
  EXPECT_EQ(lines[0], "MatAdmin[pal] = {");
  EXPECT_EQ(lines[1], "\tthisColorID = -1;");
  EXPECT_EQ(lines[2], "\tMat[THISMAT] = {");
  EXPECT_EQ(lines[3], "\t\talpha = 1;");
  EXPECT_EQ(lines[10], "\tMat[PAL0] = {");
  EXPECT_EQ(lines[18], "\tMat[PAL1] = {");
  EXPECT_EQ(lines[25], "\t}");
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"\tColID = {", "\t}", "}"}));

  zm_ReportCapture untagged;
  zm_MatAdmin().Print(0, "");
  // An empty tag drops the brackets and the equals sign too, while zm_Material keeps its equals
  // sign.
  EXPECT_EQ(untagged.texts().front(), "MatAdmin {");
}
