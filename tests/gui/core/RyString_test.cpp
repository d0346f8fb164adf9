/*
 * Pins the string class down as a run of bytes with a stored length: substring ends are clamped, a
 * null C string makes an empty string or appends nothing, and assignments copy. The free functions
 * are held to exact results, and the application directory is checked against the test program's
 * own file.
 */
#include "gui/core/RyString.h"

#include <gtest/gtest.h>

#include <unistd.h>

// With six characters, -5..3 reads as 0..3 and 2..100 as 2..6; a start at or past the end, or an
// end not after the start, gives an empty string.
TEST(RyString, SubstringClampsBothEnds) {
  struct Case { int from, to; const char* expected; };
  const Case cases[] = {
      {-5, 3, "abc"}, {2, 100, "cdef"}, {6, 8, ""}, {7, 9, ""},
      {4, 4, ""},     {4, 2, ""},       {0, 6, "abcdef"}, {1, 2, "b"},
  };
  const RyString s("abcdef");
  for (const Case& c : cases) {
    EXPECT_EQ(s.substring(c.from, c.to).toStdString(), c.expected) << c.from << ".." << c.to;
  }
}

TEST(RyString, SubstringSplitsDoubleByteCharacters) {
  const RyString s("\x82\xa0\x82\xa2");  // two CP932 characters, four bytes
  // Indices count bytes, so 1..3 joins the second byte of one character to the first byte of the
  // next.
  EXPECT_EQ(s.substring(1, 3).toStdString(), "\xa0\x82");
}

TEST(RyString, EqualityWithCStrings) {
  const RyString empty;
  // Null equals no string, not even an empty one, though a string made from null is empty.
  EXPECT_FALSE(empty == static_cast<const char*>(nullptr));
  EXPECT_FALSE(RyString(static_cast<const char*>(nullptr)).isNotEmpty());
  EXPECT_TRUE(empty == "");
  EXPECT_TRUE(RyString("ab") == "ab");
  EXPECT_FALSE(RyString("ab") == "abc");
  EXPECT_FALSE(RyString("abc") == "ab");
  EXPECT_TRUE(RyString("ab") == RyString("ab"));
  EXPECT_TRUE(RyString("ab") != RyString("aB"));
  EXPECT_FALSE(RyString(std::string("a\0b", 3)) == RyString("a"));  // length counts
}

TEST(RyString, AssignmentsReturnCopies) {
  RyString s("x");
  RyString r = (s += nullptr);
  EXPECT_EQ(r.toStdString(), "x");
  r = (s += "yz");
  EXPECT_EQ(s.toStdString(), "xyz");
  EXPECT_EQ(r.toStdString(), "xyz");
  r = (s = static_cast<const char*>(nullptr));
  EXPECT_FALSE(s.isNotEmpty());
  EXPECT_FALSE(r.isNotEmpty());
  RyString t("abc");
  r = (s = t);
  EXPECT_EQ(s.toStdString(), "abc");
  EXPECT_EQ(r.toStdString(), "abc");
  s += "d";  // no shared storage
  EXPECT_EQ(t.toStdString(), "abc");
}

TEST(RyString, ConcatenationStopsAtNul) {
  EXPECT_EQ((RyString("ab") + RyString("cd")).toStdString(), "abcd");
  // Both operands are read only up to a NUL, so the x is lost although the left string stores it.
  EXPECT_EQ((RyString(std::string("a\0x", 3)) + RyString("b")).toStdString(), "ab");
  EXPECT_EQ((RyString("ab") + 'c').toStdString(), "abc");
}

TEST(RyString, FreeFunctions) {
  // The \r\n pair counts once, for its \n.
  EXPECT_EQ(countNewlines("a\nb\r\nc"), 2);
  EXPECT_EQ(countNewlines(""), 0);
  EXPECT_EQ(countNewlines(nullptr), 0);
  EXPECT_EQ(makeVersionText("1.2").toStdString(), "version : 1.2");
  EXPECT_EQ(makeVersionText("").toStdString(), "version : ");
}

TEST(RyString, AppDirectoryHoldsThisTestAndEndsInASlash) {
  std::string dir = getAppDirectory().toStdString();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Ties the test to its program's file name: renaming the target breaks this line.
  EXPECT_EQ(access((dir + "test_gui_core").c_str(), X_OK), 0);
}
