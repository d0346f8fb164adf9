#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/cp932.h"
#include "platform/glyphs.h"

namespace plat {

namespace {

constexpr int defaultCellHeight = 16;
constexpr int largestPixelHeight = 4096;

// A face file opened once and shared by every font made on it.
struct Face {
  FT_Face ft = nullptr;
  std::string family;
  const Font* sizedFor = nullptr;  // the font whose size is set on the face
};

// What a face name resolves to.
struct Match {
  std::string file;
  int index = 0;
  std::string family;
};

// Whether the face file itself is bold or slanted (fontconfig's answer
// already counts its own synthesis).
bool faceIsBold(FT_Face ft) {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  return (ft->style_flags & FT_STYLE_FLAG_BOLD) || (os2 && os2->usWeightClass >= 600);
}

bool faceIsItalic(FT_Face ft) { return (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

}  // namespace

class Font {
 public:
  Face* face = nullptr;
  FT_F26Dot6 em = 0;  // em height in 26.6 pixels
  FontMetrics metrics;
  bool emboldened = false;
  bool slanted = false;
  FT_Pos emboldenStrength = 0;  // 26.6 pixels
};

namespace {

// The one font service of the process: the FreeType library, the fontconfig
// answers and the open faces. Made on first use, never destroyed, so static
// objects can still free their fonts while the process exits.
class FontService {
 public:
  std::mutex mutex;

  FontService() {
    FcInit();
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }

  // Plainly owned: giving a font back takes the lock held here.
  std::unique_ptr<Font> create(const FontRequest& request);
  const Font* defaultFont();

 private:
  Match match(const std::string& family, int weight, bool italic);
  Match findMatch(const std::string& family, int fcWeight, bool italic, bool keepFamily);
  Face* openFace(const Match& m);
  void setMetrics(Font& font, int height);

  FT_Library library = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces;
  std::map<std::tuple<std::string, int, bool>, Match> matches;
  std::unique_ptr<Font> fallback;
};

FontService& service() {
  static FontService* instance = new FontService;  // never destroyed: see above
  return *instance;
}

// The Windows face names the library asks for, mapped to the IPA faces that
// stand in for them (UTF-8).
std::string familyFor(const std::string& faceName) {
  static const std::pair<const char*, const char*> aliases[] = {
      {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"メイリオ", "IPAPGothic"},
      {"ＭＳ ゴシック", "IPAGothic"},    {"MS PGothic", "IPAPGothic"},
      {"Meiryo", "IPAPGothic"},          {"MS Gothic", "IPAGothic"},
  };
  std::string utf8 = cp932ToUtf8(faceName);
  for (const auto& alias : aliases)
    if (utf8 == alias.first) return alias.second;
  return utf8;
}

// One line for the whole process: without a face every text stays blank,
// which would otherwise go unexplained (an empty or broken font
// configuration). The program goes on.
void reportNoFace(const std::string& family) {
  static std::atomic_flag said = ATOMIC_FLAG_INIT;
  if (said.test_and_set()) return;
  std::fprintf(stderr,
               "quintel: fontconfig finds no font with Japanese glyphs (asked for \"%s\"); "
               "texts stay blank\n",
               family.empty() ? "any" : family.c_str());
}

std::string patternString(FcPattern* p, const char* object) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, object, 0, &s) != FcResultMatch || !s) return std::string();
  return reinterpret_cast<const char*>(s);
}

bool coversJapanese(FcPattern* p) {
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(p, FC_LANG, 0, &langs) != FcResultMatch || !langs) return false;
  return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
}

}  // namespace

Match FontService::findMatch(const std::string& family, int fcWeight, bool italic,
                             bool keepFamily) {
  Match result;
  FcPattern* pattern = FcPatternCreate();
  if (keepFamily && !family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pattern, FC_WEIGHT, fcWeight);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult res = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &res);
  if (found && coversJapanese(found)) {
    result.file = patternString(found, FC_FILE);
    FcPatternGetInteger(found, FC_INDEX, 0, &result.index);
    result.family = patternString(found, FC_FAMILY);
  }
  if (found) FcPatternDestroy(found);
  FcPatternDestroy(pattern);
  return result;
}

Match FontService::match(const std::string& family, int weight, bool italic) {
  auto key = std::make_tuple(family, weight, italic);
  auto it = matches.find(key);
  if (it != matches.end()) return it->second;
  int fcWeight = FcWeightFromOpenType(std::clamp(weight, 1, 1000));
  // A face without Japanese glyphs would draw every caption as boxes: such a
  // name is answered with the best face that has them.
  Match m = findMatch(family, fcWeight, italic, true);
  if (m.file.empty()) m = findMatch(family, fcWeight, italic, false);
  if (m.file.empty()) m = findMatch("IPAPGothic", fcWeight, italic, true);
  if (m.file.empty()) reportNoFace(family);
  matches.emplace(key, m);
  return m;
}

Face* FontService::openFace(const Match& m) {
  if (!library || m.file.empty()) return nullptr;
  auto key = std::make_pair(m.file, m.index);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second.get();
  auto face = std::make_unique<Face>();
  if (FT_New_Face(library, m.file.c_str(), m.index, &face->ft) != 0) return nullptr;
  face->family = m.family;
  return faces.emplace(key, std::move(face)).first->second.get();
}

