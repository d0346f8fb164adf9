#include "gui/core/RyStringStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/core/RyImage.h"
#include "gui/core/RyTheme.h"
#include "platform/font.h"

namespace {

const char kMsPGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

// A style made by a static constructor: the theme and the font service must
// already work then.
RyStringStyle staticStyle;
const uint32_t staticText = getThemeColor("text");

// Measures and draws while the process exits, after main has returned and
// other statics may be gone; a crash here fails the whole test program.
struct AtExit {
  ~AtExit() {
    RyStringStyle style;
    RyImage img(40, 20);
    img.drawText(&style, 0, 0, -1, -1, -1, -1, false, "\x8D\xB6");
    img.drawText(nullptr, 0, 0, -1, -1, -1, -1, false, "\x8D\xB6");  // the default style
    int x = 0, y = 0;
    getCenteredTextOffset(nullptr, 40, 20, "W", x, y);
    if (measureText("W", style.font.get()).second != 12 || y != 4) std::abort();
  }
} atExit;

}  // namespace

TEST(RyStringStyle, DefaultsAreTheNonVistaOnes) {
  RyStringStyle s;
  EXPECT_TRUE(s.getFaceName() == kMsPGothic);
  EXPECT_EQ(s.height, 12);
  EXPECT_EQ(s.format, 0u);
  EXPECT_EQ(s.r, 5);
  EXPECT_EQ(s.g, 10);
  EXPECT_EQ(s.b, 5);
  EXPECT_FALSE(s.bold);
  EXPECT_FALSE(s.italic);
  EXPECT_TRUE(s.fontEnabled);
  ASSERT_NE(s.font, nullptr);
  EXPECT_EQ(plat::fontFamily(s.font.get()), "IPAPGothic");
  EXPECT_EQ(plat::fontMetrics(s.font.get()).lineHeight, 12);
}

TEST(RyStringStyle, StaticStylesWork) {
  ASSERT_NE(staticStyle.font, nullptr);
  EXPECT_EQ(plat::fontFamily(staticStyle.font.get()), "IPAPGothic");
  EXPECT_EQ(staticText, 0xFF050A05u);
}

TEST(RyStringStyle, SettersMakeTheFontAnew) {
  RyStringStyle s;
  s.setHeight(20);
  EXPECT_EQ(plat::fontMetrics(s.font.get()).lineHeight, 20);
  s.setBold(true);
  EXPECT_TRUE(plat::fontIsSyntheticBold(s.font.get()));
  s.setItalic(true);
  EXPECT_TRUE(plat::fontIsSyntheticItalic(s.font.get()));
  s.setFaceName("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");  // the fixed-pitch face
  EXPECT_EQ(plat::fontFamily(s.font.get()), "IPAGothic");
  s.setColor(1, 2, 3);
  s.setFormat(0);
  EXPECT_EQ(s.r, 1);
  EXPECT_EQ(s.b, 3);
  EXPECT_EQ(plat::fontMetrics(s.font.get()).lineHeight, 20);
}

TEST(RyStringStyle, EverySetterMakesTheFontFromAllFields) {
  // Fields written directly reach the font only when a setter makes it anew,
  // and each setter does so even when its value does not change.
  struct Case { const char* name; void (*set)(RyStringStyle&); };
  const Case cases[] = {
      {"setFaceName", [](RyStringStyle& s) { s.setFaceName(s.getFaceName()); }},
      {"setHeight", [](RyStringStyle& s) { s.setHeight(30); }},
      {"setFormat", [](RyStringStyle& s) { s.setFormat(0); }},
      {"setColor", [](RyStringStyle& s) { s.setColor(s.r, s.g, s.b); }},
      {"setBold", [](RyStringStyle& s) { s.setBold(false); }},
      {"setItalic", [](RyStringStyle& s) { s.setItalic(true); }},
  };
  for (const Case& c : cases) {
    RyStringStyle s;
    s.height = 30;
    s.italic = true;
    c.set(s);
    EXPECT_EQ(plat::fontMetrics(s.font.get()).lineHeight, 30) << c.name;
    EXPECT_TRUE(plat::fontIsSyntheticItalic(s.font.get())) << c.name;
  }
  RyStringStyle twice;
  twice.setHeight(20);
  twice.bold = true;
  twice.setHeight(20);
  EXPECT_TRUE(plat::fontIsSyntheticBold(twice.font.get()));
}

TEST(RyStringStyle, CopyFromCopiesFieldsButNotFontCreation) {
  RyStringStyle source;
  source.setHeight(-18);
  source.setColor(9, 8, 7);
  source.setBold(true);
  source.setItalic(true);
  source.setFaceName("IPAGothic");

  RyStringStyle on;
  on.copyFrom(&source);
  EXPECT_EQ(on.height, -18);
  EXPECT_TRUE(on.getFaceName() == "IPAGothic");
  EXPECT_TRUE(on.bold && on.italic);
  EXPECT_EQ(on.g, 8);
  ASSERT_NE(on.font, nullptr);
  EXPECT_NE(on.font.get(), source.font.get());  // its own font
  EXPECT_EQ(plat::fontMetrics(on.font.get()).lineHeight,
            plat::fontMetrics(source.font.get()).lineHeight);

  RyStringStyle off;
  off.font.reset();
  off.fontEnabled = false;
  off.copyFrom(&source);
  EXPECT_EQ(off.height, -18);
  EXPECT_EQ(off.font, nullptr);
  EXPECT_FALSE(off.fontEnabled);
}
