#pragma once
// A text style: face name, pixel height, text format flags, colour, bold and
// italic, and the font made from them. Every change makes a new font.
#include "gui/core/RyString.h"
#include "platform/font.h"

class RyStringStyle {
 public:
  RyStringStyle();  // the library's default style, its font made once
  virtual ~RyStringStyle();

  // Makes the font anew from the fields; nothing while fontEnabled is off.
  void createFont();

  RyString getFaceName() const;
  void setFaceName(RyString name);
  void setHeight(int height);
  void setFormat(unsigned int format);
  void setColor(unsigned char r, unsigned char g, unsigned char b);
  void setBold(bool bold);
  void setItalic(bool italic);
  // Copies every field but fontEnabled, making the font after each.
  void copyFrom(const RyStringStyle* source);

  // Read directly by the library; set through the setters.
  bool fontEnabled = false;
  plat::FontHandle font;     // empty while font creation is off
  RyString faceName;         // CP932
  int height = 0;              // pixels: > 0 cell height, < 0 em height
  unsigned int format = 0;     // 0: left and top aligned (the only layout drawn)
  unsigned char r = 0, g = 0, b = 0;
  bool bold = false;    // weight 900, else 500
  bool italic = false;

 private:
  RyStringStyle(const RyStringStyle&) = delete;
  RyStringStyle& operator=(const RyStringStyle&) = delete;
};
