/*
 * Checks that theme colours are found by exact key as alpha, red, green and blue bytes, with the
 * overrides asked before the built-in table and zero returned when neither has the key.
 */
#include "gui/core/RyTheme.h"

#include <gtest/gtest.h>

TEST(RyTheme, TableColoursAreOpaque) {
  struct Case { const char* key; uint32_t colour; };
  const Case cases[] = {
      {"background", 0xFFF7FAFF}, {"main0", 0xFF2E8255},   {"main1", 0xFFB5E0C1},
      {"main2", 0xFFFFFFEC},      {"base0", 0xFF6E7576},   {"base1", 0xFFD7DDE1},
      {"base2", 0xFFF8FFFF},      {"accent0", 0xFFAA8C64}, {"accent1", 0xFFFFDE73},
      {"accent2", 0xFFFFFFE7},    {"text", 0xFF050A05},    {"title", 0xFF28503A},
  };
  for (const Case& c : cases) EXPECT_EQ(getThemeColor(c.key), c.colour) << c.key;
}

TEST(RyTheme, UnknownKeysGiveTransparentBlack) {
  for (const char* key : {"", "Text", "TEXT", "text ", " text", "main", "main3", "titles"})
    EXPECT_EQ(getThemeColor(key), 0u) << '"' << key << '"';
  // The key counts with its full six bytes; cut at the NUL it would match "text".
  EXPECT_EQ(getThemeColor(std::string("text\0x", 6)), 0u);
}

TEST(RyTheme, OverridesComeFirst) {
  themeColorOverrides()["text"] = 0x80123456;
  themeColorOverrides()["extra"] = 0xFF000001;
  EXPECT_EQ(getThemeColor("text"), 0x80123456u);
  EXPECT_EQ(getThemeColor("extra"), 0xFF000001u);
  EXPECT_EQ(getThemeColor("title"), 0xFF28503Au);
  // The overrides outlive this test, so they must be emptied or later tests would read the changed
  // text colour.
  themeColorOverrides().clear();
  EXPECT_EQ(getThemeColor("text"), 0xFF050A05u);
}

TEST(RyTheme, ThisSystemIsNoWindowsRelease) {
  EXPECT_EQ(getWindowsVersion(), 0);
  EXPECT_STREQ(themeName, "WhitePelm");
}
