#include "kernel/formats/zm_FileParserBase.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const char* const standardSeparators = " \t\n\r,";
const char* const wordDelimiters = " \t\n\r{}[],";
const char* const trimmedSpace = " \t\n\r";

bool isIn(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

bool isIn(char c, const std::string& set) { return set.find(c) != std::string::npos; }

}  // namespace

void zm_FileParserBase::addComment(const std::string& marker) {
  // An empty marker would be found at the start of every line and erase it.
  if (marker.empty()) return;
  if (std::find(comments.begin(), comments.end(), marker) != comments.end()) return;
  comments.push_back(marker);
}

namespace {

// Short enough that filling it costs little per line, long enough for the
// lines of most model files.
constexpr int chunkSize = 128;

// How many bytes fgets delivered into a chunk that was filled with line
// feeds before the call, counted without strlen so that a NUL byte inside
// the line neither cuts it short nor hides its line feed. The first line
// feed in the chunk is either the line's own, then followed by fgets' NUL, or
// the first untouched fill byte, then preceded by it; a full chunk holds none.
std::size_t deliveredLength(const char* chunk) {
  const void* feed = std::memchr(chunk, '\n', chunkSize);
  if (!feed) return chunkSize - 1;
  const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(feed) - chunk);
  if (at + 1 < chunkSize && chunk[at + 1] == '\0') return at + 1;
  return at - 1;
}

}  // namespace

bool zm_FileParserBase::readLine(std::FILE* stream, std::string* line) {
  if (!stream || !line || readError) return false;
  // The bytes gather in a buffer the reader keeps, which then trades places
  // with the caller's line: the two storages take turns, and neither
  // allocates once both have grown to the file's longest line.
  std::string& text = lineBuffer;
  text.clear();
  char chunk[chunkSize];
  for (;;) {
    std::memset(chunk, '\n', sizeof chunk);
    if (!std::fgets(chunk, chunkSize, stream)) break;
    const std::size_t length = deliveredLength(chunk);
    if (text.size() + length > maxLineLength) {
      readError = true;
      return false;
    }
    text.append(chunk, length);
    if (text.back() == '\n') break;
  }
  if (std::ferror(stream)) {
    readError = true;
    return false;
  }
  if (text.empty()) return false;
  if (braceTally) {
    for (char c : text) *braceTally += (c == '{') - (c == '}');
  }
  line->swap(text);
  return true;
}

bool zm_FileParserBase::readCleanLine(std::FILE* stream, std::string* line) {
  if (!line) return false;
  std::string fresh;
  if (!readLine(stream, &fresh)) return false;
  for (const std::string& marker : comments) {
    const std::size_t at = fresh.find(marker);
    if (at != std::string::npos) fresh.erase(at);
  }
  line->append(fresh);
  return true;
}

bool zm_FileParserBase::nextTokenLine(std::FILE* stream, const std::string& separators,
                                      std::string* line, std::string* word) {
  if (!line || !word) return false;
  *word = popWord(line, "");
  trim(word);
  while (word->empty()) {
    if (!readCleanLine(stream, line)) return false;
    replaceChars(line, separators, " ");
    *word = popWord(line, "");
  }
  return true;
}

// A line whose rest holds no token holds only separators, which add nothing
// in front of the next line: the next line replaces it.
bool zm_FileParserBase::nextTokenLine(std::FILE* stream, const std::string& separators,
                                      TokenLine* line, std::string* word) {
  if (!line || !word) return false;
  *word = popToken(line, "");
  trim(word);
  while (word->empty()) {
    if (!refillTokenLine(stream, separators, line)) return false;
    *word = popToken(line, "");
  }
  return true;
}

bool zm_FileParserBase::nextNumber(std::FILE* stream, const std::string& separators,
                                   TokenLine* line, double* value) {
  std::string word;
  if (!value || !nextTokenLine(stream, separators, line, &word)) return false;
  trim(&word);
  return parseNumberWord(word, value) == ZM_NUMBER_OK;
}

