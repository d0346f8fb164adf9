// Fuzzes the reader base's line, token and number routines with arbitrary
// bytes, checking what must hold for any input: the lines read back make up
// the input, tokens hold no separator, and numbers come out finite.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/formats/zm_FileParserBase.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// A separator from extra may stand as a word by itself but not inside a longer one: with "{}[]",
// "{" passes and "a{" counts as a fault. An empty extra leaves only the blank and comma test.
bool hasSeparator(const std::string& word, const std::string& extra) {
  return word.find_first_of(" \t\n\r,") != std::string::npos ||
         (word.size() > 1 && word.find_first_of(extra) != std::string::npos);
}

void checkLines(const std::string& bytes) {
  std::string copy = bytes;
  // fmemopen takes a non-const buffer, hence the copy; the caller has already turned away empty
  // input, so the size is never zero.
  std::FILE* stream = fmemopen(&copy[0], copy.size(), "r");
  if (!stream) return;
  zm_FileParserBase base;
  std::string joined;
  std::string line;
  while (base.readLine(stream, &line)) {
    require(!line.empty());
    // A newline may only end a line; the last line of the input can lack one.
    require(line.find('\n') == std::string::npos || line.find('\n') == line.size() - 1);
    joined += line;
  }
  require(!base.hasReadError());
  // Byte for byte, so carriage returns, zero bytes and a missing final newline must all survive
  // the reading.
  require(joined == bytes);
  std::fclose(stream);
}

void checkTokens(const std::string& bytes) {
  std::string copy = bytes;
  std::FILE* stream = fmemopen(&copy[0], copy.size(), "r");
  if (!stream) return;
  zm_FileParserBase base;
  base.addComment("#");
  base.addComment("//");
  std::string line;
  std::string word;
  while (base.nextTokenLine(stream, "{};", &line, &word)) {
    require(!word.empty());
    require(!hasSeparator(word, ""));
    // Stricter than checkText: here the braces and the semicolon may not appear even as words of
    // their own.
    require(word.find_first_of("#{};") == std::string::npos);
  }
  std::fclose(stream);
}

void checkText(const std::string& bytes) {
  std::string line = bytes;
  // An empty word is the only way out, so each popWord call has to use up part of the line.
  for (std::string w = zm_FileParserBase::popWord(&line, "{}[]");
       !w.empty(); w = zm_FileParserBase::popWord(&line, "{}[]")) {
    require(!hasSeparator(w, "{}[]"));
  }
  const std::size_t at = zm_FileParserBase::findWord(bytes, "Shape", 0);
  require(at == std::string::npos || bytes.compare(at, 5, "Shape") == 0);
  std::string text = bytes;
  zm_FileParserBase::trim(&text);
  require(text.size() <= bytes.size());
  zm_FileParserBase::toLower(&text);
  zm_FileParserBase::replaceChars(&text, ",;", " ");
  require(zm_FileParserBase::countChars(text, ",;") == 0);
  // The answers are dropped: these two calls only have to return on arbitrary bytes.
  zm_FileParserBase::isIntList(bytes);
  zm_FileParserBase::isNumberList(bytes);
}

void checkNumbers(const std::string& bytes) {
  int i = 0;
  float f = 0.0f;
  double d = 0.0;
  zm_FileParserBase::parseInt(bytes, &i);
  if (zm_FileParserBase::parseFloat(bytes, &f) == ZM_NUMBER_OK) require(std::isfinite(f));
  if (zm_FileParserBase::parseDouble(bytes, &d) == ZM_NUMBER_OK) require(std::isfinite(d));
  // These forms give no status, so even text such as "1e999" has to come out finite.
  require(std::isfinite(zm_FileParserBase::toDouble(bytes)));
  require(std::isfinite(zm_FileParserBase::toFloat(bytes)));
  zm_FileParserBase::toInt(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Built with an explicit length, so zero bytes inside the input are kept.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  checkLines(bytes);
  checkTokens(bytes);
  checkText(bytes);
  checkNumbers(bytes);
  return 0;
}
