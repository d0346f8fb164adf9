/*
 * Checks how zm_Image sizes its buffer, stores and converts pixels, copies between images and
 * records which part has changed. An image lives in a larger buffer whose sides are powers of two,
 * with its rows stored bottom up, so several tests read the raw bytes next to the pixel getters.
 * Tests that watch the update mark call clearUpdate first, because a new image starts out marked
 * as a whole. The release hook is shared by all images, so the test that installs it also removes
 * it.
 */
#include "kernel/core/zm_Image.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/core/zm_ObjectType.h"

namespace {

std::vector<int> pixelOf(const zm_Image& image, int x, int y) {
  return {image.getR(x, y), image.getG(x, y), image.getB(x, y), image.getA(x, y)};
}

// The rectangle of four -1 values stands for the whole image. A cleared or clipped-away mark reads
// as four zeros instead, so both the flag and the rectangle are tested.
bool wholeImageMarked(const zm_Image& image) {
  return image.getUpdateFlag() && image.getUpdateRect() == zm_ImageRect(-1, -1, -1, -1);
}

// Four bytes a pixel over the whole buffer, spare area included: 64 x 64 x 4 = 16384 for the
// smallest one. The sides are widened before they are multiplied, so the product is not formed in
// int.
std::size_t bufferBytes(const zm_Image& image) {
  return std::size_t(image.getBufferSize()->w) * std::size_t(image.getBufferSize()->h) * 4;
}

}  // namespace

TEST(zm_Image, BufferSidesArePowersOfTwoFrom64) {
  struct Case {
    int width, height, bufferWidth, bufferHeight;
  };
  // Each side is rounded up on its own and never falls below 64: 65 x 3 gives 128 x 64.
  const Case cases[] = {{1, 1, 64, 64}, {64, 64, 64, 64}, {65, 3, 128, 64}, {65537, 1, 131072, 64},
                        {100, 513, 128, 1024}};
  for (const Case& c : cases) {
    zm_Image image(c.width, c.height);
    EXPECT_EQ(*image.getImageSize(), zm_Dimension(c.width, c.height));
    EXPECT_EQ(*image.getBufferSize(), zm_Dimension(c.bufferWidth, c.bufferHeight)) << c.width << "x" << c.height;
    EXPECT_EQ(bufferBytes(image), std::size_t(c.bufferWidth) * c.bufferHeight * 4);
  }
  zm_Image one(1, 1);
  EXPECT_EQ(bufferBytes(one), 16384u);
  EXPECT_EQ(one.getObjectType(), ZM_IMAGE);
  EXPECT_EQ(one.getTexID(), 0);
  EXPECT_TRUE(wholeImageMarked(one));
  EXPECT_EQ(pixelOf(one, 0, 0), (std::vector<int>{0, 0, 0, 0}));
}

TEST(zm_Image, CalcBufferSideModes) {
  struct Case {
    int mode, side, expected;
  };
  // Mode 0 rounds up and mode 1 rounds down, both held between 64 and 131072. Modes 2 to 12 ignore
  // the side and name a size, 64 shifted left by mode - 2, so 3 gives 128 and 12 gives 65536.
  // Other modes answer 0.
  const Case cases[] = {
      {0, 0, 64},        {0, 64, 64},           {0, 65, 128},        {0, 65536, 65536},
      {0, 65537, 131072}, {0, 1 << 30, 131072}, {1, 10, 64},         {1, 127, 64},
      {1, 128, 128},     {1, 1000, 512},        {1, 1 << 30, 131072}, {2, 0, 64},
      {3, 0, 128},       {12, 0, 65536},        {13, 5, 0},          {-1, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zm_Image::calcBufferSide(c.mode, c.side), c.expected) << c.mode << " " << c.side;
  }
}

TEST(zm_Image, RefusedSizesLeaveAnEmptyImage) {
  // The last two pairs have permitted sides but too large a buffer: 65537 x 1024 rounds up to
  // 131072 x 1024, twice the pixels of the 8192 x 8192 limit.
  const int sizes[][2] = {{0, 5}, {5, -1}, {131073, 1}, {1, 131073}, {16384, 16384}, {65537, 1024}};
  for (const auto& size : sizes) {
    // Starting from a filled 3 x 3 image shows that a refused newImage drops the old pixels as
    // well.
    zm_Image image(3, 3);
    EXPECT_FALSE(image.newImage(size[0], size[1], true)) << size[0] << "x" << size[1];
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(*image.getImageSize(), zm_Dimension(0, 0));
    EXPECT_EQ(*image.getBufferSize(), zm_Dimension(0, 0));
    EXPECT_EQ(image.getBufPointer(), nullptr);
    EXPECT_EQ(image.getR(0, 0), -1);
    EXPECT_FALSE(image.setR(0, 0, 7));
    EXPECT_FALSE(image.isInside(0, 0));
  }
  // The largest buffer that is allowed.
  EXPECT_TRUE(zm_Image::sizeAllowed(8192, 8192));
  EXPECT_FALSE(zm_Image::sizeAllowed(8193, 8192));
}

