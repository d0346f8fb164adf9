#include "platform/cp932.h"

#include <gtest/gtest.h>

TEST(Cp932, RoundTrips) {
  struct Case { const char* cp932; const char* utf8; };
  const Case cases[] = {
      {"", ""},
      {"Quintel 1.0\r\n", "Quintel 1.0\r\n"},
      {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "ＭＳ Ｐゴシック"},
      {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "ＭＳ ゴシック"},
      {"\x83\x81\x83\x43\x83\x8A\x83\x49", "メイリオ"},
      {"\x8D\xB6\x83\x4E\x83\x8A\x83\x62\x83\x4E\x81\xA8\x83\x4F\x83\x89\x83\x43\x83\x5F\x81\x5B",
       "左クリック→グライダー"},
      {"\xB1\xB2", "ｱｲ"},        // half-width katakana, one byte each
      {"\x87\x40", "①"},         // a Windows extension of Shift-JIS
      {"\x81\x60", "～"},         // the CP932 wave dash (U+FF5E, not U+301C)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    EXPECT_EQ(plat::utf8ToCp932(c.utf8), c.cp932) << c.utf8;
  }
  EXPECT_EQ(plat::cp932ToUtf32("\x83\x81" "a"), U"メa");
}

TEST(Cp932, BadBytesGiveReplacements) {
  struct Case { std::string cp932, utf8; };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"a\x82", "a" + fffd},             // a lead byte cut off at the end
      {"\x82", fffd},
      {"\xFF" "b", fffd + "b"},          // never a lead or a single byte
      {"\x82\x20" "c", fffd + " c"},    // a lead byte with a bad trail byte
      {std::string("x\0y", 3), std::string("x\0y", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::cp932ToUtf8(c.cp932), c.utf8);
  EXPECT_EQ(plat::cp932ToUtf32("\x82"), U"\uFFFD");
}

TEST(Cp932, UnencodableCharactersGiveOneQuestionMarkEach) {
  EXPECT_EQ(plat::utf8ToCp932("a\xF0\x9F\x98\x80" "b"), "a?b");  // an emoji
  EXPECT_EQ(plat::utf8ToCp932("\xC3" "b"), "?b");                 // a cut UTF-8 sequence
  EXPECT_EQ(plat::utf8ToCp932("\xE4\xB8"), "?");
}
