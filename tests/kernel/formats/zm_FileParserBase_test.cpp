/*
 * Checks line reading and text splitting in the parser base, first over streams and then on plain
 * strings. The three readers differ in what they do with the caller's line: readLine replaces it,
 * readCleanLine appends to it without comments, and nextTokenLine takes words off its front and
 * reads on once it is used up. All of them return false both at the end and on failure, so the
 * tests ask hasReadError where the difference matters. The text functions are static and need no
 * stream or parser state.
 */
#include "kernel/formats/zm_FileParserBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Base = zm_FileParserBase;

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A read-only stream over a copy of text (which may hold NUL bytes).
class TextStream {
 public:
  explicit TextStream(const std::string& text) : bytes_(text) {
    // fmemopen may refuse a buffer of size zero, so empty text is read from /dev/null, which ends
    // at once.
    file_.reset(bytes_.empty() ? std::fopen("/dev/null", "r")
                               : fmemopen(&bytes_[0], bytes_.size(), "r"));
  }
  std::FILE* get() const { return file_.get(); }

 private:
  // The stream reads straight from these bytes, so they must outlive it: members are destroyed in
  // reverse order, which closes file_ first.
  std::string bytes_;
  File file_;
};

// Stops at the first false, be it the end or an error, so callers check hasReadError afterwards.
std::vector<std::string> readAllLines(Base& base, std::FILE* stream) {
  std::vector<std::string> lines;
  std::string line;
  while (base.readLine(stream, &line)) lines.push_back(line);
  return lines;
}

// Lines ---------------------------------------------------------------------

