/*
 * Checks the starting values of a scene, its background and blend setters, and the change flag and
 * setters of the fog parameters. The flag is read through testAndClearChange, which also lowers
 * it, so the order and number of those calls matter in the tests. Fog setters are run from a table
 * of set and check pairs, each on a fresh object. A refused colour is observed through the
 * kernel's report log as well as through the value that stays.
 */
#include "kernel/core/zm_RenderScene.h"

#include <gtest/gtest.h>

#include <functional>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

TEST(zm_RenderScene, StartsBlackUnblendedWithoutFog) {
  zm_RenderScene scene;
  EXPECT_EQ(scene.getObjectType(), ZM_RENDERSCENE);
  EXPECT_EQ(scene.getBackgroundColor(), zm_Color(0, 0, 0));
  EXPECT_EQ(scene.getBackgroundColor().getA(), 1.0f);
  EXPECT_FALSE(scene.getBlendMode());
  EXPECT_EQ(scene.getFogMode(), 3);
  EXPECT_EQ(scene.getFogOption(), 2);
  EXPECT_EQ(scene.getFogStart(), 1.0);
  EXPECT_EQ(scene.getFogEnd(), 5.0);
  EXPECT_EQ(scene.getFogDensity(), 0.35);
  EXPECT_EQ(scene.getFogColor(), zm_Color(0.5, 0.5, 0.5));
  EXPECT_EQ(scene.getFogColor().getA(), 1.0f);
  // The first frame applies the fog.
  EXPECT_TRUE(scene.testAndClearChange());
  EXPECT_FALSE(scene.testAndClearChange());
  EXPECT_EQ(scene.getProjectionCount(), 0);
}

TEST(zm_RenderScene, BackgroundAndBlendSwitch) {
  zm_RenderScene scene;
  zm_Color translucent;
  translucent.set(0.1, 0.2, 0.3, 0.4);
  scene.setBackgroundColor(translucent);
  EXPECT_EQ(scene.getBackgroundColor(), translucent);  // alpha included
  scene.setBackgroundColor(0.7f, 0.8f, 0.9f);
  EXPECT_EQ(scene.getBackgroundColor(), zm_Color(0.7, 0.8, 0.9));
  // The three-component call sets alpha back to 1 and does not keep the 0.4 stored just before.
  EXPECT_EQ(scene.getBackgroundColor().getA(), 1.0f);
  scene.setBlendMode(true);
  EXPECT_TRUE(scene.getBlendMode());
}

// The mode, option, density and linear map are stored unchecked: a density of -2 stays, and so
// does a start of 9 beyond an end of 3.
TEST(zm_FogParam, EverySetterRaisesTheChangeFlagAndStoresAsGiven) {
  const struct {
    const char* name;
    std::function<void(zm_FogParam&)> set;
    std::function<bool(const zm_FogParam&)> stored;
  } cases[] = {
      {"mode", [](zm_FogParam& f) { f.setFogMode(7); },
       [](const zm_FogParam& f) { return f.getFogMode() == 7; }},
      {"option", [](zm_FogParam& f) { f.setFogOption(-1); },
       [](const zm_FogParam& f) { return f.getFogOption() == -1; }},
      {"density", [](zm_FogParam& f) { f.setFogDensity(-2.0); },
       [](const zm_FogParam& f) { return f.getFogDensity() == -2.0; }},
      {"linear map", [](zm_FogParam& f) { f.setFogLinearMap(9.0, 3.0); },
       [](const zm_FogParam& f) { return f.getFogStart() == 9.0 && f.getFogEnd() == 3.0; }},
      {"colour", [](zm_FogParam& f) { f.setFogColor(zm_Color(1, 0, 0)); },
       [](const zm_FogParam& f) { return f.getFogColor() == zm_Color(1, 0, 0); }},
      {"float colour", [](zm_FogParam& f) { f.setFogColor(0.0f, 1.0f, 0.0f, 0.5f); },
       [](const zm_FogParam& f) {
         return f.getFogColor().getG() == 1.0f && f.getFogColor().getA() == 0.5f;
       }},
      {"double colour", [](zm_FogParam& f) { f.setFogColor(0.0, 0.0, 1.0, 0.25); },
       [](const zm_FogParam& f) { return f.getFogColor().getB() == 1.0f && f.getFogColor().getA() == 0.25f; }},
  };
  for (const auto& c : cases) {
    zm_FogParam fog;
    // Lowers the flag a new object starts with; otherwise the check after the setter would pass
    // even if the setter raised nothing.
    EXPECT_TRUE(fog.testAndClearChange());
    c.set(fog);
    EXPECT_TRUE(c.stored(fog)) << c.name;
    EXPECT_TRUE(fog.testAndClearChange()) << c.name;
    EXPECT_FALSE(fog.testAndClearChange()) << c.name;
  }
}

TEST(zm_FogParam, AnOutOfRangeColourIsRefusedByTheColour) {
  zm_FogParam fog;
  // Must exist before the setter runs, since it collects only reports filed during its lifetime.
  zm_ReportCapture capture;
  fog.setFogColor(2.0, 0.0, 0.0, 1.0);
  // Red 2.0 is refused, so the starting grey remains whole, with no component taken over.
  EXPECT_EQ(fog.getFogColor(), zm_Color(0.5, 0.5, 0.5));
  EXPECT_EQ(capture.count(), 1u);
}

}  // namespace