bool zm_FileParserBase::refillTokenLine(std::FILE* stream, const std::string& separators,
                                        TokenLine* line) {
  if (!line) return false;
  std::string fresh;
  if (!readCleanLine(stream, &fresh)) return false;
  replaceChars(&fresh, separators, " ");
  line->text.swap(fresh);
  line->at = 0;
  return true;
}

std::string zm_FileParserBase::popWord(std::string* line, const std::string& extraSeparators) {
  if (!line) return std::string();
  std::size_t position = 0;
  std::string word = popWord(*line, &position, extraSeparators);
  if (!word.empty()) line->erase(0, position);
  return word;
}

std::string zm_FileParserBase::popWord(const std::string& text, std::size_t* position,
                                       const std::string& extraSeparators) {
  if (!position) return std::string();
  std::size_t begin = *position;
  while (begin < text.size() && isIn(text[begin], standardSeparators)) ++begin;
  if (begin >= text.size()) return std::string();
  std::size_t end = begin + 1;
  if (!isIn(text[begin], extraSeparators)) {
    while (end < text.size() && !isIn(text[end], standardSeparators) &&
           !isIn(text[end], extraSeparators)) {
      ++end;
    }
  }
  *position = end;
  return text.substr(begin, end - begin);
}

std::size_t zm_FileParserBase::findWord(const std::string& text, const std::string& word,
                                        std::size_t start) {
  if (word.empty()) return std::string::npos;
  for (std::size_t at = text.find(word, start); at != std::string::npos;
       at = text.find(word, at + 1)) {
    const std::size_t after = at + word.size();
    const bool freeBefore = at == 0 || isIn(text[at - 1], wordDelimiters);
    const bool freeAfter = after == text.size() || isIn(text[after], wordDelimiters);
    if (freeBefore && freeAfter) return at;
  }
  return std::string::npos;
}

void zm_FileParserBase::trim(std::string* text) {
  if (!text || text->empty()) return;
  const std::size_t first = text->find_first_not_of(trimmedSpace);
  if (first == std::string::npos) {
    text->clear();
    return;
  }
  const std::size_t last = text->find_last_not_of(trimmedSpace);
  text->erase(last + 1);
  text->erase(0, first);
}

void zm_FileParserBase::toLower(std::string* text) {
  if (!text) return;
  for (char& c : *text) {
    // Branch-free, so that the compiler can lower whole blocks at once.
    const unsigned char offset = static_cast<unsigned char>(c - 'A') < 26 ? 'a' - 'A' : 0;
    c = static_cast<char>(c + offset);
  }
}

// Both lists take "+" as well as "-": "1.0e+01" and "+3" are numbers.
bool zm_FileParserBase::isIntList(const std::string& text) {
  return text.find_first_not_of("+-0123456789 \t") == std::string::npos;
}

bool zm_FileParserBase::isNumberList(const std::string& text) {
  return text.find_first_not_of("+-0123456789. Ee\t") == std::string::npos;
}

int zm_FileParserBase::countChars(const std::string& text, const std::string& set) {
  const auto count = std::count_if(text.begin(), text.end(), [&](char c) { return isIn(c, set); });
  return static_cast<int>(std::min<std::ptrdiff_t>(count, INT_MAX));
}

// One pass from left to right: a replacement that itself holds a character
// of the set is not replaced again, so the routine always ends.
void zm_FileParserBase::replaceChars(std::string* text, const std::string& set,
                                     const std::string& replacement) {
  if (!text || set.empty()) return;
  if (text->find_first_of(set) == std::string::npos) return;
  std::string result;
  result.reserve(text->size());
  for (char c : *text) {
    if (isIn(c, set)) {
      result += replacement;
    } else {
      result.push_back(c);
    }
  }
  text->swap(result);
}
