/*
 * Checks the defaults of zm_Light and how its setters treat values at the edge of their range.
 * Attenuation and spot exponent turn unusable input into zero without a word, while the cut-off
 * angle refuses input that is too large and reports it. A light also carries its own material
 * palette and can be handed to a zm_Model.
 */
#include "kernel/core/zm_Light.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_ReportCapture_support.h"

namespace {

const double pi = 3.141592653589793;

TEST(zm_Light, StartsWithItsDefaultsAndItsOwnPalette) {
  zm_Light light(ZM_SPOT_LIGHT);
  EXPECT_EQ(light.getObjectType(), ZM_LIGHT);
  EXPECT_EQ(light.getLightType(), ZM_SPOT_LIGHT);
  EXPECT_EQ(light.getAttenuation(0), 0.0);
  EXPECT_EQ(light.getAttenuation(1), 0.0);
  EXPECT_EQ(light.getSpotExponent(), 0.0);
  EXPECT_EQ(light.getSpotCutOff(), pi / 16);
  ASSERT_NE(light.getMatAdmin(), nullptr);
  EXPECT_EQ(light.getPaletteSize(), 0);
  light.setLightType(17);  // stored without a range test
  EXPECT_EQ(light.getLightType(), 17);

  zm_Model lamp(&light);
  EXPECT_EQ(lamp.getDrawMode(), ZM_DRAW_NONE);
}

TEST(zm_Light, SmallValuesBecomeZero) {
  // The threshold is 1e-8 and belongs to the kept values: 9e-9 becomes 0, 1e-8 stays. Negative
  // numbers and NAN become 0 as well, and there is no upper limit up to the 40 tried here.
  const struct {
    double value, stored;
  } cases[] = {{-1.0, 0.0}, {0.0, 0.0}, {9e-9, 0.0}, {NAN, 0.0}, {1e-8, 1e-8}, {0.5, 0.5}, {40.0, 40.0}};
  for (const auto& c : cases) {
    zm_Light light(ZM_POINT_LIGHT);
    light.setAttenuation(c.value, 0.5);
    EXPECT_EQ(light.getAttenuation(0), c.stored) << c.value;
    EXPECT_EQ(light.getAttenuation(1), 0.5);
    light.setAttenuation(0.25, c.value);
    EXPECT_EQ(light.getAttenuation(1), c.stored) << c.value;
    light.setSpotExponent(c.value);
    EXPECT_EQ(light.getSpotExponent(), c.stored) << c.value;
  }
  zm_Light light(ZM_POINT_LIGHT);
  light.setAttenuation(1.0, 2.0);
  // Only indices 0 and 1 exist; others answer 0 rather than a stored factor.
  EXPECT_EQ(light.getAttenuation(2), 0.0);
  EXPECT_EQ(light.getAttenuation(-1), 0.0);
}

TEST(zm_Light, TheCutOffStaysWithinAQuarterTurn) {
  const struct {
    double angle;
    bool taken;
    // Small and negative angles are accepted as 0. Angles above pi / 2 and NAN are refused, which
    // leaves the default pi / 16 in place.
    double stored;
  } cases[] = {{pi / 2, true, pi / 2}, {0.3, true, 0.3},     {1e-8, true, 1e-8},
               {-0.1, true, 0.0},      {5e-9, true, 0.0},    {2.0, false, pi / 16},
               {pi, false, pi / 16},   {NAN, false, pi / 16}};
  for (const auto& c : cases) {
    zm_Light light(ZM_SPOT_LIGHT);
    zm_ReportCapture capture;
    EXPECT_EQ(light.setSpotCutOff(c.angle), c.taken) << c.angle;
    EXPECT_EQ(light.getSpotCutOff(), c.stored) << c.angle;
    ASSERT_EQ(capture.count(), c.taken ? 0u : 1u) << c.angle;
    if (!c.taken) {
      EXPECT_EQ(capture.texts()[0],
                "zm_Light::setSpotCutOff -- ErrorCode 1\nSpot Cut Off Angle Error.");
    }
  }
}

}  // namespace
