#pragma once
// Fonts for text measuring and drawing. A font is made from a face name (in
// CP932), a height and a style; the face behind it is looked up once and
// shared. The service starts on first use and is never torn down, so fonts
// can be made and freed before main and after it returns.
#include <memory>
#include <string>

namespace plat {

struct FontRequest {
  std::string faceName;  // CP932 bytes
  // Positive: the cell height (ascent + descent) in pixels; negative: the em
  // height; 0: a default height.
  int height = 0;
  int weight = 400;  // 100..900; 600 and above draw bold
  bool italic = false;
};

// Pixel metrics of a font.
struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int lineHeight = 0;    // ascent + descent
  int aveCharWidth = 0;  // tab stops lie at multiples of 8 of these
};

class Font;
struct FontRelease {
  void operator()(Font* font) const;
};
// Owns the font: letting it go (reset, or its end) frees it.
using FontHandle = std::unique_ptr<Font, FontRelease>;

// Never empty: a face that cannot be found falls back to one with Japanese
// glyphs. "ＭＳ Ｐゴシック" and "メイリオ" resolve to IPAPGothic, "ＭＳ ゴシック" to
// IPAGothic; every other name is asked for with the Japanese language.
FontHandle createFont(const FontRequest& request);

// A null font means the default font (a Japanese face, 16 pixels high).
FontMetrics fontMetrics(const Font* font);
// The family name of the face actually used (UTF-8).
std::string fontFamily(const Font* font);
// Whether the face is drawn with synthetic emboldening or slant.
bool fontIsSyntheticBold(const Font* font);
bool fontIsSyntheticItalic(const Font* font);

}  // namespace plat
