/*
 * Resolves colour names to packed 0xAARRGGBB values, asking the override map first and the
 * built-in table second. Changing the map affects later lookups, not colours already read.
 */
#include "gui/core/RyTheme.h"

#include "platform/system.h"

const char themeName[] = "WhitePelm";

namespace {

struct ThemeEntry {
  const char* key;
  unsigned char r, g, b;
};

constexpr ThemeEntry themeTable[] = {
    {"background", 247, 250, 255}, {"main0", 46, 130, 85},    {"main1", 181, 224, 193},
    {"main2", 255, 255, 236},      {"base0", 110, 117, 118},  {"base1", 215, 221, 225},
    {"base2", 248, 255, 255},      {"accent0", 170, 140, 100}, {"accent1", 255, 222, 115},
    {"accent2", 255, 255, 231},    {"text", 5, 10, 5},         {"title", 40, 80, 58},
};

}  // namespace

// Built on the first call, so static initialisers elsewhere can already use it.
std::map<std::string, uint32_t>& themeColorOverrides() {
  static std::map<std::string, uint32_t> overrides;
  return overrides;
}

uint32_t getThemeColor(std::string key) {
  const auto& overrides = themeColorOverrides();
  if (!overrides.empty()) {
    auto it = overrides.find(key);
    if (it != overrides.end()) return it->second;
  }
  for (const ThemeEntry& e : themeTable) {
    // "title" (40, 80, 58) packs to 0xFF28503A. Table colours are opaque, so none equals the 0
    // returned for an unknown key.
    if (key == e.key) return 0xFF000000u | uint32_t(e.r) << 16 | uint32_t(e.g) << 8 | uint32_t(e.b);
  }
  return 0;
}

int getWindowsVersion() { return plat::windowsVersionClass(); }