TEST(zm_Image, PixelsLiveBottomUpInTheBuffer) {
  zm_Image image(3, 2);
  image.setRGBA(0, 0, 1, 2, 3, 4);
  image.setRGBA(2, 1, 5, 6, 7, 8);
  const unsigned char* buffer = image.getBufPointer();
  // The stride is the buffer width, not the image width. Image row 0 of two is the second row in
  // memory, so (0, 0) starts at 64 * 4 = 256.
  std::size_t topLeft = std::size_t(image.getBufferSize()->w) * 4;
  EXPECT_EQ(image.pixelOffset(0, 0), topLeft);
  // Row 1 is the bottom row and comes first in memory, which leaves only the column: 2 * 4 = 8.
  EXPECT_EQ(image.pixelOffset(2, 1), 8u);
  EXPECT_EQ((std::vector<int>(buffer + topLeft, buffer + topLeft + 4)), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ((std::vector<int>(buffer + 8, buffer + 12)), (std::vector<int>{5, 6, 7, 8}));
}

TEST(zm_Image, ChannelWritesClampAndMarkTheWholeImage) {
  zm_Image image(4, 4);
  image.clearUpdate();
  EXPECT_TRUE(image.setR(1, 1, 300));
  EXPECT_TRUE(wholeImageMarked(image));
  EXPECT_TRUE(image.setG(1, 1, -5));
  EXPECT_TRUE(image.setB(1, 1, 77));
  EXPECT_TRUE(image.setA(1, 1, 128));
  EXPECT_EQ(pixelOf(image, 1, 1), (std::vector<int>{255, 0, 77, 128}));
  // Without an alpha argument the pixel becomes opaque, 255.
  EXPECT_TRUE(image.setRGB(2, 3, 9, 8, 7));
  EXPECT_EQ(pixelOf(image, 2, 3), (std::vector<int>{9, 8, 7, 255}));
  image.clearUpdate();
  // One step beyond each edge; 4 is the first column or row outside a 4 x 4 image. Refused writes
  // must leave the cleared update mark alone.
  const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 4}};
  for (const auto& p : outside) {
    EXPECT_FALSE(image.setRGBA(p[0], p[1], 1, 1, 1, 1));
    EXPECT_FALSE(image.setColor(p[0], p[1], zm_Color(1, 1, 1)));
    EXPECT_EQ(image.getG(p[0], p[1]), -1);
  }
  EXPECT_FALSE(image.getUpdateFlag());
}

TEST(zm_Image, ColoursConvertToBytesAndBack) {
  zm_Image image(2, 2);
  zm_Color orange;
  orange.init(1, 0.5, 0, 1);
  EXPECT_TRUE(image.setColor(0, 0, orange));
  // 0.5 * 255 is 127.5, and the fraction is cut off rather than rounded, giving 127.
  EXPECT_EQ(pixelOf(image, 0, 0), (std::vector<int>{255, 127, 0, 255}));
  image.setRGBA(1, 1, 51, 102, 0, 255);
  zm_Color read = image.getColor(1, 1);
  // Reading back divides by 255: 51 / 255 = 0.2 and 102 / 255 = 0.4.
  EXPECT_FLOAT_EQ(read.getR(), 0.2f);
  EXPECT_FLOAT_EQ(read.getG(), 0.4f);
  EXPECT_FLOAT_EQ(read.getA(), 1.0f);
  // Outside the image getColor still answers a usable colour with red 0 and alpha 1, whereas the
  // byte getters answer -1.
  zm_Color outside = image.getColor(-1, 0);
  EXPECT_EQ(outside.getR(), 0.0f);
  EXPECT_EQ(outside.getA(), 1.0f);
}

TEST(zm_Image, FillCoversTheSpareAreaAndIgnoresOutOfRangeValues) {
  zm_Image image(3, 2);
  // One value above 255 cancels the whole fill; nothing is clamped here, unlike in setR.
  image.fillColor(10, 20, 30, 256);
  EXPECT_EQ(pixelOf(image, 0, 0), (std::vector<int>{0, 0, 0, 0}));
  image.fillColor(10, 20, 30, 40);
  const unsigned char* buffer = image.getBufPointer();
  // The last pixel of the 64 x 64 buffer lies far outside the 3 x 2 image, so it shows that the
  // spare area is filled too.
  std::size_t last = bufferBytes(image) - 4;
  EXPECT_EQ((std::vector<int>(buffer + last, buffer + last + 4)), (std::vector<int>{10, 20, 30, 40}));
  zm_Color colour;
  colour.init(0, 1, 0, 0.5);
  image.fillColor(colour);
  EXPECT_EQ(pixelOf(image, 2, 1), (std::vector<int>{0, 255, 0, 127}));
}

