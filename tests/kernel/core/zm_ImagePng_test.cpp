/*
 * Tests how zm_Image reads and writes PNG, with hand-built files, files made by ImageMagick's
 * convert and files it saved itself. Hand-built bytes go from a PngLayout through makePng to load,
 * which returns the memory reader's code; the fixture instead converts one base picture into the
 * form a test asks for. Pixels are compared exactly, since PNG loses nothing. Several refusal
 * tests start from an image with known pixels to show that a failed load leaves it alone.
 * Allocation sizes are checked only in a sanitizer build.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "zm_ImageOracle_support.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook (sanitizer/allocator_interface.h, which g++
// does not ship).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*allocated)(const volatile void*, std::size_t), void (*released)(const volatile void*));
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// PNG stores its numbers with the highest byte first: 0x7ffffff0 goes out as 7f ff ff f0.
void putU32BigEndian(Bytes& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void appendChunk(Bytes& png, const char* type, const Bytes& data) {
  putU32BigEndian(png, static_cast<uint32_t>(data.size()));
  // Type and data are joined first because a chunk's CRC covers both, while the length in front
  // counts the data alone and is outside the CRC.
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  putU32BigEndian(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A hand-built PNG: the rows are given filtered (a filter byte first), as
// they go into the compressed stream.
struct PngLayout {
  uint32_t width = 1;
  uint32_t height = 1;
  uint8_t bitDepth = 8;
  // Colour type 3 means palette indexes, so a layout without a palette has to set another type: 0
  // for grey, 2 for RGB.
  uint8_t colorType = 3;
  Bytes palette;  // red, green, blue per entry
  Bytes transparency;
  // Nothing compares these bytes with width and height, which lets a test declare a size its rows
  // do not fill.
  Bytes rows;
};

// Writes the chunks in the order PNG demands: the header first, palette and transparency before
// the pixel data, the end mark last. Every CRC is computed from the bytes given, so a wrong header
// value still arrives in a well-formed chunk and the reader must judge the value itself.
Bytes makePng(const PngLayout& layout) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putU32BigEndian(header, layout.width);
  putU32BigEndian(header, layout.height);
  // The three zeros are the compression method, the filter method and no interlacing.
  header.insert(header.end(), {layout.bitDepth, layout.colorType, 0, 0, 0});
  appendChunk(png, "IHDR", header);
  if (!layout.palette.empty()) appendChunk(png, "PLTE", layout.palette);
  if (!layout.transparency.empty()) appendChunk(png, "tRNS", layout.transparency);
  // compressBound gives the worst-case size; compress then puts the real size into length. Without
  // the resize below, the IDAT chunk would end in unused zero bytes.
  uLongf length = compressBound(static_cast<uLong>(layout.rows.size()));
  Bytes compressed(length);
  compress(compressed.data(), &length, layout.rows.data(), static_cast<uLong>(layout.rows.size()));
  compressed.resize(length);
  appendChunk(png, "IDAT", compressed);
  appendChunk(png, "IEND", {});
  return png;
}

std::vector<int> pixelOf(const zm_Image& image, int x, int y) {
  return {image.getR(x, y), image.getG(x, y), image.getB(x, y), image.getA(x, y)};
}

int load(zm_Image& image, const Bytes& bytes) {
  static const uint8_t nothing = 0;
  // data() of an empty vector may be null. Pointing at a real byte makes this a test of zero
  // length and keeps it apart from the null pointer case.
  return image.loadPngData(bytes.empty() ? &nothing : bytes.data(), bytes.size());
}

class zm_ImagePngFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    base = folder.path("base.png");
    // The fixed seed makes the plasma picture repeatable. If convert fails here, the fatal
    // assertion keeps the test body from running without its base file.
    ASSERT_TRUE(zm_RunConvert("-seed 3 -size 23x9 plasma: -depth 8 '" + base + "'"));
  }
  // A file made from the base picture with the given convert options and
  // output form ("PNG32:" or none).
  std::string make(const std::string& name, const std::string& options, const std::string& form = "") {
    std::string file = folder.path(name);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed conversion is
    // recorded and the caller still gets the path.
    EXPECT_TRUE(zm_RunConvert("'" + base + "' " + options + " " + form + "'" + file + "'")) << name;
    return file;
  }

  // Each test has its own fixture object, hence its own folder, which is deleted with everything
  // in it when the fixture goes.
  zm_ScratchFolder folder;
  std::string base;
};

// The largest single allocation of the process since the last reset, as the
// sanitizer's allocator reports it (only the sanitizer build can watch).
std::atomic<std::size_t> largestAllocation{0};
#if defined(__SANITIZE_ADDRESS__)
void noteAllocation(const volatile void*, std::size_t size) {
  std::size_t seen = largestAllocation.load();
  // A failed exchange reloads seen with the current maximum, so the loop ends once this size is
  // stored or another thread has stored one at least as large. The hook runs inside the allocator
  // and must not allocate itself.
  while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
  }
}
void noteRelease(const volatile void*) {}
bool watchAllocations() {
  // The static makes the hooks go in once per process, while the maximum is reset on every call.
  // Call this just before the load to be measured, or earlier allocations count too.
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteRelease) != 0;
  largestAllocation = 0;
  return installed;
}
#else
// Without the sanitizer nothing records sizes; false tells the caller to skip the size check, as
// the maximum would stay 0.
bool watchAllocations() { return false; }
#endif

// A PNG cut short inside an ancillary chunk that declares almost 2 GB.
Bytes hugeAncillaryChunk(const char* type) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  appendChunk(png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
  // The length stays just under PNG's limit of 2^31 - 1, so it cannot be turned down as out of
  // range. appendChunk is no use here because it would write the true length.
  putU32BigEndian(png, 0x7ffffff0);
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), {'k', 'e', 'y', 0, 'a', 'b'});
  return png;
}

}  // namespace

TEST(zm_ImagePng, AncillaryChunksAreSkippedWithoutAllocatingTheirLength) {
  for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT"}) {
    const Bytes bytes = hugeAncillaryChunk(type);
    // 8 signature bytes, 25 for the IHDR chunk, 4 of length, 4 of type and 6 of data make 47.
    ASSERT_EQ(bytes.size(), 47u);
    const bool watching = watchAllocations();
    EXPECT_EQ(load(*std::make_unique<zm_Image>(), bytes), ZM_IMAGE_FILE_FORMAT_ERROR) << type;
    if (watching) {
      // The bound is 16 MiB: ample for reading a 1 x 1 picture, yet far below the declared length.
      EXPECT_LT(largestAllocation.load(), std::size_t(1) << 24) << type;
    }
  }
  // A whole ancillary chunk is passed over and the picture still reads.
  PngLayout layout;
  layout.colorType = 0;
  // One row: filter byte 0 (none), then a single grey sample of 77, which must come back in red,
  // green and blue.
  layout.rows = {0, 77};
  Bytes png = makePng(layout);
  Bytes text;
  appendChunk(text, "tEXt", {'k', 'e', 'y', 0, 'v', 'a', 'l', 'u', 'e'});
  // 33 is the 8 signature bytes plus IHDR's 4 of length, 4 of type, 13 of data and 4 of CRC.
  png.insert(png.begin() + 33, text.begin(), text.end());  // right after IHDR
  zm_Image image;
  ASSERT_EQ(load(image, png), ZM_IMAGE_FILE_OK);
  EXPECT_EQ(pixelOf(image, 0, 0), (std::vector<int>{77, 77, 77, 255}));
}

TEST_F(zm_ImagePngFiles, ReadsEveryConvertedFormLikeImageMagick) {
  struct Case {
    const char* name;
    const char* options;
    const char* form;
    // IHDR's data starts at byte 16, after the signature, length and type. Width and height take 8
    // bytes, which puts bit depth at 24, colour type at 25 and interlace at 28.
    Bytes depthTypeInterlace;  // IHDR bytes 24, 25 and 28 of the file
  };
  const Case cases[] = {
      {"rgb.png", "", "PNG24:", {8, 2, 0}},
      {"rgba.png", "-alpha set -channel A -fx '(i+j)/40' +channel", "PNG32:", {8, 6, 0}},
      {"grey8.png", "-colorspace gray -define png:color-type=0 -define png:bit-depth=8", "", {8, 0, 0}},
      {"grey1.png", "-colorspace gray -threshold 50% -define png:color-type=0 -define png:bit-depth=1", "",
       {1, 0, 0}},
      {"palette8.png", "-colors 50 -define png:color-type=3 -define png:bit-depth=8", "", {8, 3, 0}},
      {"adam7.png", "-interlace PNG", "PNG24:", {8, 2, 1}},
  };
  for (const Case& c : cases) {
    std::string file = make(c.name, c.options, c.form);
    Bytes bytes = zm_ReadFileBytes(file);
    ASSERT_GT(bytes.size(), 28u);
    // Makes sure convert really wrote the form the case is meant to cover; otherwise the pixel
    // checks could pass on a different one.
    EXPECT_EQ((Bytes{bytes[24], bytes[25], bytes[28]}), c.depthTypeInterlace) << c.name;
    zm_Image image;
    ASSERT_EQ(image.loadPngFile(file), ZM_IMAGE_FILE_OK) << c.name;
    EXPECT_EQ(*image.getImageSize(), zm_Dimension(23, 9)) << c.name;
    EXPECT_EQ(zm_ImageRgba(image), zm_ConvertToRgba(file)) << c.name;
    zm_Image fromMemory;
    ASSERT_EQ(load(fromMemory, bytes), ZM_IMAGE_FILE_OK) << c.name;
    EXPECT_EQ(zm_ImageRgba(fromMemory), zm_ImageRgba(image)) << c.name;
  }
}

TEST(zm_ImagePng, ReadsTheLibraryExampleImage) {
  // The libpng-dev package must have its examples installed here, or the load below fails the
  // test.
  const std::string example = "/usr/share/doc/libpng-dev/examples/pngtest.png";
  zm_Image image;
  ASSERT_EQ(image.loadPngFile(example), ZM_IMAGE_FILE_OK);
  EXPECT_EQ(*image.getImageSize(), zm_Dimension(91, 69));
  EXPECT_EQ(zm_ImageRgba(image), zm_ConvertToRgba(example));
}

TEST_F(zm_ImagePngFiles, SixteenBitsLeaveThePreviousImage) {
  std::string file = make("rgb16.png", "-depth 16", "PNG48:");
  zm_Image image(2, 3);
  // The marked pixel is the last one of the 2 x 3 image, and its four channels differ, so a
  // swapped or cleared channel would show.
  image.setRGBA(1, 2, 5, 6, 7, 8);
  EXPECT_EQ(image.loadPngFile(file), ZM_IMAGE_FILE_FORMAT_ERROR);
  EXPECT_EQ(*image.getImageSize(), zm_Dimension(2, 3));
  EXPECT_EQ(pixelOf(image, 1, 2), (std::vector<int>{5, 6, 7, 8}));
}

// The forms are a 4-bit palette, 4-bit grey and 8-bit grey with alpha. All are legal PNG, but the
// reader answers a format error and must keep the old size and pixel.
TEST_F(zm_ImagePngFiles, UnconvertedFormsLeaveThePreviousImage) {
  const char* options[] = {
      "-colors 10 -define png:color-type=3 -define png:bit-depth=4",
      "-colorspace gray -define png:color-type=0 -define png:bit-depth=4",
      "-colorspace gray -alpha set -channel A -fx 0.5 +channel -define png:color-type=4 "
      "-define png:bit-depth=8",
  };
  for (const char* option : options) {
    std::string file = make("other.png", option);
    zm_Image image(1, 1);
    image.setRGBA(0, 0, 1, 1, 1, 1);
    EXPECT_EQ(image.loadPngFile(file), ZM_IMAGE_FILE_FORMAT_ERROR) << option;
    EXPECT_EQ(*image.getImageSize(), zm_Dimension(1, 1)) << option;
    EXPECT_EQ(pixelOf(image, 0, 0), (std::vector<int>{1, 1, 1, 1})) << option;
  }
}

TEST(zm_ImagePng, PaletteIndexesMustLieInThePalette) {
  PngLayout layout;
  layout.width = 3;
  layout.palette = {255, 0, 0, 0, 255, 0};
  layout.transparency = {0, 0};  // not applied: palette pixels are opaque
  // After the filter byte come indexes 1, 0, 1. Entry 0 is red and entry 1 green, so the row reads
  // green, red, green.
  layout.rows = {0, 1, 0, 1};
  zm_Image image;
  ASSERT_EQ(load(image, makePng(layout)), ZM_IMAGE_FILE_OK);
  EXPECT_EQ(pixelOf(image, 0, 0), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(pixelOf(image, 1, 0), (std::vector<int>{255, 0, 0, 255}));
  // Index 2 is one past the last of the two entries, so the whole picture is refused although the
  // pixel before it is valid.
  layout.rows = {0, 1, 2, 0};
  EXPECT_EQ(load(image, makePng(layout)), ZM_IMAGE_FILE_FORMAT_ERROR);
  EXPECT_EQ(pixelOf(image, 0, 0), (std::vector<int>{0, 255, 0, 255}));  // as it was
}

TEST(zm_ImagePng, BrokenDataIsRefusedWithoutReadingPastIt) {
  PngLayout layout;
  layout.width = 2;
  layout.height = 2;
  layout.colorType = 2;
  // Two rows of 7 bytes: a filter byte 0, then two pixels of three bytes.
  layout.rows = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12};
  Bytes good = makePng(layout);
  // The intact file must load first, so that the refusals below come from the damage done to it.
  ASSERT_EQ(load(*std::make_unique<zm_Image>(), good), ZM_IMAGE_FILE_OK);
  std::vector<Bytes> broken;
  // The cuts fall before and inside the signature, right after it, inside IHDR (bytes 8 to 32) and
  // inside the head of IDAT. IEND takes 12 bytes, so 13 off the end also loses the last byte of
  // IDAT's CRC, and 1 off loses only the last byte of IEND's. Such a file is refused even though
  // its pixel data is complete.
  for (std::size_t length : {std::size_t(0), std::size_t(3), std::size_t(8), std::size_t(20),
                             std::size_t(40), good.size() - 13, good.size() - 1}) {
    broken.emplace_back(good.begin(), good.begin() + length);
  }
  Bytes badCrc = good;
  // IHDR's CRC lies in bytes 29 to 32, so this flips a bit of the stored CRC and leaves the header
  // fields as they were.
  badCrc[30] ^= 1;  // inside IHDR
  broken.push_back(badCrc);
  PngLayout huge = layout;
  // At 3 bytes a pixel this declares 30,000,000,000 bytes, more than 32 bits can count, with only
  // the 14 bytes of rows behind it.
  huge.width = 100000;
  huge.height = 100000;
  broken.push_back(makePng(huge));
  PngLayout zeroWidth = layout;
  zeroWidth.width = 0;
  broken.push_back(makePng(zeroWidth));
  for (const Bytes& bytes : broken) {
    zm_Image image;
    EXPECT_EQ(load(image, bytes), ZM_IMAGE_FILE_FORMAT_ERROR) << bytes.size();
  }
  EXPECT_EQ(zm_Image().loadPngData(nullptr, 10), ZM_IMAGE_FILE_FORMAT_ERROR);
}

TEST(zm_ImagePng, FileFormsAnswerTheirCodes) {
  zm_ScratchFolder folder;
  // A file that cannot be opened has its own code; one that opens but is not a readable PNG gives
  // the format error, as the text file below does.
  EXPECT_EQ(zm_Image().loadPngFile(folder.path("missing.png")), ZM_IMAGE_FILE_OPEN_ERROR);
  EXPECT_FALSE(zm_Image::isPngFile(folder.path("missing.png")));
  std::string text = folder.path("text.png");
  zm_WriteFileBytes(text, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  EXPECT_FALSE(zm_Image::isPngFile(text));
  EXPECT_EQ(zm_Image().loadPngFile(text), ZM_IMAGE_FILE_FORMAT_ERROR);
  std::string shortFile = folder.path("short.png");
  // Only six of the eight signature bytes are written. isPngFile accepts them, so a true answer
  // from it does not promise that the file will load.
  zm_WriteFileBytes(shortFile, Bytes{0x89, 'P', 'N', 'G', '\r', '\n'});
  EXPECT_TRUE(zm_Image::isPngFile(shortFile));
  EXPECT_FALSE(zm_Image().loadPngFileOk(shortFile));
}

TEST(zm_ImagePng, WriterRoundTripsAndImageMagickAgrees) {
  zm_ScratchFolder folder;
  zm_Image image = zm_PatternImage(37, 11);
  std::string rgba = folder.path("rgba.png");
  // With true the alpha channel is saved; with false, further down, it is dropped and every pixel
  // reads back with alpha 255.
  ASSERT_TRUE(image.savePngFile(rgba, true));
  EXPECT_TRUE(zm_Image::isPngFile(rgba));
  zm_Image back;
  ASSERT_EQ(back.loadPngFile(rgba), ZM_IMAGE_FILE_OK);
  EXPECT_EQ(zm_ImageRgba(back), zm_ImageRgba(image));
  // Decoding with convert as well catches a mistake that the writer and the reader share, such as
  // swapped channels, which the round trip alone would hide.
  EXPECT_EQ(zm_ConvertToRgba(rgba), zm_ImageRgba(image));

  std::string rgb = folder.path("rgb.png");
  ASSERT_TRUE(image.savePngFile(rgb, false));
  Bytes opaque = zm_ImageRgba(image);
  // Alpha is the fourth byte of each pixel, at offsets 3, 7, 11 and so on.
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  ASSERT_EQ(back.loadPngFile(rgb), ZM_IMAGE_FILE_OK);
  EXPECT_EQ(zm_ImageRgba(back), opaque);
  EXPECT_EQ(zm_ConvertToRgba(rgb), opaque);
}

TEST(zm_ImagePng, WriterFailuresAnswerFalse) {
  zm_ScratchFolder folder;
  std::string name = folder.path("empty.png");
  EXPECT_FALSE(zm_Image().savePngFile(name, true));
  EXPECT_FALSE(zm_Image::isPngFile(name));
  EXPECT_FALSE(zm_Image(3, 3).savePngFile(folder.path("no/folder.png"), false));
  // On Linux /dev/full opens normally but every write to it fails for lack of space, so this tests
  // an error during writing, while the missing folder above tests one on opening.
  EXPECT_FALSE(zm_PatternImage(300, 300).savePngFile("/dev/full", false));
}
