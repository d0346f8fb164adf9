#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "zm_ImageOracle_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<int> pixelOf(const zm_Image& image, int x, int y) {
  return {image.getR(x, y), image.getG(x, y), image.getB(x, y), image.getA(x, y)};
}

// A smooth picture, which a JPEG keeps close to the original.
zm_Image gradientImage(int width, int height) {
  zm_Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setRGBA(x, y, x * 255 / (width - 1), y * 255 / (height - 1), 128, 10);
    }
  }
  return image;
}

void appendSegment(Bytes& jpeg, uint8_t marker, const Bytes& body) {
  const std::size_t length = body.size() + 2;
  jpeg.insert(jpeg.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length & 0xFF)});
  jpeg.insert(jpeg.end(), body.begin(), body.end());
}

// A progressive grey picture of size x size pixels made of a DC scan that
// holds the least data a block can have (one bit: no change) and then the
// given number of AC scans that hold next to none: each says "no
// coefficients" for 32767 blocks at once (end-of-band runs), yet libjpeg
// passes over every block of the picture for each.
Bytes cheapScans(int size, int acScans) {
  Bytes jpeg = {0xFF, 0xD8};
  Bytes quantisation(65, 1);  // table 0, all ones
  quantisation[0] = 0;
  appendSegment(jpeg, 0xDB, quantisation);
  const uint8_t high = uint8_t(size >> 8), low = uint8_t(size & 0xFF);
  appendSegment(jpeg, 0xC2, {8, high, low, high, low, 1, 1, 0x11, 0});
  Bytes dcTable(18, 0);  // DC table 0: one code of one bit, for difference 0
  dcTable[1] = 1;
  appendSegment(jpeg, 0xC4, dcTable);
  Bytes acTable(17, 0);  // AC table 0: codes 00 and 01, for runs EOB14 and EOB0
  acTable[0] = 0x10;
  acTable[2] = 2;
  acTable.insert(acTable.end(), {0xE0, 0x00});
  appendSegment(jpeg, 0xC4, acTable);
  const long blocks = long(size / 8) * (size / 8);
  appendSegment(jpeg, 0xDA, {1, 1, 0x00, 0, 0, 0});
  Bytes dcData((blocks + 7) / 8, 0x00);  // one 0 bit a block
  if (blocks % 8) dcData.back() = uint8_t(0xFF >> (blocks % 8));  // padded with ones
  jpeg.insert(jpeg.end(), dcData.begin(), dcData.end());
  // An AC scan's bits: runs of 32767 blocks (00 then 14 one bits), the rest
  // one block at a time (01), padded with ones.
  std::vector<bool> bits;
  long left = blocks;
  for (; left >= 32767; left -= 32767) {
    bits.insert(bits.end(), {false, false});
    bits.insert(bits.end(), 14, true);
  }
  for (; left > 0; --left) bits.insert(bits.end(), {false, true});
  while (bits.size() % 8) bits.push_back(true);
  Bytes acData;
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    uint8_t byte = 0;
    for (std::size_t k = 0; k < 8; ++k) byte = uint8_t(byte << 1 | bits[i + k]);
    acData.push_back(byte);
    if (byte == 0xFF) acData.push_back(0x00);  // stuffed, as in every scan
  }
  for (int scan = 0; scan < acScans; ++scan) {
    appendSegment(jpeg, 0xDA, {1, 1, 0x00, 1, 63, 0});
    jpeg.insert(jpeg.end(), acData.begin(), acData.end());
  }
  jpeg.insert(jpeg.end(), {0xFF, 0xD9});
  return jpeg;
}

class zm_ImageJpegFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    base = folder.path("base.png");
    ASSERT_TRUE(zm_RunConvert("-seed 4 -size 29x13 plasma: -depth 8 '" + base + "'"));
  }
  std::string make(const std::string& name, const std::string& options) {
    std::string file = folder.path(name);
    EXPECT_TRUE(zm_RunConvert("'" + base + "' " + options + " '" + file + "'")) << name;
    return file;
  }

  zm_ScratchFolder folder;
  std::string base;
};

}  // namespace

TEST_F(zm_ImageJpegFiles, DecodesColourGreyAndProgressiveFilesLikeImageMagick) {
  struct Case {
    const char* name;
    const char* options;
  };
  const Case cases[] = {
      {"colour.jpg", "-quality 85"},
      {"grey.jpg", "-colorspace gray"},
      {"progressive.jpg", "-interlace JPEG"},
      {"unsampled.jpg", "-sampling-factor 1x1 -quality 97"},
  };
  for (const Case& c : cases) {
    std::string file = make(c.name, c.options);
    zm_Image image;
    ASSERT_TRUE(image.loadJpegFile(file)) << c.name;
    EXPECT_EQ(*image.getImageSize(), zm_Dimension(29, 13)) << c.name;
    EXPECT_LE(zm_LargestDifference(zm_ImageRgba(image), zm_ConvertToRgba(file)), 1) << c.name;
    Bytes bytes = zm_ReadFileBytes(file);
    zm_Image fromMemory;
    ASSERT_TRUE(fromMemory.loadJpegData(bytes.data(), bytes.size())) << c.name;
    EXPECT_EQ(zm_ImageRgba(fromMemory), zm_ImageRgba(image)) << c.name;
  }
  zm_Image grey;
  ASSERT_TRUE(grey.loadJpegFile(folder.path("grey.jpg")));
  for (int x = 0; x < 29; ++x) {
    EXPECT_EQ(grey.getR(x, 5), grey.getG(x, 5));
    EXPECT_EQ(grey.getR(x, 5), grey.getB(x, 5));
    EXPECT_EQ(grey.getA(x, 5), 255);
  }
}

