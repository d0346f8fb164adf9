/*
 * Checks reading and writing of BMP images. Most reading tests describe a file in a BmpLayout, let
 * makeBmp turn it into bytes, load those from memory and compare single pixels as red, green,
 * blue, alpha. Malformed input must be refused with the image left as it was. The file tests write
 * into a scratch folder and compare with the memory form or with ImageMagick as an independent
 * reader and writer, so they need its convert tool.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "zm_ImageOracle_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// BMP numbers are stored low byte first, whatever the byte order of the machine: 66 becomes 66, 0,
// 0, 0.
void putU32(Bytes& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void putU16(Bytes& bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}
uint32_t getU32(const Bytes& bytes, std::size_t at) {
  // The last byte is widened to unsigned before the shift, because a value of 128 or more moved up
  // by 24 bits does not fit a signed int.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

// A hand-built BMP: headers (the information header infoSize bytes long),
// palette, gap bytes, then the rows as given (bottom row first unless the
// height is negative).
struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;
  int bits = 24;
  Bytes rows;
  Bytes palette;
  uint32_t infoSize = 40;
  std::size_t gap = 0;
  uint32_t compression = 0;
};

// Example: 3 x 2 pixels at 8 bits with three palette entries put the pixel data at 14 + 40 + 12 =
// 66, and 8 row bytes make a file of 74. Header bytes not set here stay zero, among them the count
// of palette colours.
Bytes makeBmp(const BmpLayout& layout) {
  std::size_t offset = 14 + layout.infoSize + layout.palette.size() + layout.gap;
  Bytes bytes(14 + layout.infoSize, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  putU32(bytes, 2, static_cast<uint32_t>(offset + layout.rows.size()));
  putU32(bytes, 10, static_cast<uint32_t>(offset));
  putU32(bytes, 14, layout.infoSize);
  putU32(bytes, 18, static_cast<uint32_t>(layout.width));
  // The cast keeps the bit pattern, so a height of -3 is stored as a negative 32-bit number and
  // reads back as one.
  putU32(bytes, 22, static_cast<uint32_t>(layout.height));
  putU16(bytes, 26, 1);
  putU16(bytes, 28, static_cast<uint16_t>(layout.bits));
  putU32(bytes, 30, layout.compression);
  bytes.insert(bytes.end(), layout.palette.begin(), layout.palette.end());
  // The filler is not zero, so a reader that takes the gap for pixels gets visibly wrong values.
  bytes.insert(bytes.end(), layout.gap, 0xEE);
  bytes.insert(bytes.end(), layout.rows.begin(), layout.rows.end());
  return bytes;
}

// Palette entries are blue, green, red and an unread byte.
const Bytes twoColours = {0, 0, 0, 0, 255, 0, 0, 0};  // black, blue
// The fourth byte is 9 here and 0 in the other palette, yet pixels are expected to have alpha 255
// with both, so using it as alpha would show.
const Bytes threeColours = {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9};  // red, green, blue

std::vector<int> pixelOf(const zm_Image& image, int x, int y) {
  return {image.getR(x, y), image.getG(x, y), image.getB(x, y), image.getA(x, y)};
}

const std::vector<int> red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255},
                       black = {0, 0, 0, 255};

// Empty bytes are handed as a real pointer: a null pointer means "no data".
int load(zm_Image& image, const Bytes& bytes) {
  static const uint8_t nothing = 0;
  return image.loadBmpData(bytes.empty() ? &nothing : bytes.data(), bytes.size());
}

}  // namespace

TEST(zm_ImageBmp, TwentyFourBitRowsArePaddedToFourBytes) {
  BmpLayout layout;
  layout.width = 3;
  layout.height = 2;
  // Bottom row: red, green, blue; top row: white, black, grey; 3 pad bytes each.
  layout.rows = {0, 0, 255, 0, 255, 0, 255, 0, 0, 7, 7, 7,
               255, 255, 255, 0, 0, 0, 128, 128, 128, 7, 7, 7};
  zm_Image image;
  ASSERT_EQ(load(image, makeBmp(layout)), ZM_IMAGE_FILE_OK);
  EXPECT_EQ(*image.getImageSize(), zm_Dimension(3, 2));
  EXPECT_EQ(pixelOf(image, 0, 1), red);
  EXPECT_EQ(pixelOf(image, 2, 1), blue);
  EXPECT_EQ(pixelOf(image, 0, 0), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(pixelOf(image, 2, 0), (std::vector<int>{128, 128, 128, 255}));
}

TEST(zm_ImageBmp, PaletteDepthsIndexTheirPalette) {
  struct Case {
    const char* what;
    int bits, width;
    Bytes row;  // one row, padded
    std::vector<std::vector<int>> expected;
  };
  const Case cases[] = {
      // 33 pixels: 5 bytes, padded to 8; bit 7 first. Pixels 0, 9 and 32 set.
      {"1 bit", 1, 33, {0x80, 0x40, 0, 0, 0x80, 0, 0, 0}, {}},
      // 9 pixels: 5 bytes, padded to 8; high nibble first.
      {"4 bit", 4, 9, {0x01, 0x10, 0, 0, 0x10, 0, 0, 0}, {}},
      {"8 bit", 8, 5, {1, 0, 0, 0, 1, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    BmpLayout layout;
    layout.width = c.width;
    layout.height = 1;
    layout.bits = c.bits;
    layout.rows = c.row;
    layout.palette = twoColours;
    zm_Image image;
    ASSERT_EQ(load(image, makeBmp(layout)), ZM_IMAGE_FILE_OK) << c.what;
    std::vector<int> set;
    for (int x = 0; x < c.width; ++x) {
      // A pixel has to be one of the two palette colours; the other branch catches anything else.
      if (pixelOf(image, x, 0) == blue) {
        set.push_back(x);
      } else {
        EXPECT_EQ(pixelOf(image, x, 0), black) << c.what << " pixel " << x;
      }
    }
    // For 4 bits, the low nibble of the first byte is pixel 1, the high nibble of the second is
    // pixel 2 and that of the fifth is pixel 8. For 8 bits each byte is a pixel, so the bytes 5 to
    // 7 are padding and not read.
    std::vector<int> expected = c.bits == 1 ? std::vector<int>{0, 9, 32}
                                : c.bits == 4 ? std::vector<int>{1, 2, 8}
                                              : std::vector<int>{0, 4};
    EXPECT_EQ(set, expected) << c.what;
  }
}

TEST(zm_ImageBmp, ThirtyTwoBitAlphaIsStoredInverted) {
  BmpLayout layout;
  layout.width = 2;
  layout.height = 1;
  layout.bits = 32;
  // Pixels are blue, green, red and inverted alpha: 0 in the file becomes 255 in the image, and
  // 200 becomes 255 - 200 = 55.
  layout.rows = {10, 20, 30, 0, 1, 2, 3, 200};
  zm_Image image;
  ASSERT_EQ(load(image, makeBmp(layout)), ZM_IMAGE_FILE_OK);
  EXPECT_EQ(pixelOf(image, 0, 0), (std::vector<int>{30, 20, 10, 255}));
  EXPECT_EQ(pixelOf(image, 1, 0), (std::vector<int>{3, 2, 1, 55}));
  zm_ScratchFolder folder;
  std::string name = folder.path("alpha.bmp");
  // The true argument asks for alpha and gives 32 bits per pixel. Writing inverts alpha again, so
  // the row bytes must come out as they went in.
  ASSERT_EQ(image.saveBmpFile(name, true), ZM_IMAGE_FILE_OK);
  Bytes written = zm_ReadFileBytes(name);
  ASSERT_EQ(written.size(), 54u + 8u);
  EXPECT_EQ(Bytes(written.begin() + 54, written.end()), layout.rows);
  EXPECT_EQ(written[28], 32);
}

TEST(zm_ImageBmp, NegativeHeightReadsTopDown) {
  BmpLayout layout;
  layout.width = 1;
  layout.height = -3;
  layout.rows = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};  // red, green, blue from the top
  zm_Image image;
  ASSERT_EQ(load(image, makeBmp(layout)), ZM_IMAGE_FILE_OK);
  // The sign only states the row order; the image reports the plain height 3.
  EXPECT_EQ(*image.getImageSize(), zm_Dimension(1, 3));
  EXPECT_EQ(pixelOf(image, 0, 0), red);
  EXPECT_EQ(pixelOf(image, 0, 1), green);
  EXPECT_EQ(pixelOf(image, 0, 2), blue);
}

TEST(zm_ImageBmp, PixelDataStartsAtTheHeaderOffset) {
  struct Case {
    const char* what;
    uint32_t infoSize;
    std::size_t gap;
    int bits;
    Bytes palette, rows;
  };
  // Indices 2, 1, 0 into the palette and the 24-bit rows both spell blue, green, red, so one set
  // of checks serves all cases. The palette follows the information header and moves with its
  // size, while the pixels start at the offset in the file header: 14 + 108 + 12 + 10 = 144 in the
  // second case.
  const Case cases[] = {
      {"V5 header, 8 bits", 124, 0, 8, threeColours, {2, 1, 0, 0}},
      {"V4 header, 8 bits with a gap", 108, 10, 8, threeColours, {2, 1, 0, 0}},
      {"24 bits with a gap", 40, 6, 24, {}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}},
      {"V5 header, 24 bits", 124, 0, 24, {}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    BmpLayout layout;
    layout.width = 3;
    layout.height = 1;
    layout.bits = c.bits;
    layout.infoSize = c.infoSize;
    layout.gap = c.gap;
    layout.palette = c.palette;
    layout.rows = c.rows;
    zm_Image image;
    ASSERT_EQ(load(image, makeBmp(layout)), ZM_IMAGE_FILE_OK) << c.what;
    EXPECT_EQ(pixelOf(image, 0, 0), blue) << c.what;
    EXPECT_EQ(pixelOf(image, 1, 0), green) << c.what;
    EXPECT_EQ(pixelOf(image, 2, 0), red) << c.what;
  }
}

TEST(zm_ImageBmp, MalformedFilesAreRefused) {
  BmpLayout good;
  good.width = 3;
  good.height = 2;
  good.bits = 8;
  good.palette = threeColours;
  good.rows = {0, 1, 2, 0, 2, 1, 0, 0};
  // The unchanged layout must load, or the variants below could be refused for a reason they share
  // and prove nothing.
  ASSERT_EQ(zm_Image().loadBmpData(makeBmp(good).data(), makeBmp(good).size()), ZM_IMAGE_FILE_OK);

  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  // A change can edit the layout, from which the file is then built, or fill in the bytes itself.
  // The second way is for damage makeBmp would not produce, such as a wrong offset or signature.
  auto variant = [&](const char* what, auto change) {
    BmpLayout layout = good;
    Bytes bytes;
    change(layout, bytes);
    if (bytes.empty()) bytes = makeBmp(layout);
    cases.push_back({what, bytes});
  };
  variant("RLE compression", [](BmpLayout& s, Bytes&) { s.compression = 1; });
  variant("bit fields", [](BmpLayout& s, Bytes&) {
    s.compression = 3;
    s.bits = 32;
    s.palette = {};
    // 3 x 2 pixels of 4 bytes are 24, so the amount of data is right and cannot be the cause of
    // the refusal.
    s.rows.assign(24, 0);
  });
  variant("16 bits", [](BmpLayout& s, Bytes&) { s.bits = 16; });
  variant("a core header", [&](BmpLayout& s, Bytes& b) {
    b = makeBmp(s);
    // 12 is the size of the old core header, whose fields are laid out differently.
    putU32(b, 14, 12);
  });
  // Three entries allow the indices 0 to 2, so 3 is the first one outside.
  variant("an index past the palette", [](BmpLayout& s, Bytes&) { s.rows[1] = 3; });
  variant("an empty palette", [](BmpLayout& s, Bytes&) { s.palette = {}; });
  variant("offset inside the headers", [&](BmpLayout& s, Bytes& b) {
    b = makeBmp(s);
    // The two headers take 54 bytes, so pixel data cannot begin at 40.
    putU32(b, 10, 40);
  });
  variant("offset past the file", [&](BmpLayout& s, Bytes& b) {
    b = makeBmp(s);
    putU32(b, 10, static_cast<uint32_t>(b.size() + 1));
  });
  // Three rows of 4 bytes need 12, and the file holds 8.
  variant("a height that needs more rows", [](BmpLayout& s, Bytes&) { s.height = 3; });
  // This value has no positive counterpart in 32 bits, so turning it round by plain negation would
  // overflow.
  variant("the smallest height", [](BmpLayout& s, Bytes&) { s.height = INT32_MIN; });
  // Rounding this width up to a multiple of four passes the largest signed 32-bit value.
  variant("a width beyond any buffer", [](BmpLayout& s, Bytes&) { s.width = 0x7fffffff; });
  // The header promises 64000000 bytes of pixels for a file that holds 8.
  variant("a huge image in a small file", [](BmpLayout& s, Bytes&) {
    s.width = 8000;
    s.height = 8000;
  });
  variant("a width of 0", [](BmpLayout& s, Bytes&) { s.width = 0; });
  variant("a negative width", [](BmpLayout& s, Bytes&) { s.width = -3; });
  variant("a height of 0", [](BmpLayout& s, Bytes&) { s.height = 0; });
  variant("not BM", [&](BmpLayout& s, Bytes& b) {
    b = makeBmp(s);
    b[1] = 'A';
  });
  Bytes whole = makeBmp(good);
  // The cuts fall before and inside the signature, twice inside the headers, which end at 54,
  // inside the palette from 54 to 66, and before the very last byte. That byte is padding, so a
  // missing padding byte is refused too.
  for (std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(30), std::size_t(53),
                             std::size_t(60), whole.size() - 1}) {
    cases.push_back({"truncated", Bytes(whole.begin(), whole.begin() + length)});
  }
  for (const Case& c : cases) {
    // The image starts with a known pixel, to show that a refused load neither clears nor replaces
    // it.
    zm_Image image(4, 4);
    image.setRGBA(3, 3, 1, 2, 3, 4);
    EXPECT_EQ(load(image, c.bytes), ZM_IMAGE_FILE_FORMAT_ERROR) << c.what << " " << c.bytes.size();
    EXPECT_EQ(pixelOf(image, 3, 3), (std::vector<int>{1, 2, 3, 4})) << c.what;  // as it was
  }
}

// No data and no name are an empty image; a picture of no pixels is a
// malformed file (above).
TEST(zm_ImageBmp, EmptyInputsLeaveAnEmptyImage) {
  zm_Image image(2, 2);
  // A null pointer means no data whatever the size says, so the result is an empty image and not
  // an error.
  EXPECT_EQ(image.loadBmpData(nullptr, 100), ZM_IMAGE_FILE_OK);
  EXPECT_TRUE(image.isEmpty());
  image.newImage(2, 2);
  EXPECT_EQ(image.loadBmpFile(""), ZM_IMAGE_FILE_OK);
  EXPECT_TRUE(image.isEmpty());
  // A real pointer with size 0 is different: it counts as a file that is too short.
  EXPECT_FALSE(image.loadBmpDataOk("BM", 0));
}

TEST(zm_ImageBmp, FileFormMatchesTheMemoryForm) {
  zm_ScratchFolder folder;
  // For reading, a missing file and a folder are format errors; the open error appears with the
  // writer.
  EXPECT_EQ(zm_Image().loadBmpFile(folder.path("missing.bmp")), ZM_IMAGE_FILE_FORMAT_ERROR);
  EXPECT_FALSE(zm_Image::isBmpFile(folder.path("missing.bmp")));
  EXPECT_EQ(zm_Image().loadBmpFile(folder.path("")), ZM_IMAGE_FILE_FORMAT_ERROR);  // a folder
  BmpLayout layout;
  layout.width = 2;
  layout.height = -2;
  layout.bits = 4;
  layout.palette = threeColours;
  // Two 4-bit pixels share one byte and three bytes pad the row. From the top, 0x01 is red and
  // green, 0x20 is blue and red.
  layout.rows = {0x01, 0, 0, 0, 0x20, 0, 0, 0};
  Bytes bytes = makeBmp(layout);
  std::string name = folder.path("four.bmp");
  zm_WriteFileBytes(name, bytes);
  EXPECT_TRUE(zm_Image::isBmpFile(name));
  zm_Image fromFile, fromMemory;
  EXPECT_TRUE(fromFile.loadBmpFileOk(name));
  EXPECT_TRUE(fromMemory.loadBmpDataOk(bytes.data(), bytes.size()));
  EXPECT_EQ(zm_ImageRgba(fromFile), zm_ImageRgba(fromMemory));
  EXPECT_EQ(pixelOf(fromFile, 1, 0), green);
  EXPECT_EQ(pixelOf(fromFile, 0, 1), blue);
  // Drops one padding byte, which the file form must refuse just as the memory form does.
  Bytes cut(bytes.begin(), bytes.end() - 1);
  zm_WriteFileBytes(name, cut);
  EXPECT_EQ(fromFile.loadBmpFile(name), ZM_IMAGE_FILE_FORMAT_ERROR);
}

TEST(zm_ImageBmp, WriterMakesTwentyFourBitFilesThatImageMagickReads) {
  zm_ScratchFolder folder;
  zm_Image small = zm_PatternImage(3, 2);
  std::string name = folder.path("small.bmp");
  ASSERT_EQ(small.saveBmpFile(name, false), ZM_IMAGE_FILE_OK);
  Bytes written = zm_ReadFileBytes(name);
  // Two rows of 9 bytes padded to 12 follow 54 header bytes: 54 + 24 = 78.
  ASSERT_EQ(written.size(), 78u);
  EXPECT_EQ(getU32(written, 2), 78u);
  EXPECT_EQ(getU32(written, 10), 54u);
  EXPECT_EQ(getU32(written, 14), 40u);
  EXPECT_EQ(written[28], 24);
  // The first row starts at 54 and its pixels end at 62, so the three padding bytes are 63 to 65.
  EXPECT_EQ(Bytes(written.begin() + 63, written.begin() + 66), Bytes(3, 0));  // row padding

  zm_Image odd = zm_PatternImage(13, 7);
  ASSERT_TRUE(odd.saveBmpFileOk(name, false));
  Bytes expected = zm_ImageRgba(odd);
  // A 24-bit file holds no alpha, so readers fill in 255. Each fourth byte of the expected pixels
  // is set to that before comparing.
  for (std::size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
  EXPECT_EQ(zm_ConvertToRgba(name), expected);
  zm_Image back;
  ASSERT_EQ(back.loadBmpFile(name), ZM_IMAGE_FILE_OK);
  EXPECT_EQ(zm_ImageRgba(back), expected);
  ASSERT_EQ(odd.saveBmpFile(name, true), ZM_IMAGE_FILE_OK);
  ASSERT_EQ(back.loadBmpFile(name), ZM_IMAGE_FILE_OK);
  // With alpha written, the round trip must give back all four components.
  EXPECT_EQ(zm_ImageRgba(back), zm_ImageRgba(odd));
}

TEST(zm_ImageBmp, WriterRefusesWhatItCannotWrite) {
  zm_ScratchFolder folder;
  std::string name = folder.path("empty.bmp");
  EXPECT_EQ(zm_Image().saveBmpFile(name, false), ZM_IMAGE_FILE_FORMAT_ERROR);
  // The empty image is refused without leaving a BMP file behind.
  EXPECT_FALSE(zm_Image::isBmpFile(name));
  EXPECT_EQ(zm_Image(2, 2).saveBmpFile(folder.path("no/such/folder.bmp"), false), ZM_IMAGE_FILE_OPEN_ERROR);
  // On Linux this device opens normally but fails writes as if the disk were full, so the error
  // must come from checking the write and not just the open.
  EXPECT_EQ(zm_Image(2, 2).saveBmpFile("/dev/full", false), ZM_IMAGE_FILE_OPEN_ERROR);
}

TEST(zm_ImageBmp, ReadsImageMagickFilesOfEveryDepth) {
  zm_ScratchFolder folder;
  std::string base = folder.path("base.png");
  // The fixed seed gives the same picture on each run. A width of 19 needs row padding at each of
  // the depths below: 57 bytes become 60 at 24 bits, and 3 become 4 at 1 bit.
  ASSERT_TRUE(zm_RunConvert("-seed 5 -size 19x7 plasma: -depth 8 '" + base + "'"));
  struct Case {
    const char* name;
    const char* options;
    int bits;
  };
  const Case cases[] = {
      {"rgb24.bmp", "-type TrueColor", 24},
      {"pal1.bmp", "-colors 2 -type Palette", 1},
      {"pal4.bmp", "-colors 16 -type Palette", 4},
      {"pal8.bmp", "-colors 100 -type Palette", 8},
  };
  for (const Case& c : cases) {
    std::string file = folder.path(c.name);
    ASSERT_TRUE(zm_RunConvert("'" + base + "' -compress none " + c.options + " BMP3:'" + file + "'"));
    Bytes bytes = zm_ReadFileBytes(file);
    // ImageMagick picks the depth from the number of colours, so this confirms that the file
    // really has the depth the case is meant to cover.
    ASSERT_EQ(bytes[28], c.bits) << c.name;
    zm_Image image;
    ASSERT_EQ(image.loadBmpFile(file), ZM_IMAGE_FILE_OK) << c.name;
    EXPECT_EQ(zm_ImageRgba(image), zm_ConvertToRgba(file)) << c.name;
  }
}