TEST(FileParserBaseLines, DeliversEveryLineWithItsLineFeed) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // The length 10 given with the NUL case counts nul, the NUL itself, byte, the line feed and z;
  // without it the string would end at the NUL.
  const std::vector<Case> cases = {
      {"", {}},
      {"a\nb\n", {"a\n", "b\n"}},
      {"a\nlast", {"a\n", "last"}},  // a last line without line feed is read too
      {"\n\n", {"\n", "\n"}},
      {"x\r\ny", {"x\r\n", "y"}},
      {std::string("nul\0byte\nz", 10), {std::string("nul\0byte\n", 9), "z"}},
      {std::string(600, 'q') + "\nr\n", {std::string(600, 'q') + "\n", "r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    Base base;
    TextStream stream(c.text);
    EXPECT_EQ(readAllLines(base, stream.get()), c.lines);
    EXPECT_FALSE(base.hasReadError());
  }
}

// Lines are read in chunks of a few hundred bytes: lengths and NUL bytes
// around a chunk's end must come through whole.
TEST(FileParserBaseLines, LinesAroundTheReadChunkComeThroughWhole) {
  // Apart from 1 and 3000 the lengths lie at or close to 128, 256 and 512, where a chunk may end
  // just before, on or after the last character.
  for (std::size_t length : {1u, 126u, 127u, 128u, 129u, 254u, 255u, 256u, 510u, 511u, 512u, 3000u}) {
    for (bool feed : {true, false}) {
      // The NUL stands first, in the middle or last, where it directly precedes the line feed or
      // the end of the stream. For length 1 all three positions are 0.
      for (std::size_t nulAt : {std::size_t{0}, length / 2, length - 1}) {
        std::string line(length, 'a');
        line[nulAt] = '\0';
        if (feed) line += '\n';
        SCOPED_TRACE(std::to_string(length) + (feed ? " with" : " without") + " line feed, NUL at " +
                     std::to_string(nulAt));
        Base base;
        // The second line shows that reading resumes at the right byte. Without a line feed
        // nothing may follow, as it would belong to the same line.
        TextStream stream(line + (feed ? "next\n" : ""));
        const std::vector<std::string> expected =
            feed ? std::vector<std::string>{line, "next\n"} : std::vector<std::string>{line};
        EXPECT_EQ(readAllLines(base, stream.get()), expected);
        EXPECT_FALSE(base.hasReadError());
      }
    }
  }
}

TEST(FileParserBaseLines, EndOfStreamLeavesTheLineAlone) {
  Base base;
  TextStream stream("only\n");
  std::string line;
  ASSERT_TRUE(base.readLine(stream.get(), &line));
  // The line is given a known value so that a failing call that cleared or changed it would show.
  line = "kept";
  EXPECT_FALSE(base.readLine(stream.get(), &line));
  EXPECT_EQ(line, "kept");
  // A null stream or a null line gives false but does not count as a read error.
  EXPECT_FALSE(base.readLine(nullptr, &line));
  EXPECT_FALSE(base.readLine(stream.get(), nullptr));
  EXPECT_FALSE(base.hasReadError());
}

TEST(FileParserBaseLines, AnOverlongLineIsRefusedNotSplit) {
  // The limit includes the line feed: maxLineLength - 1 letters and the feed are just accepted,
  // while two more letters exceed it even before the feed.
  const std::string longest(Base::maxLineLength - 1, 'a');
  {
    Base base;
    TextStream stream(longest + "\n");
    std::string line;
    ASSERT_TRUE(base.readLine(stream.get(), &line));
    EXPECT_EQ(line.size(), Base::maxLineLength);
  }
  Base base;
  TextStream stream("first\n" + longest + "aa\nafter\n");
  std::string line;
  ASSERT_TRUE(base.readLine(stream.get(), &line));
  EXPECT_FALSE(base.readLine(stream.get(), &line));
  EXPECT_TRUE(base.hasReadError());
  EXPECT_EQ(line, "first\n");
  // The error sticks: nothing after the refused line is delivered.
  EXPECT_FALSE(base.readLine(stream.get(), &line));
}

TEST(FileParserBaseLines, AStreamErrorIsNotTakenForTheEnd) {
  // On Linux a directory can be opened for reading, but reading from it fails, which gives a
  // stream with an error and not an end of file.
  File directory(std::fopen("/", "r"));
  ASSERT_TRUE(directory);
  Base base;
  std::string line = "kept";
  EXPECT_FALSE(base.readLine(directory.get(), &line));
  EXPECT_TRUE(base.hasReadError());
  EXPECT_EQ(line, "kept");
}

TEST(FileParserBaseLines, CleanLinesAreCutAtEveryMarkerAndAppended) {
  Base base;
  base.addComment("#");
  base.addComment("//");
  base.addComment("#");  // already listed
  base.addComment("");   // would erase every line
  EXPECT_EQ(base.getComments(), (std::vector<std::string>{"#", "//"}));
  // The second line holds both markers and is cut at the earlier one, leaving "d ". A cut takes
  // the line feed along, so only the line without a comment ends in one.
  TextStream stream("a b # c\nd // e # f\nplain\n");
  std::string line = "start ";
  ASSERT_TRUE(base.readCleanLine(stream.get(), &line));
  EXPECT_EQ(line, "start a b ");
  ASSERT_TRUE(base.readCleanLine(stream.get(), &line));
  EXPECT_EQ(line, "start a b d ");
  ASSERT_TRUE(base.readCleanLine(stream.get(), &line));
  EXPECT_EQ(line, "start a b d plain\n");
  EXPECT_FALSE(base.readCleanLine(stream.get(), &line));
  EXPECT_EQ(line, "start a b d plain\n");
}

TEST(FileParserBaseLines, NextTokenSkipsEmptyAndSeparatorOnlyLines) {
  Base base;
  TextStream stream("\n  ;  \nabc;def\n");
  std::string line;
  std::string word;
  ASSERT_TRUE(base.nextTokenLine(stream.get(), ";", &line, &word));
  // The extra separator has become a blank in the rest. That rest stays in line, so the same
  // string must be passed again for def to come out before more is read.
  EXPECT_EQ(word, "abc");
  EXPECT_EQ(line, " def\n");
  ASSERT_TRUE(base.nextTokenLine(stream.get(), ";", &line, &word));
  EXPECT_EQ(word, "def");
  EXPECT_FALSE(base.nextTokenLine(stream.get(), ";", &line, &word));
}

TEST(FileParserBaseLines, NextTokenTakesTheLastLineWithoutLineFeed) {
  Base base;
  base.addComment("#");
  // The comment line is cut to nothing and skipped, and the 3 is delivered though the stream ends
  // right behind it.
  TextStream stream("# only a comment\n1 2\n3");
  std::string line;
  std::string word;
  std::vector<std::string> words;
  while (base.nextTokenLine(stream.get(), "", &line, &word)) words.push_back(word);
  EXPECT_EQ(words, (std::vector<std::string>{"1", "2", "3"}));
}

// Tokens and text -------------------------------------------------------------

TEST(FileParserBaseText, PopWordSplitsAtStandardAndExtraSeparators) {
  struct Case {
    std::string line;
    std::string extra;
    std::vector<std::string> words;
  };
  // Standard separators are dropped, so "a,,b" gives two words and no empty one. An extra
  // separator comes out as a word of its own: "{{a}" gives four.
  const std::vector<Case> cases = {
      {"  abc,def", "", {"abc", "def"}},
      {"abc{def", "{", {"abc", "{", "def"}},
      {"a,,b", "", {"a", "b"}},
      {"\t x\r\ny ", "", {"x", "y"}},
      {"{{a}", "{}", {"{", "{", "a", "}"}},
      {" \t ", "", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    std::vector<std::string> words;
    // An empty word means that nothing is left, which is what ends both loops.
    for (std::string w = Base::popWord(&line, c.extra); !w.empty();
         w = Base::popWord(&line, c.extra)) {
      words.push_back(w);
    }
    EXPECT_EQ(words, c.words);
    // Taken by position, the same words come and the line stays.
    std::vector<std::string> byPosition;
    std::size_t at = 0;
    for (std::string w = Base::popWord(c.line, &at, c.extra); !w.empty();
         w = Base::popWord(c.line, &at, c.extra)) {
      byPosition.push_back(w);
    }
    EXPECT_EQ(byPosition, c.words);
    EXPECT_LE(at, c.line.size());
  }
}

TEST(FileParserBaseText, PopWordLeavesTheEndingSeparatorInTheLine) {
  std::string line = "  abc,def";
  EXPECT_EQ(Base::popWord(&line, ""), "abc");
  EXPECT_EQ(line, ",def");
  // With no word to take, the separators stay in the line as well.
  line = " \t ";
  EXPECT_EQ(Base::popWord(&line, ""), "");
  EXPECT_EQ(line, " \t ");
  EXPECT_EQ(Base::popWord(nullptr, ""), "");
}

TEST(FileParserBaseText, FindWordFindsWholeWordsOnly) {
  const std::size_t npos = std::string::npos;
  struct Case {
    std::string text;
    std::string word;
    std::size_t start;
    std::size_t found;
  };
  // A match counts only between separators or text ends, and brackets and braces separate too. In
  // "xShape Shape" the match at 1 follows an x, so the answer is 7. A start beyond the text or an
  // empty word finds nothing.
  const std::vector<Case> cases = {
      {"xShape Shape", "Shape", 0, 7}, {"Shapes", "Shape", 0, npos},
      {"Shapes xShape", "Shape", 0, npos}, {"Shape", "Shape", 0, 0},
      {"[Shape]", "Shape", 0, 1},      {"a{Shape,b", "Shape", 0, 2},
      {"Shape Shape", "Shape", 1, 6},  {"Shape", "Shape", 99, npos},
      {"ab", "", 0, npos},             {"", "Shape", 0, npos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base::findWord(c.text, c.word, c.start), c.found);
  }
}

TEST(FileParserBaseText, TrimAndToLower) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  // Blanks, tabs, carriage returns and line feeds are cut at both ends only; a vertical tab stays.
  const std::vector<Case> cases = {
      {"\t abc \r\n", "abc"}, {" \n", ""}, {"", ""}, {"a b", "a b"}, {"\v x\v", "\v x\v"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    Base::trim(&text);
    EXPECT_EQ(text, c.trimmed);
  }
  // The signs @, [ and ` are direct neighbours of the letter ranges in ASCII and must not change,
  // nor must the byte above 127.
  std::string mixed = "AbZ@[`z\xC4";
  Base::toLower(&mixed);
  EXPECT_EQ(mixed, "abz@[`z\xC4");
  Base::trim(nullptr);
  Base::toLower(nullptr);
}

TEST(FileParserBaseText, ListTestsAcceptSignsAndExponents) {
  struct Case {
    std::string text;
    bool intList;
    bool numberList;
  };
  // An empty text passes both tests. A comma fails both, and a point or exponent rules out the
  // integer list only.
  const std::vector<Case> cases = {
      {"", true, true},
      {"1 -2\t3", true, true},
      {"+4 5", true, true},
      {"1.5e-3 -2", false, true},
      {"1.0e+01", false, true},
      {"1,2", false, false},
      {"1E5", false, true},
      {"x", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base::isIntList(c.text), c.intList);
    EXPECT_EQ(Base::isNumberList(c.text), c.numberList);
  }
}

TEST(FileParserBaseText, CountAndReplaceChars) {
  // Three commas and one semicolon make 4.
  EXPECT_EQ(Base::countChars("a,b;c,,", ",;"), 4);
  EXPECT_EQ(Base::countChars("abc", ""), 0);
  // Each character is replaced on its own, so two semicolons in a row become two blanks.
  std::string text = "a;b;;c";
  Base::replaceChars(&text, ";", " ");
  EXPECT_EQ(text, "a b  c");
  text = "x,y";
  Base::replaceChars(&text, ",", ",,");  // a replacement holding the set still ends
  EXPECT_EQ(text, "x,,y");
  text = "a{b}";
  Base::replaceChars(&text, "{}", "");
  EXPECT_EQ(text, "ab");
  Base::replaceChars(nullptr, ",", " ");
}

}  // namespace
