/*
 * Pins how the static number and raw binary helpers of zm_FileParserBase behave at their edges.
 * The text half runs tables of words through the parse functions, which return a status and fill
 * an output, and through the to functions, which return a bare value. The binary half swaps bytes
 * in place and sends arrays through a temporary file and back. The tests share no state of their
 * own, but the locale test changes a setting of the whole process and has to put it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/formats/zm_FileParserBase.h"

namespace {

using Base = zm_FileParserBase;

TEST(FileParserBaseNumbers, IntegersReadLikeAtoiButRefuseOverflow) {
  struct Case {
    std::string text;
    zm_NumberStatus status;
    int value;
  };
  // The lowest int is spelled as a subtraction because 2147483648 alone does not fit an int.
  // Refused rows carry 0, which is what toInt must give for them.
  const std::vector<Case> cases = {
      {"42", ZM_NUMBER_OK, 42},
      {"  -7 rest", ZM_NUMBER_OK, -7},
      {"+3", ZM_NUMBER_OK, 3},
      {"\t12.9", ZM_NUMBER_OK, 12},
      {"1/2/3", ZM_NUMBER_OK, 1},
      {"-2147483648", ZM_NUMBER_OK, -2147483647 - 1},
      {"2147483647", ZM_NUMBER_OK, 2147483647},
      {"2147483648", ZM_NUMBER_OUT_OF_RANGE, 0},
      {"-99999999999999999999", ZM_NUMBER_OUT_OF_RANGE, 0},
      {"", ZM_NUMBER_NONE, 0},
      {"abc", ZM_NUMBER_NONE, 0},
      {"+-1", ZM_NUMBER_NONE, 0},
      {"- 1", ZM_NUMBER_NONE, 0},
      {"+", ZM_NUMBER_NONE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A start value that no row expects, so a write on refusal shows.
    int value = 12345;
    EXPECT_EQ(Base::parseInt(c.text, &value), c.status);
    if (c.status == ZM_NUMBER_OK) {
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_EQ(value, 12345);  // a refused number leaves the value alone
    }
    EXPECT_EQ(Base::toInt(c.text), c.value);
  }
}

TEST(FileParserBaseNumbers, RealsTakeSignsExponentsAndOnlyAPoint) {
  struct Case {
    std::string text;
    zm_NumberStatus status;
    double value;
  };
  // Parsing stops at the first character that cannot continue the number: "3e+x" gives 3 and
  // "0x10" gives the 0 before the x.
  const std::vector<Case> cases = {
      {"1.5", ZM_NUMBER_OK, 1.5},
      {"1.0e+01", ZM_NUMBER_OK, 10.0},
      {"+2.5E-1", ZM_NUMBER_OK, 0.25},
      {" -1e3,", ZM_NUMBER_OK, -1000.0},
      {".5", ZM_NUMBER_OK, 0.5},
      {"5.", ZM_NUMBER_OK, 5.0},
      {"3e", ZM_NUMBER_OK, 3.0},     // an exponent without digits is no exponent
      {"3e+x", ZM_NUMBER_OK, 3.0},
      {"1,5", ZM_NUMBER_OK, 1.0},    // a comma never stands for the point
      {"0x10", ZM_NUMBER_OK, 0.0},   // no hexadecimal
      {"1e-400", ZM_NUMBER_OK, 0.0},  // underflow reads as zero
      {"1e400", ZM_NUMBER_OUT_OF_RANGE, 0.0},
      {"-1e400", ZM_NUMBER_OUT_OF_RANGE, 0.0},
      {"inf", ZM_NUMBER_NONE, 0.0},
      {"nan", ZM_NUMBER_NONE, 0.0},
      {"-inf", ZM_NUMBER_NONE, 0.0},
      {"+nan", ZM_NUMBER_NONE, 0.0},
      {"+-1", ZM_NUMBER_NONE, 0.0},
      {"--1", ZM_NUMBER_NONE, 0.0},
      {"1.e2", ZM_NUMBER_OK, 100.0},
      {"-0.0000000000000000000000000000001e-300", ZM_NUMBER_OK, -0.0},
      {"123456789012345678901234567890", ZM_NUMBER_OK, 1.2345678901234568e29},
      {".", ZM_NUMBER_NONE, 0.0},
      {"-.e1", ZM_NUMBER_NONE, 0.0},
      {"", ZM_NUMBER_NONE, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 7.0;
    EXPECT_EQ(Base::parseDouble(c.text, &value), c.status);
    // This compares with ==, under which -0.0 equals 0.0, so the row with the negative underflow
    // does not check the sign.
    EXPECT_EQ(value, c.status == ZM_NUMBER_OK ? c.value : 7.0);
    EXPECT_EQ(Base::toDouble(c.text), c.value);
  }
}

// A word that stands for a number is that number and nothing else: what
// parseDouble reads from the front of a longer word is no number here.
TEST(FileParserBaseNumbers, ANumberWordIsWhollyANumber) {
  struct Case {
    const char* word;
    zm_NumberStatus status;
    double value;
  };
  // Being wholly a number is judged before the range: "1e400" is out of range, but "1e400x" is no
  // number at all. Blanks count as foreign characters too, although parseDouble skips leading
  // ones.
  const Case cases[] = {
      {"1", ZM_NUMBER_OK, 1.0},          {"+2.5E-1", ZM_NUMBER_OK, 0.25},
      {".5", ZM_NUMBER_OK, 0.5},         {"5.", ZM_NUMBER_OK, 5.0},
      {"1e-400", ZM_NUMBER_OK, 0.0},     {"1e400", ZM_NUMBER_OUT_OF_RANGE, 0.0},
      {"7abc", ZM_NUMBER_NONE, 0.0},     {"1.5.3", ZM_NUMBER_NONE, 0.0},
      {"+-1", ZM_NUMBER_NONE, 0.0},      {"0x1p128", ZM_NUMBER_NONE, 0.0},
      {"3e", ZM_NUMBER_NONE, 0.0},       {"1,5", ZM_NUMBER_NONE, 0.0},
      {" 1", ZM_NUMBER_NONE, 0.0},       {"1 ", ZM_NUMBER_NONE, 0.0},
      {"abc", ZM_NUMBER_NONE, 0.0},      {"", ZM_NUMBER_NONE, 0.0},
      {"1e400x", ZM_NUMBER_NONE, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    double value = 7.0;
    EXPECT_EQ(Base::parseNumberWord(c.word, &value), c.status);
    EXPECT_EQ(value, c.status == ZM_NUMBER_OK ? c.value : 7.0);
  }
}

// The largest float is about 3.4028e38, so 3.4e38 just fits, while 1e39 fits only a double.
TEST(FileParserBaseNumbers, FloatsRefuseWhatOnlyADoubleHolds) {
  float value = 0.0f;
  EXPECT_EQ(Base::parseFloat("3.4e38", &value), ZM_NUMBER_OK);
  EXPECT_FLOAT_EQ(value, 3.4e38f);
  EXPECT_EQ(Base::parseFloat("1e39", &value), ZM_NUMBER_OUT_OF_RANGE);
  EXPECT_EQ(Base::parseFloat("-1e39", &value), ZM_NUMBER_OUT_OF_RANGE);
  EXPECT_EQ(Base::toFloat("1e39"), 0.0f);
  // -0.125 times 10 is -1.25, which binary holds exactly, so plain equality will do.
  EXPECT_EQ(Base::toFloat("-0.125e+1"), -1.25f);
  // The smallest float above zero is about 1.4e-45; what lies far below it reads as zero and is
  // not refused.
  EXPECT_EQ(Base::toFloat("1e-50"), 0.0f);
}

// The numbers of a model file do not change with the user's locale. The test
// needs a locale whose decimal separator is a comma; it is skipped where none
// is installed.
TEST(FileParserBaseNumbers, TheProcessLocaleDoesNotChangeTheDecimalPoint) {
  // A null name only asks for the current locale. The answer is copied because later setlocale
  // calls may overwrite the string it points to.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  const char* commaLocale = nullptr;
  // A name that is not installed makes setlocale return null and change nothing, so the skip below
  // has nothing to restore.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      commaLocale = name;
      break;
    }
  }
  if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma is installed";
  char printed[16];
  // Shows that the comma is really in force; without it the checks below would prove nothing.
  std::snprintf(printed, sizeof printed, "%.1f", 1.5);
  EXPECT_STREQ(printed, "1,5");
  EXPECT_EQ(Base::toDouble("1.5"), 1.5);
  EXPECT_EQ(Base::toDouble("1,5"), 1.0);
  EXPECT_EQ(Base::toFloat("-2.25e+1"), -22.5f);
  // Later tests in this process would otherwise run with the decimal comma.
  std::setlocale(LC_NUMERIC, previous.c_str());
}

// Raw binary ------------------------------------------------------------------

TEST(FileParserBaseBinary, SwapsTurnBytesEndForEnd) {
  int32_t i = 0x01020304;
  EXPECT_EQ(Base::swapInt(&i), &i);
  EXPECT_EQ(i, 0x04030201);
  float f = 1.0f;  // 0x3F800000
  Base::swapFloat(&f);
  unsigned char fb[4];
  std::memcpy(fb, &f, 4);
  // The expected order assumes a little-endian machine, where 1.0f lies in memory as 00 00 80 3F
  // before the swap. Bytes are compared because the swapped pattern is no longer a meaningful
  // float.
  EXPECT_EQ(std::vector<int>(fb, fb + 4), (std::vector<int>{0x3F, 0x80, 0, 0}));
  Base::swapFloat(&f);
  EXPECT_EQ(f, 1.0f);
  double d = 0.0;
  const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::memcpy(&d, bytes, 8);
  Base::swapDouble(&d);
  unsigned char db[8];
  std::memcpy(db, &d, 8);
  EXPECT_EQ(std::vector<int>(db, db + 8), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Base::swapInt(nullptr), nullptr);
  EXPECT_EQ(Base::swapFloat(nullptr), nullptr);
  EXPECT_EQ(Base::swapDouble(nullptr), nullptr);
}

TEST(FileParserBaseBinary, WritesReadBackAndShortReadsFail) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int32_t ints[3] = {1, -2, 0x7fffffff};
  const float floats[2] = {1.5f, -0.25f};
  const double doubles[2] = {3.25, -1e300};
  EXPECT_TRUE(Base::writeInts(ints, 3, file));
  EXPECT_TRUE(Base::writeFloats(floats, 2, file));
  EXPECT_TRUE(Base::writeDoubles(doubles, 2, file));
  // A count of zero succeeds and adds nothing, so the size below stays 12 + 8 + 16 = 36 bytes.
  EXPECT_TRUE(Base::writeInts(ints, 0, file));
  EXPECT_EQ(std::ftell(file), 3 * 4 + 2 * 4 + 2 * 8);
  // Besides going back to the start, this is the repositioning that C requires between writing and
  // reading the same stream.
  std::rewind(file);
  int32_t ints2[3] = {};
  float floats2[2] = {};
  double doubles2[3] = {};
  EXPECT_TRUE(Base::readInts(ints2, 3, file));
  EXPECT_TRUE(Base::readFloats(floats2, 2, file));
  EXPECT_FALSE(Base::readDoubles(doubles2, 3, file));  // only two are left
  EXPECT_EQ(std::vector<int32_t>(ints2, ints2 + 3), std::vector<int32_t>(ints, ints + 3));
  EXPECT_EQ(floats2[1], -0.25f);
  // The short read reports failure, yet the doubles that were there have already reached the
  // array; callers cannot take false to mean an untouched buffer.
  EXPECT_EQ(doubles2[1], -1e300);
  std::fclose(file);
}

TEST(FileParserBaseBinary, BadArgumentsMoveNothing) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  int32_t value = 5;
  EXPECT_FALSE(Base::writeInts(&value, -1, file));
  EXPECT_FALSE(Base::writeInts(nullptr, 1, file));
  EXPECT_FALSE(Base::writeFloats(nullptr, 1, file));
  EXPECT_FALSE(Base::writeDoubles(nullptr, 1, file));
  EXPECT_FALSE(Base::writeInts(&value, 1, nullptr));
  // The position is still 0, so none of the refused writes put out a byte.
  EXPECT_EQ(std::ftell(file), 0);
  EXPECT_FALSE(Base::readInts(&value, -3, file));
  EXPECT_FALSE(Base::readInts(&value, 1, nullptr));
  EXPECT_FALSE(Base::readInts(&value, 1, file));  // empty file
  // Asking for nothing succeeds even at the end of the file, just as writing nothing does.
  EXPECT_TRUE(Base::readInts(&value, 0, file));
  EXPECT_EQ(value, 5);
  std::fclose(file);
}

}  // namespace
