/*
 * Checks textures from their coordinates up to the image they show. A texture either shows an
 * image handed in by the caller, which it only points to, or its own image, which the read
 * functions fill and switch to on success. Update flag, texture id and fill colour go through to
 * the image shown. Setters that refuse a value return false and leave the old one in place, and
 * the tests on coordinates and corners also compare the exact error reports, collected by a
 * zm_ReportCapture created before the calls.
 */
#include "kernel/core/zm_Texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_RectTexture.h"
#include "kernel/core/zm_TriTexture.h"
#include "kernel/core/zm_UVCoord.h"
#include "zm_ImageOracle_support.h"
#include "zm_ReportCapture_support.h"

namespace {

// Builds the text an error report is expected to have. The code tells apart the places within one
// method that can report, so the overloads of a setter have different codes.
std::string report(const char* className, const char* method, int code, const char* message) {
  return std::string(className) + "::" + method + " -- ErrorCode " + std::to_string(code) + "\n" + message;
}

// The pixel bytes of a small BMP: 2 x 1, red then green, 24 bits.
std::vector<uint8_t> twoPixelBmp() {
  // 54 bytes of headers plus one row of pixels. Two pixels take 2 x 3 = 6 bytes, and BMP rows are
  // padded to a multiple of four, which makes 8 and a total of 62. Sizes and offsets are
  // little-endian and all below 256, so setting the lowest byte of each is enough.
  std::vector<uint8_t> bytes(62, 0);
  bytes[0] = 'B', bytes[1] = 'M', bytes[10] = 54, bytes[14] = 40, bytes[18] = 2, bytes[22] = 1;
  bytes[26] = 1, bytes[28] = 24;
  bytes[56] = 255, bytes[58] = 255;  // blue, green, red: red then green
  return bytes;
}

}  // namespace

TEST(zm_UVCoord, EqualityIsWithinATolerance) {
  // The tolerance lies somewhere between the two differences tried here, 0.0000001 and 0.001.
  EXPECT_EQ(zm_UVCoord(0.1, 0.2), zm_UVCoord(0.1, 0.2000001));
  EXPECT_NE(zm_UVCoord(0.1, 0.2), zm_UVCoord(0.1, 0.201));
  zm_UVCoord pair;
  pair.set(0.25, 0.75);
  // 0.25 and 0.75 are exact in binary, so the stored floats can be compared without a tolerance.
  EXPECT_EQ(pair.s, 0.25f);
  EXPECT_EQ(pair.t, 0.75f);
  zm_UVCoord copy(pair);
  EXPECT_EQ(copy, pair);
}

TEST(zm_RectTexture, NewRectangleHasItsDefaults) {
  zm_RectTexture texture(nullptr);
  EXPECT_EQ(texture.getObjectType(), ZM_RECTTEXTURE);
  EXPECT_EQ(texture.getTextureSize(), std::make_pair(2.0f, 2.0f));
  EXPECT_FALSE(texture.getRepeatMode());
  EXPECT_EQ(texture.getRepeatParam(), std::make_pair(1.0f, 1.0f));
  EXPECT_EQ(texture.getTextureCoord(0), zm_UVCoord(0, 0));
  EXPECT_EQ(texture.getTextureCoord(1), zm_UVCoord(1, 1));
  EXPECT_EQ(texture.getTextureMode(), ZM_TEXTURE_MODULATE);
  EXPECT_EQ(texture.getFilterMode(), ZM_FILTER_NEAREST);
  // Unlike a plain shape, whose mode starts unset, a texture starts in ELEMENTS mode and brings
  // its own palette.
  EXPECT_EQ(texture.getMaterialMode(), ZM_MATMODE_ELEMENTS);
  EXPECT_EQ(texture.getImage(), nullptr);
  EXPECT_NE(texture.getMatAdmin(), nullptr);
  EXPECT_EQ(zm_TriTexture().getObjectType(), ZM_TRITEXTURE);
}

