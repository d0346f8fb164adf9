/*
 * Keeps text as raw bytes in a std::string while giving some operations C-string behaviour.
 * Equality between two RyStrings compares every byte, embedded NULs included, but substring and
 * the joining of two RyStrings stop at a NUL. A null pointer counts as empty text except in a
 * comparison, where it matches nothing. The free functions build the program's folder and version
 * text and measure text for layout.
 */
#include "gui/core/RyString.h"

#include <climits>
#include <cstring>
#include <sstream>

#include "platform/text.h"
#include "platform/time.h"

namespace {

// The bytes of a text up to its first NUL, as the C-string operations see it.
std::string upToNul(const std::string& s) { return std::string(s.c_str()); }

}  // namespace

RyString::RyString() = default;

RyString::RyString(const char* t) : text(t ? t : "") {}

RyString::RyString(const RyString& other) = default;

RyString::RyString(RyString&& other) noexcept = default;

RyString::RyString(std::string t) : text(std::move(t)) {}

RyString::~RyString() = default;

const char* RyString::c_str() const { return text.c_str(); }

std::string RyString::toStdString() const { return text; }

// Bounds are widened to long long so that t - f cannot overflow for extreme int arguments. On
// "abcdef", (2, 99) clamps the end to 6 and gives "cdef", while (4, 2) gives the empty text.
RyString RyString::substring(int from, int to) const {
  long long length = static_cast<long long>(text.size());
  long long f = from, t = to;
  if (t > length) t = length;
  if (f < 0) f = 0;
  if (f > length || t - f <= 0) return RyString();
  std::string rest(text.c_str() + f);  // up to the first NUL
  if (static_cast<long long>(rest.size()) > t - f) rest.resize(static_cast<size_t>(t - f));
  return RyString(std::move(rest));
}

// The parameter is already a separate copy, so moving out of it leaves the caller's text intact,
// even when a text is assigned to itself.
RyString RyString::operator=(RyString other) {
  text = std::move(other.text);
  return *this;
}

RyString RyString::operator=(const char* t) {
  if (t)
    text = t;
  else
    text.clear();
  return *this;
}

RyString RyString::operator+(RyString other) const {
  return RyString(upToNul(text) + upToNul(other.text));
}

// Appends after all stored bytes, so an embedded NUL stays, unlike in the join above.
RyString RyString::operator+(char c) const { return RyString(text + c); }

RyString RyString::operator+=(const char* t) {
  if (t) text += t;
  return *this;
}

bool RyString::operator==(RyString other) const { return text == other.text; }

bool RyString::operator==(const char* t) const { return t != nullptr && text == t; }

bool RyString::operator!=(RyString other) const { return !(*this == other); }

bool RyString::isNotEmpty() const { return !text.empty(); }

RyString getAppDirectory() {
  std::string folder = plat::executableFolder();
  if (folder.empty()) return RyString();
  if (folder.back() != '/') folder += '/';
  return RyString(folder);
}

RyString makeVersionText(RyString version) {
  std::ostringstream out;
  out << "version : " << version.c_str();
  return RyString(out.str());
}

int countNewlines(const char* text) {
  if (!text) return 0;
  int count = 0;
  for (const char* p = std::strchr(text, '\n'); p; p = std::strchr(p + 1, '\n')) ++count;
  return count;
}

std::pair<int, int> measureText(const char* text, const plat::Font* font) {
  if (!text) text = "";
  plat::TextExtent extent = plat::measureTabbedText(font, text, std::strlen(text));
  // A trailing newline opens another line: "a\n" counts as 2, so a line height of 16 gives 32. The
  // product is taken in long long and capped at INT_MAX.
  long long lines = countNewlines(text) + 1LL;
  long long height = lines * extent.height;
  return {extent.width, int(height > INT_MAX ? INT_MAX : height)};
}
