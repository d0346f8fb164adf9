/*
 * Checks the copies between GUI images and kernel images in both directions. A patterned GUI image
 * goes into a kernel image and back, and must return byte for byte although the two sides differ
 * in channel order and row width. Further tests cover the update flag and the inputs that make a
 * copy return 0.
 */
#include "kernel/render/zm_PixelCopy.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gui/core/RyImage.h"
#include "kernel/core/zm_Image.h"

namespace {

// The four bytes of a pixel differ (the first is 3, 10, 17, 24), so swapped channels show up.
void fillPattern(RyImage& image) {
  for (int i = 0; i < image.width * image.height * 4; ++i) image.pixels[i] = (unsigned char)(i * 7 + 3);
}

TEST(PixelCopy, RoundTripsKeepEveryByteAtAnyWidth) {
  struct Case {
    int w, h, stride;
  } cases[] = {{1, 1, 64}, {65, 3, 128}, {100, 10, 128}};
  for (const Case& c : cases) {
    RyImage gui(c.w, c.h), back(1, 1);
    fillPattern(gui);
    zm_Image kernel;
    ASSERT_EQ(copyImageToTexture(&gui, &kernel), 1) << c.w;
    EXPECT_EQ(kernel.getBufferSize()->w, c.stride);
    // GUI pixel (x, y) as B, G, R, A is kernel pixel (x, y) as R, G, B, A.
    const unsigned char* last = gui.pixels + ((c.h - 1) * c.w + c.w - 1) * 4;
    EXPECT_EQ(kernel.getR(c.w - 1, c.h - 1), last[2]);
    EXPECT_EQ(kernel.getB(c.w - 1, c.h - 1), last[0]);
    EXPECT_EQ(kernel.getA(0, 0), gui.pixels[3]);
    EXPECT_EQ(kernel.getR(0, 0), gui.pixels[2]);
    // Cleared so that the flag seen below must come from copying out of the image.
    kernel.clearUpdate();
    ASSERT_EQ(copyTextureToImage(&kernel, &back), 1);
    EXPECT_TRUE(kernel.getUpdateFlag());
    ASSERT_EQ(back.width, c.w);
    ASSERT_EQ(back.height, c.h);
    EXPECT_EQ(std::memcmp(back.pixels, gui.pixels, std::size_t(c.w) * c.h * 4), 0) << c.w;
  }
}

TEST(PixelCopy, CopyIntoAnImageMarksItUpdated) {
  RyImage gui(3, 3);
  zm_Image kernel(3, 3);
  kernel.clearUpdate();
  ASSERT_EQ(copyImageToTexture(&gui, &kernel), 1);
  EXPECT_TRUE(kernel.getUpdateFlag());
}

TEST(PixelCopy, NullsEmptyImagesAndRefusedSizesAnswerZero) {
  RyImage gui(4, 4);
  zm_Image kernel(4, 4), empty;
  EXPECT_EQ(copyImageToTexture(nullptr, &kernel), 0);
  EXPECT_EQ(copyImageToTexture(&gui, nullptr), 0);
  EXPECT_EQ(copyTextureToImage(nullptr, &gui), 0);
  EXPECT_EQ(copyTextureToImage(&kernel, nullptr), 0);
  EXPECT_EQ(copyTextureToImage(&empty, &gui), 0);
  RyImage released(4, 4);
  released.release();
  EXPECT_EQ(copyImageToTexture(&released, &kernel), 0);

  // One past the limit, yet a valid GUI image, so the refusal comes from its size.
  RyImage tooWide(zm_Image::maxBufferSide + 1, 1);
  ASSERT_TRUE(tooWide.valid);
  EXPECT_EQ(copyImageToTexture(&tooWide, &kernel), 0);
}

}  // namespace