TEST(zm_RectTexture, TextureCoordinatesAreRangeChecked) {
  zm_ReportCapture capture;
  zm_RectTexture texture;
  // Coordinates have to lie between 0 and 1, with a little slack for rounding: 1.00000001 passes,
  // 1.0001 does not.
  EXPECT_TRUE(texture.setTextureCoord(0, 0, 1.00000001, 1));
  EXPECT_TRUE(texture.setTextureCoord(0.25, -0.00000001, 0.75, 0.5));
  EXPECT_FALSE(texture.setTextureCoord(0, 0, 1.0001, 1));
  EXPECT_FALSE(texture.setTextureCoord(zm_UVCoord(0, 0), zm_UVCoord(1, -0.5)));
  // Not a number: it compares false with everything, so a check that only looked for values below
  // 0 or above 1 would let it through.
  EXPECT_FALSE(texture.setTextureCoord(0, 0, 0.0 / 0.0, 1));
  // Still the values of the last accepted call. A refused call changes neither corner, even if
  // just one of its four numbers is out of range.
  EXPECT_EQ(texture.getTextureCoord(0), zm_UVCoord(0.25, 0));
  EXPECT_EQ(texture.getTextureCoord(1), zm_UVCoord(0.75, 0.5));
  // A rectangle has two coordinate pairs, 0 and 1. Another index gives (0, 0) and a report, so the
  // result alone does not tell an error from a real (0, 0).
  EXPECT_EQ(texture.getTextureCoord(2), zm_UVCoord(0, 0));
  EXPECT_EQ(texture.getTextureCoord(-1), zm_UVCoord(0, 0));
  EXPECT_TRUE(texture.setTextureCoord(zm_UVCoord(0.5, 0.5), zm_UVCoord(1, 1)));
  EXPECT_EQ(texture.getTextureCoord(0), zm_UVCoord(0.5, 0.5));
  const char* rect = "zm_RectTexture";
  // The reports come in call order. Code 1 is the overload taking four numbers, code 2 the one
  // taking two pairs.
  EXPECT_EQ(capture.texts(),
            (std::vector<std::string>{report(rect, "setTextureCoord", 1, "Texture Coord Error."),
                                      report(rect, "setTextureCoord", 2, "Texture Coord Error."),
                                      report(rect, "setTextureCoord", 1, "Texture Coord Error."),
                                      report(rect, "getTextureCoord", 1, "ID Error"),
                                      report(rect, "getTextureCoord", 1, "ID Error")}));
}

TEST(zm_RectTexture, SizeAndRepeatSettings) {
  zm_ReportCapture capture;
  zm_RectTexture texture;
  EXPECT_TRUE(texture.setTextureSize(0, 5));
  // A negative size is refused as a whole, the valid 5 included, and without a report; a size of
  // zero is allowed. Repeat parameters are not limited at all.
  EXPECT_FALSE(texture.setTextureSize(-0.1, 5));
  EXPECT_EQ(texture.getTextureSize(), std::make_pair(0.0f, 5.0f));
  texture.setRepeatMode(true);
  texture.setRepeatParam(-3, 2.5);
  EXPECT_TRUE(texture.getRepeatMode());
  EXPECT_EQ(texture.getRepeatParam(), std::make_pair(-3.0f, 2.5f));
  EXPECT_EQ(capture.count(), 0u);
}

TEST(zm_RectTexture, ClearDropsImageAndAttributesButKeepsTheGeometry) {
  zm_Image outside(4, 4);
  zm_RectTexture texture(&outside);
  texture.setTextureSize(3, 1);
  texture.setTextureCoord(0.1, 0.2, 0.3, 0.4);
  texture.setAttrII(1, 2);
  texture.setTextureMode(0);
  texture.setFilterMode(1);
  texture.pushPalette(zm_Material());
  // Has to follow pushPalette(), which sets the mode to ELEMENTS itself. Otherwise the mode would
  // already have its default value and the check after clear() would prove nothing.
  texture.setMaterialMode(ZM_MATMODE_WHOLE);
  texture.clear();
  EXPECT_EQ(texture.getImage(), nullptr);
  EXPECT_FALSE(texture.hasAttrII(1));
  EXPECT_EQ(texture.getPaletteSize(), 0);
  EXPECT_EQ(texture.getTextureMode(), ZM_TEXTURE_MODULATE);
  EXPECT_EQ(texture.getFilterMode(), ZM_FILTER_NEAREST);
  EXPECT_EQ(texture.getMaterialMode(), ZM_MATMODE_ELEMENTS);
  // Size and coordinates describe the shape rather than the picture, so clear() leaves them as
  // they were.
  EXPECT_EQ(texture.getTextureSize(), std::make_pair(3.0f, 1.0f));
  EXPECT_EQ(texture.getTextureCoord(1), zm_UVCoord(0.3, 0.4));
}