TEST_F(zm_ImageJpegFiles, RefusedFilesLeaveTheImageAsItWas) {
  std::string cmyk = make("cmyk.jpg", "-colorspace CMYK");
  std::string colour = make("colour.jpg", "");
  Bytes whole = zm_ReadFileBytes(colour);
  std::string truncated = folder.path("header-only.jpg");
  zm_WriteFileBytes(truncated, Bytes(whole.begin(), whole.begin() + 100));
  std::string text = folder.path("text.jpg");
  zm_WriteFileBytes(text, Bytes(200, 'x'));
  std::string empty = folder.path("empty.jpg");
  zm_WriteFileBytes(empty, Bytes());
  for (const std::string& file : {cmyk, truncated, text, empty, folder.path("missing.jpg")}) {
    zm_Image image(2, 2);
    image.setRGBA(1, 1, 4, 3, 2, 1);
    EXPECT_FALSE(image.loadJpegFile(file)) << file;
    EXPECT_EQ(*image.getImageSize(), zm_Dimension(2, 2)) << file;
    EXPECT_EQ(pixelOf(image, 1, 1), (std::vector<int>{4, 3, 2, 1})) << file;
    Bytes bytes = zm_ReadFileBytes(file);
    EXPECT_FALSE(image.loadJpegData(bytes.empty() ? whole.data() : bytes.data(), bytes.size())) << file;
    EXPECT_EQ(*image.getImageSize(), zm_Dimension(2, 2)) << file;
  }
  EXPECT_FALSE(zm_Image().loadJpegData(nullptr, 10));
}

// libjpeg fills what a file cut inside its scan data lacks with grey and
// only warns; such a file is refused, and nothing is read past its end.
TEST_F(zm_ImageJpegFiles, DataCutInsideTheScanIsRefused) {
  Bytes whole = zm_ReadFileBytes(make("colour.jpg", "-quality 95"));
  for (std::size_t cut = whole.size() - 1; cut > whole.size() / 2; cut -= 37) {
    Bytes part(whole.begin(), whole.begin() + cut);
    zm_Image image(2, 2);
    EXPECT_FALSE(image.loadJpegData(part.data(), part.size())) << cut;
    EXPECT_EQ(image.getWidth(), 2) << cut;
  }
}

TEST(zm_ImageJpeg, WriterKeepsTheImageCloseAndClampsTheQuality) {
  zm_ScratchFolder folder;
  zm_Image image = gradientImage(40, 24);
  std::string best = folder.path("q100.jpg");
  ASSERT_TRUE(image.saveJpegFile(best, 100));
  zm_Image back;
  ASSERT_TRUE(back.loadJpegFile(best));
  EXPECT_EQ(*back.getImageSize(), zm_Dimension(40, 24));
  Bytes opaque = zm_ImageRgba(image);
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  EXPECT_LE(zm_LargestDifference(zm_ImageRgba(back), opaque), 8);
  EXPECT_LE(zm_LargestDifference(zm_ConvertToRgba(best), zm_ImageRgba(back)), 1);

  struct Case {
    int asked, used;
  };
  for (const Case& c : {Case{150, 100}, Case{-5, 0}}) {
    std::string asked = folder.path("asked.jpg"), used = folder.path("used.jpg");
    ASSERT_TRUE(image.saveJpegFile(asked, c.asked));
    ASSERT_TRUE(image.saveJpegFile(used, c.used));
    EXPECT_EQ(zm_ReadFileBytes(asked), zm_ReadFileBytes(used)) << c.asked;
  }
  EXPECT_LT(zm_ReadFileBytes(folder.path("used.jpg")).size(), zm_ReadFileBytes(best).size());
}

TEST(zm_ImageJpeg, WriterFailuresAnswerFalse) {
  zm_ScratchFolder folder;
  std::string name = folder.path("empty.jpg");
  EXPECT_FALSE(zm_Image().saveJpegFile(name, 80));
  EXPECT_TRUE(zm_ReadFileBytes(name).empty());
  EXPECT_FALSE(zm_Image(4, 4).saveJpegFile(folder.path("no/folder.jpg"), 80));
  EXPECT_FALSE(zm_PatternImage(400, 300).saveJpegFile("/dev/full", 80));
}

// The work is bounded by the file's length: scans times the blocks they
// pass over may not go far beyond what the data can describe.
TEST(zm_ImageJpeg, ScansThatCostMoreThanTheirDataAreRefused) {
  zm_Image image;
  const Bytes few = cheapScans(16, 3);
  ASSERT_TRUE(image.loadJpegData(few.data(), few.size()));
  EXPECT_EQ(image.getWidth(), 16);
  const Bytes photo = cheapScans(1024, 9);  // about ten scans, as encoders write
  ASSERT_TRUE(image.loadJpegData(photo.data(), photo.size()));
  EXPECT_EQ(image.getWidth(), 1024);
  struct Case {
    int size, acScans;
  };
  for (const Case& c : {Case{2048, 60}, Case{256, 150}}) {
    const Bytes bomb = cheapScans(c.size, c.acScans);
    EXPECT_FALSE(image.loadJpegData(bomb.data(), bomb.size())) << c.size << " " << c.acScans;
    EXPECT_EQ(image.getWidth(), 1024);  // a refused file leaves the image
  }
}
