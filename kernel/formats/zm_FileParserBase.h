#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

class zm_ParserData;

// How a checked number conversion ended.
enum zm_NumberStatus {
  ZM_NUMBER_OK = 0,            // the text starts with a number that fits the type
  ZM_NUMBER_NONE = 1,          // the text does not start with a number
  ZM_NUMBER_OUT_OF_RANGE = 2,  // a number too large for the type
};

// The common base of the kernel's file readers and writers: the shape a
// reader fills, the comment markers of its format, and the line, token,
// number and raw binary routines the formats are built on.
//
// Every file a reader meets is untrusted, so the routines read whole lines
// (up to maxLineLength bytes), parse numbers without consulting the process
// locale and never read outside their arguments. A reader object serves one
// read: the shape creates it, sets itself as the target, calls the reader's
// readFile once and deletes it.
class zm_FileParserBase {
 public:
  // The longest line readLine accepts. A longer line ends the read with
  // hasReadError() set rather than arriving in pieces that could split a
  // token without notice.
  static constexpr std::size_t maxLineLength = std::size_t{1} << 24;

  zm_FileParserBase() = default;
  ~zm_FileParserBase() = default;

  void setTarget(zm_ParserData* shape) { target = shape; }
  zm_ParserData* getTarget() const { return target; }

  // Text from which readCleanLine cuts a line off. An empty marker or one
  // already listed is ignored.
  void addComment(const std::string& marker);
  const std::vector<std::string>& getComments() const { return comments; }

  // Lines ---------------------------------------------------------------

  // Replaces *line with the next line of the stream, its line feed (if any)
  // kept at the end. A last line without a line feed is delivered too. False,
  // *line untouched, at the end of the stream, for a null argument, and -
  // with hasReadError() set - when the stream fails or a line is longer than
  // maxLineLength; after such an error every later call returns false.
  bool readLine(std::FILE* stream, std::string* line);
  // True once readLine met a stream error or refused an overlong line, so a
  // reader can tell a broken file from a file that simply ended.
  bool hasReadError() const { return readError; }
  // While set, every line readLine delivers adds its number of "{" less its
  // number of "}" to *tally: a format whose blocks must all close tells a
  // file cut short by a tally left above 0, whoever read the lines. Null
  // stops the counting.
  void setBraceTally(long long* tally) { braceTally = tally; }
  // Appends the next line, cut at the first occurrence of each comment
  // marker, to *line.
  bool readCleanLine(std::FILE* stream, std::string* line);
  // Pops the next token into *word, reading further lines (with every
  // character of separators turned into a blank) while *line holds none.
  // False when the stream ends first; a token never spans two lines.
  bool nextTokenLine(std::FILE* stream, const std::string& separators, std::string* line,
                     std::string* word);

  // A line taken token by token from its front: taking a token moves the
  // position instead of erasing the text, so that taking every token of a
  // long line (a list of thousands of values on one line) costs what reading
  // it once costs.
  struct TokenLine {
    std::string text;
    std::size_t at = 0;  // where the tokens not yet taken begin
  };
  // nextTokenLine on a TokenLine: the same tokens, in linear time. Once the
  // line holds no further token, the next line replaces it.
  bool nextTokenLine(std::FILE* stream, const std::string& separators, TokenLine* line,
                     std::string* word);
  // The next token (nextTokenLine, trimmed) as a number: false when the
  // stream ends first, when the token is not wholly a number
  // (parseNumberWord) and when it spells a number too large for a double,
  // which read as 0 would move a vertex without a word.
  bool nextNumber(std::FILE* stream, const std::string& separators, TokenLine* line,
                  double* value);
  // Replaces the line with the next clean line (readCleanLine) with every
  // character of separators turned into a blank; false at the end.
  bool refillTokenLine(std::FILE* stream, const std::string& separators, TokenLine* line);

  // Tokens and text ------------------------------------------------------