TEST(zm_Texture, ImageAccessorsFollowTheImage) {
  zm_RectTexture texture;
  // Without an image the pointer getters return null, and the flag and id getters return false and
  // 0. The setters called below must cope with the missing image too.
  EXPECT_EQ(texture.getImageBuf(), nullptr);
  EXPECT_EQ(texture.getImageSize(), nullptr);
  EXPECT_EQ(texture.getBufferSize(), nullptr);
  EXPECT_FALSE(texture.getUpdateFlag());
  EXPECT_EQ(texture.getTexID(), 0);
  texture.setTexID(4);
  texture.setUpdateFlag(true);
  texture.fillColor(1, 2, 3, 4);  // nothing to fill

  zm_Image image(3, 2);
  texture.setImage(&image);
  EXPECT_EQ(texture.getImageBuf(), image.getBufPointer());
  EXPECT_EQ(*texture.getImageSize(), zm_Dimension(3, 2));
  // The buffer size is not the image size: a 3 x 2 picture reports a buffer of 64 x 64.
  EXPECT_EQ(*texture.getBufferSize(), zm_Dimension(64, 64));
  texture.setUpdateFlag(false);
  EXPECT_FALSE(image.getUpdateFlag());
  // The flag and the update rectangle change together: lowering the flag sets all four values to
  // 0, raising it sets them to -1.
  EXPECT_EQ(image.getUpdateRect(), zm_ImageRect(0, 0, 0, 0));
  texture.setUpdateFlag(true);
  EXPECT_TRUE(texture.getUpdateFlag());
  EXPECT_EQ(image.getUpdateRect(), zm_ImageRect(-1, -1, -1, -1));
  texture.setTexID(8);
  EXPECT_EQ(image.getTexID(), 8);
  zm_Color blue(0, 0, 1);
  texture.fillColor(blue);
  // Pixel (2, 1) is the last one of a 3 x 2 image, so the fill has reached the far corner. The
  // colour was given without an alpha and comes out opaque.
  EXPECT_EQ(image.getB(2, 1), 255);
  EXPECT_EQ(image.getA(2, 1), 255);
}

TEST(zm_Texture, SamplingFilterFallsBackToLinear) {
  zm_RectTexture texture;
  // Pairs of the mode set and the sampling filter expected. The mode is stored as given, even -7;
  // only getSamplingFilter() reduces it to one of the two filters.
  const int modes[][2] = {{0, ZM_FILTER_NEAREST}, {1, ZM_FILTER_LINEAR}, {2, ZM_FILTER_LINEAR},
                          {-7, ZM_FILTER_LINEAR}};
  for (const auto& mode : modes) {
    texture.setFilterMode(mode[0]);
    EXPECT_EQ(texture.getFilterMode(), mode[0]);
    EXPECT_EQ(texture.getSamplingFilter(), mode[1]) << mode[0];
  }
}

TEST(zm_Texture, ReadingAFileShowsTheOwnImage) {
  zm_ScratchFolder folder;
  std::vector<uint8_t> bmp = twoPixelBmp();
  std::string bmpName = folder.path("two.bmp");
  zm_WriteFileBytes(bmpName, bmp);
  zm_Image outside(5, 5);
  outside.setRGBA(0, 0, 1, 2, 3, 4);
  zm_RectTexture texture(&outside);
  ASSERT_TRUE(texture.readBmpFile(bmpName));
  // A successful read switches the texture from the caller's image to its own. The caller's image
  // keeps its size and pixels, as checked below.
  EXPECT_EQ(texture.getImage(), texture.getOwnImage());
  EXPECT_EQ(*texture.getImageSize(), zm_Dimension(2, 1));
  EXPECT_EQ(texture.getImage()->getR(0, 0), 255);
  EXPECT_EQ(outside.getR(0, 0), 1);
  EXPECT_EQ(*outside.getImageSize(), zm_Dimension(5, 5));

  std::string pngName = folder.path("pattern.png");
  ASSERT_TRUE(zm_PatternImage(6, 4).savePngFile(pngName, true));
  zm_TriTexture triangle;
  ASSERT_TRUE(triangle.readPngFile(pngName));
  // The PNG goes through a file and back, and every pixel has to match a newly made pattern, alpha
  // included.
  EXPECT_EQ(zm_ImageRgba(*triangle.getImage()), zm_ImageRgba(zm_PatternImage(6, 4)));
  std::vector<uint8_t> png = zm_ReadFileBytes(pngName);
  zm_RectTexture fromData;
  EXPECT_TRUE(fromData.readPngData(png.data(), png.size()));
  // A second read replaces the picture of the first, so the size is 2 x 1 and no longer 6 x 4.
  EXPECT_TRUE(fromData.readBmpData(bmp.data(), bmp.size()));
  EXPECT_EQ(*fromData.getImageSize(), zm_Dimension(2, 1));
}

