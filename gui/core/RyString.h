#pragma once
// The GUI library's text type: CP932 bytes, never decoded. Lengths, positions
// and comparisons are in bytes. Passed and returned by value.
#include <string>
#include <utility>

namespace plat {
class Font;
}

class RyString {
 public:
  RyString();
  RyString(const char* text);  // null (which callers must not pass) gives the empty text
  RyString(const RyString& other);
  RyString(RyString&& other) noexcept;
  RyString(std::string text);
  virtual ~RyString();

  const char* c_str() const;
  std::string toStdString() const;

  // Bytes [from, to), both clamped to the text; empty when nothing is left.
  RyString substring(int from, int to) const;

  // Assignments return a copy of the new value, not a reference.
  RyString operator=(RyString other);
  RyString operator=(const char* text);  // null empties the text

  RyString operator+(RyString other) const;
  RyString operator+(char c) const;
  RyString operator+=(const char* text);  // null appends nothing

  bool operator==(RyString other) const;
  bool operator==(const char* text) const;  // false for null
  bool operator!=(RyString other) const;

  bool isNotEmpty() const;

 private:
  std::string text;
};

// Folder of the running executable, ending in a '/'; empty when unknown.
RyString getAppDirectory();

// "version : " followed by the version text.
RyString makeVersionText(RyString version);

// Number of '\n' bytes in a NUL-terminated text (0 for null).
int countNewlines(const char* text);

// Pixel size (width, height) of a NUL-terminated text in a font (null: the
// default font). The width is that of the whole text as one line, tabs at
// multiples of 8 average character widths; the height is the line height
// times the number of lines.
std::pair<int, int> measureText(const char* text, const plat::Font* font);