  // Removes the first token from *line and returns it. Blank, tab, line
  // feed, carriage return and comma separate tokens; each character of
  // extraSeparators also ends a token and is a one-character token itself.
  // An empty result (line unchanged) means the line holds no token.
  static std::string popWord(std::string* line, const std::string& extraSeparators);
  // The same without changing the line: takes the first token at or after
  // *position and moves *position past it, so that taking every token of a
  // line costs time linear in its length.
  static std::string popWord(const std::string& line, std::size_t* position,
                             const std::string& extraSeparators);
  // popWord on a TokenLine, moving its position.
  static std::string popToken(TokenLine* line, const std::string& extraSeparators) {
    return line ? popWord(line->text, &line->at, extraSeparators) : std::string();
  }
  // The first position from start on where word stands as a whole word
  // (bounded by the text's ends or by blank, tab, line feed, carriage
  // return, braces, brackets or comma), or npos. An empty word is never found.
  static std::size_t findWord(const std::string& text, const std::string& word, std::size_t start);
  // Strips blanks, tabs, line feeds and carriage returns at both ends.
  static void trim(std::string* text);
  // ASCII upper case to lower case; every other byte stays.
  static void toLower(std::string* text);
  // Whether every character could belong to a list of integers (digits,
  // signs, blanks, tabs) or of numbers (also point and exponent letters).
  // The order of the characters is not checked; an empty text passes.
  static bool isIntList(const std::string& text);
  static bool isNumberList(const std::string& text);
  // How many characters of text occur in set.
  static int countChars(const std::string& text, const std::string& set);
  // Replaces every character of *text that occurs in set by replacement.
  static void replaceChars(std::string* text, const std::string& set,
                           const std::string& replacement);

  // Numbers ----------------------------------------------------------------
  // A number is read from the start of the text after leading white space:
  // an optional sign, decimal digits with an optional point (a point, never
  // the locale's separator), and for the floating types an optional exponent
  // with an optional sign. Reading stops at the first character that cannot
  // continue the number ("1/2/3" reads 1). Values too small for the type
  // read as zero; values too large are out of range.

  static zm_NumberStatus parseInt(const std::string& text, int* value);
  static zm_NumberStatus parseFloat(const std::string& text, float* value);
  static zm_NumberStatus parseDouble(const std::string& text, double* value);
  // The same for the number that starts right at first (no white space is
  // skipped) and ends at or before last.
  static zm_NumberStatus parseDouble(const char* first, const char* last, double* value);
  // A word of a file that stands for a number must be that number and
  // nothing else: [first, last) must be wholly a number as above ("7abc",
  // "1.5.3", "+-1", "0x1p128", "1e" and "abc" are not). ZM_NUMBER_NONE, with
  // *value untouched, for any other word, the empty one included.
  static zm_NumberStatus parseNumberWord(const char* first, const char* last, double* value);
  static zm_NumberStatus parseNumberWord(const std::string& word, double* value) {
    return parseNumberWord(word.data(), word.data() + word.size(), value);
  }
  // The value, or 0 when the text holds no number or one out of range.
  static int toInt(const std::string& text);
  static float toFloat(const std::string& text);
  static double toDouble(const std::string& text);

  // Raw binary ------------------------------------------------------------
  // Values move in the machine's byte order; the swaps turn a value's bytes
  // end for end in place and return the pointer (null is passed through).

  static int32_t* swapInt(int32_t* value);
  static float* swapFloat(float* value);
  static double* swapDouble(double* value);
  // True only when exactly count elements were moved; false for a null
  // argument or a negative count.
  static bool readInts(int32_t* values, int count, std::FILE* stream);
  static bool readFloats(float* values, int count, std::FILE* stream);
  static bool readDoubles(double* values, int count, std::FILE* stream);
  static bool writeInts(const int32_t* values, int count, std::FILE* stream);
  static bool writeFloats(const float* values, int count, std::FILE* stream);
  static bool writeDoubles(const double* values, int count, std::FILE* stream);

 private:
  // parseDouble that also tells where the number ended (for a number out of
  // range too).
  static zm_NumberStatus scanDouble(const char* first, const char* last, double* value,
                                    const char** end);

  std::vector<std::string> comments;
  zm_ParserData* target = nullptr;  // not owned
  bool readError = false;
  long long* braceTally = nullptr;  // not owned
  std::string lineBuffer;  // readLine's bytes before they reach the caller
};

// Counts, while it lives, the braces of every line the given readers deliver
// (null ones are passed over): a format whose blocks must all close tells a
// file cut short by a "{" that no "}" matched. The readers stop counting when
// it goes, on every path out of a read.
class zm_BraceCount {
 public:
  explicit zm_BraceCount(std::initializer_list<zm_FileParserBase*> readers) : readers_(readers) {
    for (zm_FileParserBase* reader : readers_) {
      if (reader) reader->setBraceTally(&tally_);
    }
  }
  ~zm_BraceCount() {
    for (zm_FileParserBase* reader : readers_) {
      if (reader) reader->setBraceTally(nullptr);
    }
  }
  zm_BraceCount(const zm_BraceCount&) = delete;
  zm_BraceCount& operator=(const zm_BraceCount&) = delete;

  // Whether every "{" met was matched by a "}". A "}" more does not count
  // here: a format that minds one refuses it as it reads.
  bool allClosed() const { return tally_ <= 0; }

 private:
  std::vector<zm_FileParserBase*> readers_;
  long long tally_ = 0;
};
