#include "platform/font.h"

#include <gtest/gtest.h>

namespace {

struct FontHolder {
  explicit FontHolder(const plat::FontRequest& r) : font(plat::createFont(r)) {}
  ~FontHolder() { plat::destroyFont(font); }
  plat::Font* font;
};

}  // namespace

TEST(Font, WindowsFaceNamesResolveToIpaFaces) {
  struct Case { const char* face; const char* family; };
  const Case cases[] = {
      {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "IPAPGothic"},
      {"\x83\x81\x83\x43\x83\x8A\x83\x49", "IPAPGothic"},
      {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "IPAGothic"},
  };
  for (const Case& c : cases) {
    FontHolder f({c.face, 12, 500, false});
    EXPECT_EQ(plat::fontFamily(f.font), c.family);
  }
}

TEST(Font, AnyFaceGetsOneWithJapaneseGlyphs) {
  // DejaVu Sans, or a name no font has, would draw Japanese captions as boxes.
  for (const char* face : {"DejaVu Sans", "No Such Face", ""}) {
    FontHolder f({face, 12, 500, false});
    std::string family = plat::fontFamily(f.font);
    EXPECT_NE(family.find("IPA"), std::string::npos) << face << " gave " << family;
  }
  EXPECT_NE(plat::fontFamily(nullptr).find("IPA"), std::string::npos);
}

TEST(Font, PositiveHeightIsTheCellNegativeTheEm) {
  for (int h : {1, 12, 16, 33}) {
    FontHolder f({"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", h, 500, false});
    plat::FontMetrics m = plat::fontMetrics(f.font);
    EXPECT_EQ(m.lineHeight, h);
    EXPECT_EQ(m.ascent + m.descent, h);
    EXPECT_GE(m.aveCharWidth, 1);
  }
  FontHolder cell({"IPAPGothic", 32, 500, false});
  FontHolder em({"IPAPGothic", -32, 500, false});
  // The IPA faces' cell is taller than their em, so an em of 32 has a larger cell.
  EXPECT_GT(plat::fontMetrics(em.font).lineHeight, 32);
  EXPECT_GT(plat::fontMetrics(em.font).aveCharWidth, plat::fontMetrics(cell.font).aveCharWidth);
}

TEST(Font, HeavyWeightAndItalicAreSynthesisedWhenTheFaceLacksThem) {
  FontHolder plain({"IPAPGothic", 16, 500, false});
  FontHolder bold({"IPAPGothic", 16, 900, false});
  FontHolder italic({"IPAPGothic", 16, 500, true});
  EXPECT_FALSE(plat::fontIsSyntheticBold(plain.font));
  EXPECT_FALSE(plat::fontIsSyntheticItalic(plain.font));
  EXPECT_TRUE(plat::fontIsSyntheticBold(bold.font));
  EXPECT_TRUE(plat::fontIsSyntheticItalic(italic.font));
}

TEST(Font, HugeHeightsAreCappedAndNullIsIgnored) {
  FontHolder f({"IPAPGothic", 1 << 30, 500, false});
  EXPECT_LE(plat::fontMetrics(f.font).lineHeight, 4096);
  plat::destroyFont(nullptr);
}
