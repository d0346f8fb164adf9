/*
 * Keeps a font in step with the fields that describe it: each setter stores its value and calls
 * createFont, which replaces the font. The constructor writes the fields directly instead, so that
 * a new style makes one font rather than one per field.
 */
#include "gui/core/RyStringStyle.h"

#include "gui/core/RyTheme.h"
#include "platform/font.h"

namespace {

// "メイリオ" and "ＭＳ Ｐゴシック" in CP932.
const char faceMeiryo[] = "\x83\x81\x83\x43\x83\x8A\x83\x49";
const char faceMsPGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

}  // namespace

RyStringStyle::RyStringStyle() {
  if (getWindowsVersion() >= 7) {
    faceName = faceMeiryo;
    height = 16;
  } else {
    faceName = faceMsPGothic;
    height = 12;
  }
  format = 0;
  bold = false;
  italic = false;
  // The colour arrives as 0xAARRGGBB and each cast keeps the low byte of the shifted value. The
  // built-in "text" entry, 0xFF050A05, gives r 5, g 10, b 5.
  uint32_t text = getThemeColor("text");
  r = static_cast<unsigned char>(text >> 16);
  g = static_cast<unsigned char>(text >> 8);
  b = static_cast<unsigned char>(text);
  // Must be on before the call below, since createFont returns at once while it is off.
  fontEnabled = true;
  createFont();
}

RyStringStyle::~RyStringStyle() {
  font.reset();
  fontEnabled = false;
}

void RyStringStyle::createFont() {
  if (!fontEnabled) return;
  font.reset();  // the old font goes before the new one is made
  font = plat::createFont(plat::FontRequest{faceName.toStdString(), height, bold ? 900 : 500, italic});
}

RyString RyStringStyle::getFaceName() const { return faceName; }

void RyStringStyle::setFaceName(RyString name) {
  faceName = name;
  createFont();
}

void RyStringStyle::setHeight(int h) {
  height = h;
  createFont();
}

void RyStringStyle::setFormat(unsigned int f) {
  format = f;
  createFont();
}

void RyStringStyle::setColor(unsigned char red, unsigned char green, unsigned char blue) {
  r = red;
  g = green;
  b = blue;
  createFont();
}

void RyStringStyle::setBold(bool on) {
  bold = on;
  createFont();
}

void RyStringStyle::setItalic(bool on) {
  italic = on;
  createFont();
}

// Goes through six setters, so the font is remade six times while fontEnabled is on. A null source
// leaves the style as it was.
void RyStringStyle::copyFrom(const RyStringStyle* source) {
  if (!source) return;
  setHeight(source->height);
  setFaceName(source->faceName);
  setFormat(source->format);
  setColor(source->r, source->g, source->b);
  setBold(source->bold);
  setItalic(source->italic);
}
