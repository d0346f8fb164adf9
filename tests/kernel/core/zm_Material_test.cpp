/*
 * Checks the four colours, the common alpha and the shininess of zm_Material. Alpha belongs to the
 * material as a whole: setting it reaches all four colours, and a colour set later takes the
 * material's alpha instead of its own. Values out of range are refused with a report and leave the
 * material as it was, which the tests read through zm_ReportCapture. Printing is compared line by
 * line, because the order and the tabs are fixed.
 */
#include "kernel/core/zm_Material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

// Compares as floats, since the setters are given doubles that a colour hands back in single
// precision.
void expectColor(const zm_Color* color, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(color->getR(), r);
  EXPECT_FLOAT_EQ(color->getG(), g);
  EXPECT_FLOAT_EQ(color->getB(), b);
  EXPECT_FLOAT_EQ(color->getA(), a);
}

}  // namespace

TEST(zm_Material, Defaults) {
  zm_Material material;
  EXPECT_EQ(material.getObjectType(), ZM_MATERIAL);
  EXPECT_EQ(material.getAmbient()->getObjectType(), ZM_COLOR);
  EXPECT_FLOAT_EQ(material.getAlpha(), 1.0f);
  expectColor(material.getAmbient(), 0.3f, 0.3f, 0.3f, 1);
  expectColor(material.getDiffuse(), 0, 0, 0, 1);
  expectColor(material.getEmission(), 0, 0, 0, 1);
  expectColor(material.getSpecular(), 0.2f, 0.2f, 0.2f, 1);
  EXPECT_FLOAT_EQ(material.getShininess(), 17.0f);
}

TEST(zm_Material, AlphaReachesEveryColourAndOverridesGivenAlphas) {
  zm_Material material;
  EXPECT_TRUE(material.setAlpha(0.5));
  for (const zm_Color* color : {material.getAmbient(), material.getDiffuse(),
                                material.getEmission(), material.getSpecular()})
    EXPECT_FLOAT_EQ(color->getA(), 0.5f);
  zm_Color white(1, 1, 1);
  material.setSpecular(white);
  // The alpha that came with the colour is replaced by the material's 0.5.
  expectColor(material.getSpecular(), 1, 1, 1, 0.5f);
  material.setAmbientDiffuse(0.1f, 0.2f, 0.3f);
  expectColor(material.getAmbient(), 0.1f, 0.2f, 0.3f, 0.5f);
  expectColor(material.getDiffuse(), 0.1f, 0.2f, 0.3f, 0.5f);
  // Back to all defaults, alpha 1 included, so the result equals a fresh material.
  material.init();
  EXPECT_EQ(material, zm_Material());
}

TEST(zm_Material, RangeTestsReportAndKeepTheMaterial) {
  struct Case {
    // Chooses the setter under test: true for setShininess, false for setAlpha.
    bool shininess;
    double value;
    bool accepted;
  };
  // Shininess runs from 0 to 128 and alpha from 0 to 1, each with a small tolerance: -0.00005 and
  // 1.00005 pass, -0.001 and 1.0002 do not.
  const Case cases[] = {{true, 128.0, true},   {true, 128.001, false}, {true, -0.00005, true},
                        {true, -0.001, false},  {false, 1.00005, true}, {false, 1.0002, false},
                        {false, -0.5, false},   {false, 0.0, true}};
  for (const Case& c : cases) {
    zm_Material material;
    // Neither value is a default, so a refusal that reset the material instead of keeping it would
    // be noticed.
    material.setShininess(20);
    material.setAlpha(0.75);
    const zm_Material before = material;
    // Opened after the setup, so it holds only what the call under test reports.
    zm_ReportCapture capture;
    bool accepted = c.shininess ? material.setShininess(c.value) : material.setAlpha(c.value);
    EXPECT_EQ(accepted, c.accepted) << c.value;
    float stored = c.shininess ? material.getShininess() : material.getAlpha();
    if (c.accepted) {
      // An accepted value is stored as given and not pulled into the range: -0.00005 stays
      // negative.
      EXPECT_FLOAT_EQ(stored, static_cast<float>(c.value));
      EXPECT_TRUE(capture.texts().empty());
    } else {
      EXPECT_EQ(material, before);
      const char* method = c.shininess ? "setShininess" : "setAlpha";
      const char* message = c.shininess ? "Shininess Value Error." : "Alpha Value Error.";
      EXPECT_EQ(capture.texts(), (std::vector<std::string>{std::string("zm_Material::") + method +
                                                           " -- ErrorCode 1\n" + message}));
    }
  }
}

TEST(zm_Material, BadColourReportsUnderTheColourAndKeepsIt) {
  zm_Material material;
  zm_ReportCapture capture;
  // One bad component refuses the whole colour, so the valid 0.5 for red is not stored either. The
  // report carries the name of zm_Color::init, where the range test sits.
  EXPECT_FALSE(material.setDiffuse(0.5, 2.0, 0.5));
  expectColor(material.getDiffuse(), 0, 0, 0, 1);
  EXPECT_EQ(capture.texts(),
            (std::vector<std::string>{"zm_Color::init -- ErrorCode 1\nColor Value Error,"}));
}

TEST(zm_Material, CopiesAndEquality) {
  zm_Material original;
  original.setAlpha(0.5);
  original.setEmission(0.1, 0.2, 0.3);
  original.setShininess(64);
  zm_Material copy(original);
  EXPECT_EQ(copy, original);
  expectColor(copy.getEmission(), 0.1f, 0.2f, 0.3f, 0.5f);
  zm_Material assigned;
  // Changing the type first shows that assignment leaves the target's type alone and that equality
  // does not look at it.
  assigned.setObjectType(ZM_NONE);
  assigned = original;
  EXPECT_EQ(assigned, original);
  EXPECT_EQ(assigned.getObjectType(), ZM_NONE);
  // Equality has no tolerance wide enough to hide a difference of 0.001.
  assigned.setShininess(64.001);
  EXPECT_NE(assigned, original);
}

TEST(zm_Material, PrintsItsLinesSpecularBeforeEmission) {
  zm_Material material;
  zm_ReportCapture capture;
  // An empty tag leaves out the brackets but keeps the equals sign in the header.
  material.Print(0, "");
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "Mat = {",
                                 "\talpha = 1;",
                                 "\tamb = (0.3, 0.3, 0.3, 1);",
                                 "\tdiff = (0, 0, 0, 1);",
                                 "\tspec = (0.2, 0.2, 0.2, 1);",
                                 "\temis = (0, 0, 0, 1);",
                                 "\tshini = 17;",
                                 "}",
                             }));
}

TEST(zm_Material, PrintIndentsByTheTabCountAndShowsTheTag) {
  zm_Material material;
  zm_ReportCapture capture;
  material.Print(1, "front");
  const std::vector<std::string>& tagged = capture.texts();
  // The same eight lines as without a tag; the tab count only shifts them, the closing brace
  // included.
  ASSERT_EQ(tagged.size(), 8u);
  EXPECT_EQ(tagged.front(), "\tMat[front] = {");
  EXPECT_EQ(tagged[1], "\t\talpha = 1;");
  EXPECT_EQ(tagged.back(), "\t}");
}
