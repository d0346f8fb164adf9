/*
 * Checks which face a font request ends up with, how its height is read, and that fonts stay
 * independent of one another. Each test makes its fonts through FontHolder, then queries family,
 * metrics or synthetic styles, or draws single characters with picture(). No expected bitmap is
 * stored: pictures are compared only with each other or with an untouched buffer, so the tests
 * don't depend on exact glyph shapes.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/text.h"

namespace {

// Member order matters: owned is initialised first, and font is then borrowed from it. The pointer
// must not outlive the holder.
struct FontHolder {
  explicit FontHolder(const plat::FontRequest& r) : owned(plat::createFont(r)), font(owned.get()) {}
  plat::FontHandle owned;
  const plat::Font* font;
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

namespace {

// The pixels of one character drawn in the font.
std::vector<uint8_t> picture(const plat::Font* font, const char* cp932) {
  // Every byte starts as 0xFF, so a character that draws nothing leaves a buffer equal to blank. A
  // row is 24 * 4 = 96 bytes.
  std::vector<uint8_t> bytes(24 * 24 * 4, 0xFF);
  plat::PixelView view{bytes.data(), 24, 24, 24 * 4};
  plat::drawText(font, cp932, std::strlen(cp932), view, 0, 0, 24, 24);
  return bytes;
}

}  // namespace

TEST(Font, AnyFaceGetsOneWithJapaneseGlyphs) {
  // DejaVu Sans, or a name no font has, would draw Japanese captions as
  // missing-glyph boxes, the same box for every character.
  for (const char* face : {"DejaVu Sans", "No Such Face", ""}) {
    FontHolder f({face, 16, 500, false});
    EXPECT_NE(plat::fontFamily(f.font), "DejaVu Sans");
    const std::vector<uint8_t> blank(24 * 24 * 4, 0xFF);
    const auto left = picture(f.font, "\x8D\xB6"), right = picture(f.font, "\x89\x45"),
               ka = picture(f.font, "\x83\x4A");
    EXPECT_NE(left, blank) << face;
    EXPECT_NE(left, right) << face;
    EXPECT_NE(left, ka) << face;
    EXPECT_NE(right, ka) << face;
  }
  // A null font must still draw distinguishable characters; drawing nothing, or one box for both,
  // would make these equal.
  EXPECT_NE(picture(nullptr, "\x8D\xB6"), picture(nullptr, "\x89\x45"));
}

TEST(Font, PositiveHeightIsTheCellNegativeTheEm) {
  for (int h : {1, 12, 16, 33}) {
    FontHolder f({"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", h, 500, false});
    plat::FontMetrics m = plat::fontMetrics(f.font);
    EXPECT_EQ(m.lineHeight, h);
    // Ascent and descent must fill the requested height exactly, with no rounding loss, even at a
    // height of 1.
    EXPECT_EQ(m.ascent + m.descent, h);
    EXPECT_GE(m.aveCharWidth, 1);
  }
  FontHolder cell({"IPAPGothic", 32, 500, false});
  FontHolder em({"IPAPGothic", -32, 500, false});
  // The IPA faces' cell is taller than their em, so an em of 32 has a larger cell.
  EXPECT_GT(plat::fontMetrics(em.font).lineHeight, 32);
  // At 32 the cell has to hold ascent and descent together, which leaves a smaller em and so
  // narrower characters than at -32.
  EXPECT_GT(plat::fontMetrics(em.font).aveCharWidth, plat::fontMetrics(cell.font).aveCharWidth);
}

TEST(Font, FontsSharingAFaceKeepTheirOwnSizes) {
  // Both fonts draw from the one cached face, which is sized for each in turn.
  const char* face = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
  FontHolder small({face, 12, 500, false});
  FontHolder big({face, 22, 500, false});
  const auto smallAlone = picture(small.font, "\x8D\xB6"), bigAlone = picture(big.font, "\x8D\xB6");
  // If both sizes gave the same picture, the comparisons below could not detect a mix-up.
  ASSERT_NE(smallAlone, bigAlone);
  // Alternating twice draws each font right after the other, so a size left behind in the shared
  // face would change a picture.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(picture(small.font, "\x8D\xB6"), smallAlone);
    EXPECT_EQ(picture(big.font, "\x8D\xB6"), bigAlone);
  }
  // The 2 is a length in bytes: one double-byte character.
  EXPECT_LT(plat::measureTabbedText(small.font, "\x8D\xB6", 2).width,
            plat::measureTabbedText(big.font, "\x8D\xB6", 2).width);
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
  plat::FontHandle().reset();  // an empty handle gives nothing back
}