TEST(zm_Image, CopySubImageTakesARectangleInsideTheSource) {
  zm_Image source(3, 3);
  for (int y = 0; y < 3; ++y) {
    // Each pixel encodes its own position, for example blue 21 at (2, 1), so swapped axes or
    // flipped rows would show.
    for (int x = 0; x < 3; ++x) source.setRGBA(x, y, x, y, x * 10 + y, 200);
  }
  source.setTexID(12);
  zm_Image part;
  ASSERT_TRUE(part.copySubImage(&source, 1, 1, 2, 2));
  EXPECT_EQ(*part.getImageSize(), zm_Dimension(2, 2));
  EXPECT_EQ(pixelOf(part, 0, 0), pixelOf(source, 1, 1));
  EXPECT_EQ(pixelOf(part, 1, 0), pixelOf(source, 2, 1));
  EXPECT_EQ(pixelOf(part, 0, 1), pixelOf(source, 1, 2));
  EXPECT_EQ(part.getTexID(), 0);
  struct Refused {
    int x, y, w, h;
  };
  // A rectangle that sticks out is refused, not clipped: x 2 with width 2 needs column 3 of a
  // 3-wide source. In the last case x + w does not fit in an int.
  const Refused refused[] = {{2, 0, 2, 1}, {0, 2, 1, 2}, {-1, 0, 1, 1}, {0, 0, 0, 1},
                             {0, 0, 1, 0}, {1, 1, 2147483647, 1}};
  for (const Refused& r : refused) {
    // A refused copy keeps the 2 x 2 result from before, in contrast to a refused newImage.
    EXPECT_FALSE(part.copySubImage(&source, r.x, r.y, r.w, r.h)) << r.x << "," << r.y;
    EXPECT_EQ(*part.getImageSize(), zm_Dimension(2, 2));
  }
  EXPECT_FALSE(part.copySubImage(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(part.copySubImage(&part, 0, 0, 1, 1));
}

TEST(zm_Image, PasteImagePlacesTheWholeSource) {
  zm_Image target(4, 3);
  zm_Image stamp(2, 2);
  stamp.fillColor(9, 8, 7, 6);
  target.clearUpdate();
  // At (2, 1) the stamp covers columns 2 to 3 and rows 1 to 2, an exact fit in the 4 x 3 corner.
  EXPECT_TRUE(target.pasteImage(&stamp, 2, 1));
  EXPECT_TRUE(wholeImageMarked(target));
  EXPECT_EQ(pixelOf(target, 2, 1), (std::vector<int>{9, 8, 7, 6}));
  EXPECT_EQ(pixelOf(target, 3, 2), (std::vector<int>{9, 8, 7, 6}));
  EXPECT_EQ(pixelOf(target, 1, 1), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(pixelOf(target, 2, 0), (std::vector<int>{0, 0, 0, 0}));
  target.clearUpdate();
  // Pasting does not clip either: 3 + 2 exceeds the width 4, so no pixel is written and the mark
  // stays clear.
  EXPECT_FALSE(target.pasteImage(&stamp, 3, 0));
  EXPECT_FALSE(target.pasteImage(&stamp, 0, 2));
  EXPECT_FALSE(target.pasteImage(&stamp, -1, 0));
  EXPECT_FALSE(target.pasteImage(nullptr, 0, 0));
  EXPECT_FALSE(target.getUpdateFlag());
}

TEST(zm_Image, CopiesTakePixelsButNeverTheTextureName) {
  zm_Image source(5, 4);
  source.setRGBA(4, 3, 1, 2, 3, 4);
  source.setTexID(7);
  zm_Image copy(source);
  EXPECT_EQ(copy.getObjectType(), ZM_IMAGE);
  EXPECT_EQ(copy.getTexID(), 0);
  EXPECT_EQ(pixelOf(copy, 4, 3), (std::vector<int>{1, 2, 3, 4}));
  zm_Image assigned(1, 1);
  assigned.setTexID(3);
  // Assignment takes size and pixels but keeps the target's own name 3. A copied name would belong
  // to two images, and both would give it back when destroyed.
  assigned = source;
  EXPECT_EQ(assigned.getTexID(), 3);
  EXPECT_EQ(*assigned.getImageSize(), zm_Dimension(5, 4));
  EXPECT_EQ(pixelOf(assigned, 4, 3), (std::vector<int>{1, 2, 3, 4}));
  assigned = zm_Image();
  EXPECT_TRUE(assigned.isEmpty());
  zm_Image& self = source;
  // Self-assignment must not give up the buffer before its pixels have been read.
  source = self;
  EXPECT_EQ(pixelOf(source, 4, 3), (std::vector<int>{1, 2, 3, 4}));
}

TEST(zm_Image, UpdateRectangleIsClippedToTheImage) {
  struct Case {
    zm_ImageRect asked, kept;
  };
  // In a 10 x 6 image, (-3, -2) with size 5 x 4 reaches column 1 and row 1, leaving 2 x 2 at the
  // origin. Rectangles outside the image or with a negative side become four zeros, yet the flag
  // is still set. Four -1 values pass through unclipped as the whole-image mark.
  const Case cases[] = {
      {{1, 1, 2, 2}, {1, 1, 2, 2}},
      {{-3, -2, 5, 4}, {0, 0, 2, 2}},
      {{8, 5, 10, 10}, {8, 5, 2, 1}},
      {{20, 0, 5, 5}, {0, 0, 0, 0}},
      {{0, 0, -4, 3}, {0, 0, 0, 0}},
      {{2147483647, 2147483647, 2147483647, 2147483647}, {0, 0, 0, 0}},
      {{-1, -1, -1, -1}, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    zm_Image image(10, 6);
    image.clearUpdate();
    image.setUpdateRect(c.asked.x, c.asked.y, c.asked.w, c.asked.h);
    EXPECT_TRUE(image.getUpdateFlag());
    zm_ImageRect kept = image.getUpdateRect();
    EXPECT_EQ(kept, c.kept) << c.asked.x << "," << c.asked.y << " " << c.asked.w << "x" << c.asked.h
                            << " kept " << kept.x << "," << kept.y << " " << kept.w << "x" << kept.h;
  }
  zm_Image empty;
  empty.setUpdateRect(0, 0, 4, 4);
  EXPECT_EQ(empty.getUpdateRect(), zm_ImageRect(0, 0, 0, 0));
  empty.clearUpdate();
  EXPECT_FALSE(empty.getUpdateFlag());
  EXPECT_EQ(empty.getUpdateRect(), zm_ImageRect(0, 0, 0, 0));
}

TEST(zm_Image, ClearEmptiesAndMarks) {
  zm_Image image(7, 7);
  image.clearUpdate();
  image.clear();
  EXPECT_TRUE(image.isEmpty());
  EXPECT_EQ(image.getBufPointer(), nullptr);
  EXPECT_TRUE(wholeImageMarked(image));
  image.fillColor(1, 2, 3, 4);  // nothing to fill
  EXPECT_TRUE(image.isEmpty());
}

namespace {
// Filled by recordRelease and emptied at the start of the test that reads it, since it outlives a
// single test.
std::vector<int> releasedNames;
// Called from the destructor, while the image can still be read.
void recordRelease(const zm_Image* image) { releasedNames.push_back(image->getTexID()); }
}  // namespace

TEST(zm_Image, DestroyedImageGivesItsTextureNameBack) {
  releasedNames.clear();
  {
    // Its name stays 0, so the hook is not called for it and only 5 is recorded.
    zm_Image withoutName(2, 2);
    zm_Image named(2, 2);
    named.setTexID(5);
    // The hook has to be in place before the closing brace, where both images are destroyed.
    zm_Image::setTextureNameRelease(recordRelease);
  }
  // Without this reset, images destroyed later would still reach recordRelease, and the 9 below
  // would be recorded.
  zm_Image::setTextureNameRelease(nullptr);
  { zm_Image unheard(2, 2); unheard.setTexID(9); }
  EXPECT_EQ(releasedNames, std::vector<int>{5});
}

TEST(zm_Dimension, SetCopyAndCompare) {
  zm_Dimension d(3, 4);
  zm_Dimension e;
  e.copy(d);
  EXPECT_EQ(e, d);
  e.set(5, 6);
  EXPECT_EQ(e.w, 5);
  EXPECT_NE(e, d);
  zm_ImageRect r(1, 2, 3, 4);
  // Only the size changes; the position (1, 2) is still there in the comparison below.
  r.setSize(7, 8);
  EXPECT_EQ(r.getSize(), zm_Dimension(7, 8));
  zm_ImageRect s;
  s.copy(r);
  EXPECT_EQ(s, zm_ImageRect(1, 2, 7, 8));
}
