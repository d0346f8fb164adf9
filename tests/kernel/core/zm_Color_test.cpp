/*
 * Checks which component values a four-float colour accepts and what state it is left in when one
 * is refused. Each refusal test builds a zm_ReportCapture before the refused call, then compares
 * the components with their earlier values and looks at the collected reports. The remaining tests
 * cover default values, copying, assignment and comparison, where the type id and a small
 * tolerance follow rules of their own.
 */
#include "kernel/core/zm_Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

// A refused constructor and a refused init leave the same text, because the report names init in
// both cases.
const std::vector<std::string> colorReport = {"zm_Color::init -- ErrorCode 1\nColor Value Error,"};

void expectComponents(const zm_Color& color, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(color.getR(), r);
  EXPECT_FLOAT_EQ(color.getG(), g);
  EXPECT_FLOAT_EQ(color.getB(), b);
  EXPECT_FLOAT_EQ(color.getA(), a);
}

}  // namespace

TEST(zm_Color, DefaultsAndTypeId) {
  zm_Color color;
  EXPECT_EQ(color.getObjectType(), ZM_COLOR);
  expectComponents(color, 0.2f, 0.2f, 0.2f, 1.0f);
  expectComponents(zm_Color(0.1, 0.5, 0.9), 0.1f, 0.5f, 0.9f, 1.0f);
  color.init();
  expectComponents(color, 0, 0, 0, 1);
  EXPECT_EQ(color.getArray()[1], color.getG());
}

TEST(zm_Color, InitAcceptsTheSlackAndRefusesBeyondIt) {
  struct Case {
    double value;
    bool accepted;
  };
  // The range 0 to 1 is widened by 0.0001 at both ends, so 1.0000999 passes and 1.0001001 fails.
  // NaN needs its own case: it compares false with everything, so a test for "too low or too high"
  // would let it through.
  const Case cases[] = {{1.00005, true},  {1.0002, false},   {-0.00005, true},
                        {-0.0002, false}, {1.0000999, true}, {1.0001001, false},
                        {NAN, false},     {INFINITY, false}};
  for (const Case& c : cases) {
    // The bad value visits each slot while the other three stay valid, which exposes a component
    // left out of the range check.
    for (int slot = 0; slot < 4; ++slot) {
      double values[4] = {0.1, 0.2, 0.3, 0.4};
      values[slot] = c.value;
      zm_Color color;
      color.init(0.5, 0.6, 0.7, 0.8);
      zm_ReportCapture capture;
      EXPECT_EQ(color.init(values[0], values[1], values[2], values[3]), c.accepted);
      if (c.accepted) {
        // A value within the slack is stored as given and not clamped: 1.00005 stays above 1.
        EXPECT_FLOAT_EQ(color.getArray()[slot], static_cast<float>(c.value));
        EXPECT_TRUE(capture.texts().empty());
      } else {
        expectComponents(color, 0.5f, 0.6f, 0.7f, 0.8f);
        EXPECT_EQ(capture.texts(), colorReport) << c.value << " in slot " << slot;
      }
    }
  }
}

TEST(zm_Color, SingleComponentSettersReportUnderInit) {
  zm_Color color;
  color.set(0.1, 0.2, 0.3, 0.4);
  zm_ReportCapture capture;
  EXPECT_FALSE(color.setR(2.0));
  EXPECT_FALSE(color.setA(-1.0));
  expectComponents(color, 0.1f, 0.2f, 0.3f, 0.4f);
  // Each refused setter makes its own report.
  EXPECT_EQ(capture.count(), 2u);
  EXPECT_TRUE(color.setB(1.0f));
  expectComponents(color, 0.1f, 0.2f, 1.0f, 0.4f);
}

TEST(zm_Color, OutOfRangeConstructionLeavesTheDefaultColour) {
  zm_ReportCapture capture;
  zm_Color color(3.0, 0.5, 0.5);
  expectComponents(color, 0.2f, 0.2f, 0.2f, 1.0f);
  EXPECT_EQ(capture.texts(), colorReport);
}

TEST(zm_Color, CopyKeepsComponentsAndAssignmentKeepsTheTypeId) {
  zm_Color source(0.25, 0.5, 0.75);
  zm_Color copy(source);
  expectComponents(copy, 0.25f, 0.5f, 0.75f, 1.0f);
  zm_Color target;
  // The id is changed first, otherwise source and target would both hold ZM_COLOR and a copied id
  // would go unnoticed.
  target.setObjectType(ZM_NONE);
  target = source;
  expectComponents(target, 0.25f, 0.5f, 0.75f, 1.0f);
  EXPECT_EQ(target.getObjectType(), ZM_NONE);
}

TEST(zm_Color, EqualityUsesTheTenThousandthStep) {
  struct Case {
    double redDifference;
    bool equal;
  };
  // Half a step of 0.0001 still counts as equal in both directions, ten steps do not.
  const Case cases[] = {{0.0, true}, {0.00005, true}, {-0.00005, true}, {0.001, false}};
  for (const Case& c : cases) {
    zm_Color a(0.5, 0.5, 0.5);
    zm_Color b(0.5 + c.redDifference, 0.5, 0.5);
    EXPECT_EQ(a == b, c.equal) << c.redDifference;
    EXPECT_EQ(a != b, !c.equal) << c.redDifference;
  }
}
