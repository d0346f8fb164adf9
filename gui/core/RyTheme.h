#pragma once
// The colours of the library's one theme, and the Windows release class.
#include <cstdint>
#include <map>
#include <string>

// Colour of a theme key ("background", "main0" ... "title") as 0xAARRGGBB with
// alpha 255; any other key gives 0. Keys compare byte for byte.
uint32_t getThemeColor(std::string key);

// Colours that replace table entries, consulted first. Made on first use, so
// static constructors may call getThemeColor; the library adds no entries.
std::map<std::string, uint32_t>& themeColorOverrides();

// The theme's name.
extern const char themeName[];

// 1 Windows 95, 2 98/Me, 3 NT 4.0, 4 2000, 5 XP, 6 Server 2003, 7 Vista,
// 0 any other system (this one included).
int getWindowsVersion();