TEST(zm_Texture, AFailedReadKeepsThePreviousPicture) {
  zm_ScratchFolder folder;
  std::vector<uint8_t> bmp = twoPixelBmp();
  zm_RectTexture texture;
  ASSERT_TRUE(texture.readBmpData(bmp.data(), bmp.size()));
  texture.setTexID(6);
  // The missing byte is only padding at the end of the row, and the data is still refused as too
  // short.
  std::vector<uint8_t> cut(bmp.begin(), bmp.end() - 1);
  EXPECT_FALSE(texture.readBmpData(cut.data(), cut.size()));
  EXPECT_FALSE(texture.readPngData(bmp.data(), bmp.size()));
  EXPECT_FALSE(texture.readBmpFile(folder.path("missing.bmp")));
  EXPECT_FALSE(texture.readPngFile(folder.path("missing.png")));
  // Four failed reads, from memory and from files, and the texture still has its picture, size and
  // id. So the old image may be replaced only once decoding has succeeded.
  EXPECT_EQ(texture.getImage(), texture.getOwnImage());
  EXPECT_EQ(*texture.getImageSize(), zm_Dimension(2, 1));
  EXPECT_EQ(texture.getImage()->getG(1, 0), 255);
  EXPECT_EQ(texture.getTexID(), 6);

  zm_Image outside(3, 3);
  zm_RectTexture showing(&outside);
  EXPECT_FALSE(showing.readBmpData(cut.data(), cut.size()));
  // A failed read does not switch to the own image either.
  EXPECT_EQ(showing.getImage(), &outside);
  // A new picture goes into the same OpenGL texture and is uploaded again.
  texture.setUpdateFlag(false);
  // The flag was lowered just before, so finding it raised afterwards shows that the read itself
  // did it.
  ASSERT_TRUE(texture.readBmpData(bmp.data(), bmp.size()));
  EXPECT_EQ(texture.getTexID(), 6);
  EXPECT_TRUE(texture.getUpdateFlag());
}

TEST(zm_TriTexture, CornersAndCoordinatesAreIndexAndRangeChecked) {
  zm_ReportCapture capture;
  zm_TriTexture triangle;
  EXPECT_TRUE(triangle.setVertexPos(0, 1, 2, 3));
  EXPECT_TRUE(triangle.setVertexPos(2, zm_Vector(4, 5, 6)));
  // Corners are numbered 0 to 2, so 3 is the first index past the end.
  EXPECT_FALSE(triangle.setVertexPos(3, 1, 1, 1));
  EXPECT_FALSE(triangle.setVertexPos(-1, zm_Vector(1, 1, 1)));
  EXPECT_TRUE(triangle.setTextureCoord(1, 0.5, 1.00000001));
  EXPECT_TRUE(triangle.setTextureCoord(2, zm_UVCoord(0.25, 0.75)));
  EXPECT_FALSE(triangle.setTextureCoord(3, 0.5, 0.5));
  EXPECT_FALSE(triangle.setTextureCoord(1, 2.0, 0.5));
  // Both the index and the pair are wrong here. The expected report is the ID error, so the index
  // is checked first.
  EXPECT_FALSE(triangle.setTextureCoord(-2, zm_UVCoord(9, 9)));
  EXPECT_FALSE(triangle.setTextureCoord(0, zm_UVCoord(0.5, -1)));
  EXPECT_EQ(triangle.getVertexPos(0), zm_Vector(1, 2, 3));
  EXPECT_EQ(triangle.getVertexPos(2), zm_Vector(4, 5, 6));
  EXPECT_EQ(triangle.getVertexPos(5), zm_Vector(0, 0, 0));
  EXPECT_EQ(triangle.getTextureCoord(1), zm_UVCoord(0.5, 1));
  EXPECT_EQ(triangle.getTextureCoord(-1), zm_UVCoord(0, 0));
  EXPECT_EQ(triangle.getVertexPositions()[2], zm_Vector(4, 5, 6));
  EXPECT_EQ(triangle.getTextureCoords()[2], zm_UVCoord(0.25, 0.75));
  const char* tri = "zm_TriTexture";
  // In setTextureCoord codes 1 and 2 are index and range errors of the overload taking two
  // numbers, 3 and 4 the same for the one taking a pair. Changing the order of the checks or the
  // numbering breaks this list.
  EXPECT_EQ(capture.texts(),
            (std::vector<std::string>{report(tri, "setVertexPos", 1, "ID Error."),
                                      report(tri, "setVertexPos", 2, "ID Error."),
                                      report(tri, "setTextureCoord", 1, "ID Error."),
                                      report(tri, "setTextureCoord", 2, "Texture Coord Error."),
                                      report(tri, "setTextureCoord", 3, "ID Error."),
                                      report(tri, "setTextureCoord", 4, "Texture Coord Error."),
                                      report(tri, "getVertexPos", 1, "ID Error."),
                                      report(tri, "getTextureCoord", 1, "ID Error.")}));
  triangle.clear();
  // Corner positions count as geometry and outlive clear(), like the size of a rectangle.
  EXPECT_EQ(triangle.getVertexPos(0), zm_Vector(1, 2, 3));
}