void FontService::setMetrics(Font& font, int height) {
  FT_Face ft = font.face->ft;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  // Windows sizes fonts by the OS/2 "win" ascent and descent.
  double ascentUnits = ft->ascender, descentUnits = -ft->descender;
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascentUnits = os2->usWinAscent;
    descentUnits = os2->usWinDescent;
  }
  double cellUnits = std::max(1.0, ascentUnits + descentUnits);
  double upem = std::max<double>(1.0, ft->units_per_EM);
  if (height == 0) height = defaultCellHeight;
  height = std::clamp(height, -largestPixelHeight, largestPixelHeight);
  double emPx;
  int cell;
  if (height > 0) {
    cell = height;
    emPx = height * upem / cellUnits;
  } else {
    emPx = -height;
    cell = std::max(1, int(std::lround(emPx * cellUnits / upem)));
  }
  font.em = std::max<FT_F26Dot6>(64, FT_F26Dot6(std::lround(emPx * 64)));
  font.metrics.ascent = std::clamp(int(std::lround(ascentUnits * emPx / upem)), 0, cell);
  font.metrics.descent = cell - font.metrics.ascent;
  font.metrics.lineHeight = cell;
  double ave = (os2 && os2->xAvgCharWidth > 0) ? os2->xAvgCharWidth * emPx / upem : emPx / 2;
  font.metrics.aveCharWidth = std::max(1, int(std::lround(ave)));
  font.emboldenStrength = std::max<FT_Pos>(32, font.em / 24);
}

std::unique_ptr<Font> FontService::create(const FontRequest& request) {
  auto font = std::make_unique<Font>();
  Match m = match(familyFor(request.faceName), request.weight, request.italic);
  font->face = openFace(m);
  if (font->face) {
    font->emboldened = request.weight >= 600 && !faceIsBold(font->face->ft);
    font->slanted = request.italic && !faceIsItalic(font->face->ft);
    setMetrics(*font, request.height);
    if (font->emboldened) font->metrics.aveCharWidth += int((font->emboldenStrength + 32) >> 6);
  } else {
    // No face at all: text measures with plausible sizes and draws nothing.
    int cell = std::clamp(request.height, -largestPixelHeight, largestPixelHeight);
    cell = cell > 0 ? cell : cell < 0 ? -cell : defaultCellHeight;
    font->metrics = FontMetrics{cell - cell / 5, cell / 5, cell, std::max(1, cell / 2)};
  }
  return font;
}

const Font* FontService::defaultFont() {
  if (!fallback) fallback = create(FontRequest{});
  return fallback.get();
}

FontHandle createFont(const FontRequest& request) {
  FontService& s = service();
  std::lock_guard<std::mutex> hold(s.mutex);
  return FontHandle(s.create(request).release());
}

// A face's note of the font sized on it goes with the font, under the lock.
void FontRelease::operator()(Font* font) const {
  FontService& s = service();
  std::lock_guard<std::mutex> hold(s.mutex);
  std::unique_ptr<Font> owned(font);
  if (owned->face && owned->face->sizedFor == font) owned->face->sizedFor = nullptr;
}

std::unique_lock<std::mutex> lockGlyphs() { return std::unique_lock<std::mutex>(service().mutex); }

const Font* resolveFont(const Font* font) { return font ? font : service().defaultFont(); }

const FontMetrics& metricsOf(const Font* font) { return resolveFont(font)->metrics; }

FontMetrics fontMetrics(const Font* font) {
  auto hold = lockGlyphs();
  return metricsOf(font);
}

std::string fontFamily(const Font* font) {
  auto hold = lockGlyphs();
  const Font* f = resolveFont(font);
  return f->face ? f->face->family : std::string();
}

bool fontIsSyntheticBold(const Font* font) {
  auto hold = lockGlyphs();
  return resolveFont(font)->emboldened;
}

bool fontIsSyntheticItalic(const Font* font) {
  auto hold = lockGlyphs();
  return resolveFont(font)->slanted;
}

namespace {

// Loads a character's outline at the font's size, with the synthetic bold and
// slant applied. False when the face cannot give it.
bool loadGlyph(const Font* font, char32_t c) {
  Face* face = font->face;
  if (!face) return false;
  FT_Face ft = face->ft;
  if (face->sizedFor != font) {
    FT_Size_RequestRec req{FT_SIZE_REQUEST_TYPE_NOMINAL, 0, font->em, 0, 0};
    if (FT_Request_Size(ft, &req) != 0) return false;
    face->sizedFor = font;
  }
  FT_UInt index = FT_Get_Char_Index(ft, FT_ULong(c));
  if (FT_Load_Glyph(ft, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
  FT_GlyphSlot slot = ft->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
  if (font->slanted) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (font->emboldened) {
    FT_Outline_EmboldenXY(&slot->outline, font->emboldenStrength, 0);
    FT_Outline_Translate(&slot->outline, font->emboldenStrength / 2, 0);
  }
  return true;
}

int loadedAdvance(const Font* font) {
  FT_Pos advance = font->face->ft->glyph->advance.x;
  if (font->emboldened) advance += font->emboldenStrength;
  return int((advance + 32) >> 6);
}

}  // namespace

int glyphAdvance(const Font* font, char32_t c) {
  font = resolveFont(font);
  if (!loadGlyph(font, c)) return 0;
  return loadedAdvance(font);
}

bool renderGlyph(const Font* font, char32_t c, GlyphBitmap& out) {
  out = GlyphBitmap{};
  font = resolveFont(font);
  if (!loadGlyph(font, c)) return false;
  out.advance = loadedAdvance(font);
  FT_GlyphSlot slot = font->face->ft->glyph;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = int(bm.width);
  out.rows = int(bm.rows);
  out.pitch = bm.pitch;
  out.coverage = bm.buffer;
  return true;
}

}  // namespace plat
