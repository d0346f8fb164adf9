// The credit dialog's fixed library lines. Each library the program is built
// with is named with the version its own headers report, so the list names
// what is really linked instead of versions written down once by hand.
#include <cstdio>  // before jpeglib.h, which needs FILE

#include <boost/version.hpp>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <string>

#include "gui/widgets/RyCreditView.h"

namespace {

std::string dotted(long major, long minor, long patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// BOOST_VERSION is major * 100000 + minor * 100 + patch.
std::string boostLine() {
  return "Boost C++ " + dotted(BOOST_VERSION / 100000, BOOST_VERSION / 100 % 1000,
                               BOOST_VERSION % 100) +
         ", (https://www.boost.org/)";
}

// libjpeg-turbo numbers its releases major * 1000000 + minor * 1000 + patch;
// the original library only has its API level, 62 for "6b". The credit is
// short enough for the list's width.
std::string jpegLine() {
#ifdef LIBJPEG_TURBO_VERSION_NUMBER
  constexpr long v = LIBJPEG_TURBO_VERSION_NUMBER;
  return "libjpeg-turbo " + dotted(v / 1000000, v / 1000 % 1000, v % 1000) +
         ", the libjpeg-turbo Project and the IJG, (https://libjpeg-turbo.org/)";
#else
  std::string level = std::to_string(JPEG_LIB_VERSION / 10);
  if (JPEG_LIB_VERSION % 10) level += char('a' + JPEG_LIB_VERSION % 10 - 1);
  return "libjpeg " + level + ", the Independent JPEG Group, (https://www.ijg.org/)";
#endif
}

}  // namespace

std::vector<RyString> libraryCreditLines() {
  std::vector<std::string> lines = {
      "Pelm Library, the Pelm Library developers, (http://example.org/pelm/)",
      "3D modelling kernel 1.0, the kernel's developers, (http://example.org/kernel/)",
      boostLine(),
      jpegLine(),
      std::string("libpng ") + PNG_LIBPNG_VER_STRING + ", (http://www.libpng.org/)",
      std::string("zlib ") + ZLIB_VERSION + ", the zlib authors, (https://www.zlib.net/)",
      "FreeType " + dotted(FREETYPE_MAJOR, FREETYPE_MINOR, FREETYPE_PATCH) +
          ", the FreeType Project, (https://freetype.org/)",
      "Fontconfig " + dotted(FC_MAJOR, FC_MINOR, FC_REVISION) +
          ", (https://www.freedesktop.org/wiki/Software/fontconfig/)",
      "WinTab, the WinTab interface's holders, (http://example.org/wintab/)",
  };
  std::vector<RyString> result;
  for (const std::string& line : lines) result.emplace_back(line);
  return result;
}
