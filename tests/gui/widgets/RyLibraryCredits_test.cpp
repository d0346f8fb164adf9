// The credit dialog's library lines name the libraries the program runs
// with: each version is checked against what the library itself reports at
// run time where it has a call for it, else against another of its macros.
#include <gtest/gtest.h>

#include <cstdio>  // before jpeglib.h

#include <boost/version.hpp>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <string>

#include "gui/core/RyStringStyle.h"
#include "gui/widgets/RyCreditView.h"

namespace {

#define CREDIT_TEST_TEXT(x) #x
#define CREDIT_TEST_EXPANDED_TEXT(x) CREDIT_TEST_TEXT(x)

std::string freetypeAtRunTime() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return "?";
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library, &major, &minor, &patch);
  FT_Done_FreeType(library);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// FcGetVersion gives major * 10000 + minor * 100 + revision.
std::string fontconfigAtRunTime() {
  int v = FcGetVersion();
  return std::to_string(v / 10000) + "." + std::to_string(v / 100 % 100) + "." +
         std::to_string(v % 100);
}

// "1_74" from BOOST_LIB_VERSION reads "1.74".
std::string boostMajorMinor() {
  std::string v = BOOST_LIB_VERSION;
  for (char& c : v)
    if (c == '_') c = '.';
  return v;
}

TEST(LibraryCredits, EachLibraryIsNamedWithTheVersionItReports) {
  std::vector<RyString> lines = libraryCreditLines();
  ASSERT_EQ(lines.size(), 9u);
  // How each line starts: the name, the version and what follows it.
  std::string want[] = {
      "Pelm Library, ",
      "3D modelling kernel 1.0, ",
      "Boost C++ " + boostMajorMinor() + ".",
      "libjpeg-turbo " CREDIT_TEST_EXPANDED_TEXT(LIBJPEG_TURBO_VERSION) ", the libjpeg-turbo "
      "Project and the IJG, (https://libjpeg-turbo.org/)",
      std::string("libpng ") + png_get_libpng_ver(nullptr) + ", (http://www.libpng.org/)",
      std::string("zlib ") + zlibVersion() + ", the zlib authors, ",
      "FreeType " + freetypeAtRunTime() + ", the FreeType Project, ",
      "Fontconfig " + fontconfigAtRunTime() + ", (",
      "WinTab, ",
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i].toStdString();
    EXPECT_EQ(line.rfind(want[i], 0), 0u) << line << "\ndoes not start with\n" << want[i];
    EXPECT_EQ(line.find(", ("), line.rfind(", (")) << "one web address: " << line;
    EXPECT_EQ(line.back(), ')') << line;
  }
  std::string boost = lines[2].toStdString();
  EXPECT_EQ(boost, "Boost C++ " + boostMajorMinor() + "." +
                       std::to_string(BOOST_VERSION % 100) + ", (https://www.boost.org/)");
}

// The dialog's list is 480 wide; its text starts at 2 and its scroll bar at
// 463, in the default style.
TEST(LibraryCredits, EveryLineFitsBesideTheListsScrollBar) {
  RyStringStyle style;
  for (const RyString& line : libraryCreditLines())
    EXPECT_LE(measureText(line.toStdString().c_str(), style.font.get()).first, 480 - 17 - 2)
        << line.toStdString();
}

}  // namespace
