/*
 * Exercises a model as a scene object: its defaults, the draw mode taken from its shape, guarded
 * setters, colours and material inherited through parents, and two sphere collision checks.
 * Placement ties the later tests together: glMoveTo and glAngle set the current pose, takeSnapshot
 * records it, and both restoreSnapshot and the swept-sphere checks work between that record and
 * the current pose. Refusing setters keep the old value, so it is read back after a refused call.
 * Shapes and parents are referred to by pointer and declared before the models that use them.
 */
#include "kernel/core/zm_Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/core/zm_Quaternion.h"
#include "kernel/core/zm_Shape.h"

namespace {

void expectNear(const zm_Vector& actual, const zm_Vector& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

// ASSERT_NE leaves just this helper when the colour is null, which keeps the reads below from
// dereferencing null; the calling test is marked failed but carries on.
void expectColor(const zm_Color* color, float r, float g, float b, float a) {
  ASSERT_NE(color, nullptr);
  EXPECT_FLOAT_EQ(color->getR(), r);
  EXPECT_FLOAT_EQ(color->getG(), g);
  EXPECT_FLOAT_EQ(color->getB(), b);
  EXPECT_FLOAT_EQ(color->getA(), a);
}

// The ids differ by exactly 1 because no model is created between the two. The first id is merely
// checked to be at least 1, since tests run earlier in the same process may have used lower ones.
TEST(zm_Model, StartsWithTheDefaultsAndConsecutiveIds) {
  zm_Model first, second;
  EXPECT_EQ(first.getObjectType(), ZM_MODEL);
  EXPECT_EQ(second.getID(), first.getID() + 1);
  EXPECT_GE(first.getID(), 1u);
  EXPECT_EQ(first.getShape(), nullptr);
  EXPECT_EQ(first.getDrawMode(), ZM_DRAW_NONE);
  EXPECT_EQ(first.getMaterialMode(), 1);
  EXPECT_EQ(first.getPointSize(), 1.0);
  EXPECT_EQ(first.getLineWidth(), 1.0);
  EXPECT_EQ(first.getBoundingRadius(), 0.0);
  EXPECT_FALSE(first.getPickMode() || first.getSmoothMode() || first.getReverseDrawMode());
  EXPECT_FALSE(first.isInTree());
  EXPECT_FALSE(first.hasOwnMaterial());
  EXPECT_FALSE(first.hasSnapshot());
  EXPECT_EQ(first.getParent(), nullptr);
  EXPECT_EQ(first.getPointColor(), nullptr);
  EXPECT_EQ(first.getLineColor(), nullptr);
  EXPECT_EQ(*first.getMaterial(), zm_Material());
}

TEST(zm_Model, TheShapeTypeChoosesTheDrawMode) {
  const struct {
    int type;
    int mode;
  } cases[] = {
      {9, ZM_DRAW_FACES},  {13, ZM_DRAW_FACES}, {14, ZM_DRAW_FACES},           {15, ZM_DRAW_FACES},
      {17, ZM_DRAW_FACES}, {18, ZM_DRAW_FACES}, {ZM_INDEXFACESET, ZM_DRAW_FACES},
      {ZM_SOLID, ZM_DRAW_FACES}, {ZM_LINE, ZM_DRAW_LINES}, {11, ZM_DRAW_LINES},
      {16, ZM_DRAW_LINES}, {ZM_POINT, ZM_DRAW_POINTS}, {ZM_LIGHT, ZM_DRAW_NONE},
      {ZM_TEXTURE, ZM_DRAW_NONE}, {ZM_SHAPE, ZM_DRAW_NONE},
  };
  for (const auto& c : cases) {
    zm_Shape shape(c.type);
    zm_Model model(&shape);
    EXPECT_EQ(model.getDrawMode(), c.mode) << "type " << c.type;
    EXPECT_EQ(model.getShape(), &shape);
  }
}

TEST(zm_Model, ASameTypeShapeKeepsTheDrawModeAnotherTypeResetsIt) {
  zm_Shape faces(ZM_INDEXFACESET), otherFaces(ZM_INDEXFACESET), points(ZM_POINT);
  zm_Model model(&faces);
  EXPECT_EQ(model.getDrawMode(), ZM_DRAW_FACES);
  // The combined mode differs from what the type alone would give, so it shows whether setShape
  // touched the mode: a shape of the same type keeps both bits, and so does removing the shape.
  model.setDrawMode(ZM_DRAW_FACES | ZM_DRAW_LINES);
  model.setShape(&otherFaces);
  EXPECT_EQ(model.getDrawMode(), ZM_DRAW_FACES | ZM_DRAW_LINES);
  model.setShape(nullptr);
  EXPECT_EQ(model.getDrawMode(), ZM_DRAW_FACES | ZM_DRAW_LINES);
  EXPECT_EQ(model.getShape(), nullptr);
  model.setShape(&points);  // after no shape at all: set from the type
  EXPECT_EQ(model.getDrawMode(), ZM_DRAW_POINTS);
  model.setShape(&faces);
  EXPECT_EQ(model.getDrawMode(), ZM_DRAW_FACES);
}

// The limit for point size and line width lies between 1e-8, refused, and 2e-8, stored. NAN and
// negatives are refused too, leaving the default 1.0.
TEST(zm_Model, SizesAndRadiusRefuseTinyValuesSilently) {
  const struct {
    double value;
    bool taken;
  } cases[] = {{0.0, false}, {1e-9, false}, {1e-8, false}, {-2.0, false},
               {NAN, false}, {2e-8, true},  {2.5, true}};
  for (const auto& c : cases) {
    zm_Model model;
    model.setPointSize(c.value);
    model.setLineWidth(c.value);
    double expected = c.taken ? c.value : 1.0;
    EXPECT_EQ(model.getPointSize(), expected) << c.value;
    EXPECT_EQ(model.getLineWidth(), expected) << c.value;
  }
  zm_Model model;
  // The radius has a lower limit than the sizes: 1e-9 is stored here, while setPointSize refuses
  // it.
  model.setBoundingRadius(1e-9);
  EXPECT_EQ(model.getBoundingRadius(), 1e-9);
  model.setBoundingRadius(0.0);
  model.setBoundingRadius(-1.0);
  EXPECT_EQ(model.getBoundingRadius(), 1e-9);
}

TEST(zm_Model, PlainStoresReadBack) {
  zm_Model model;
  model.setMaterialMode(2);
  model.setPickMode(true);
  model.setSmoothMode(true);
  model.setReverseDrawMode(true);
  model.setTag(-7);
  EXPECT_EQ(model.getMaterialMode(), 2);
  EXPECT_TRUE(model.getPickMode() && model.getSmoothMode() && model.getReverseDrawMode());
  EXPECT_EQ(model.getTag(), -7);
}

TEST(zm_Model, PointAndLineColoursAreMadeOnFirstUseAndTakeNoAlpha) {
  zm_Model model;
  model.setPointColor(0.1f, 0.2f, 0.3f);
  expectColor(model.getPointColor(), 0.1f, 0.2f, 0.3f, 1.0f);
  zm_Color translucent;
  translucent.set(0.4, 0.5, 0.6, 0.25);
  model.setLineColor(&translucent);
  expectColor(model.getLineColor(), 0.4f, 0.5f, 0.6f, 1.0f);
  // Null does not remove a colour: it leaves stored values alone, and on a model without a colour
  // it creates none. Removal takes deletePointColor or deleteLineColor.
  model.setLineColor(nullptr);
  expectColor(model.getLineColor(), 0.4f, 0.5f, 0.6f, 1.0f);
  model.setPointColor(nullptr);
  expectColor(model.getPointColor(), 0.1f, 0.2f, 0.3f, 1.0f);

  zm_Model fresh;
  fresh.setPointColor(nullptr);
  EXPECT_EQ(fresh.getPointColor(), nullptr);
  // Out of range: the colour is made (grey) and refuses the values.
  fresh.setPointColor(2.0f, 0.0f, 0.0f);
  expectColor(fresh.getPointColor(), 0.2f, 0.2f, 0.2f, 1.0f);

  model.deletePointColor();
  model.deleteLineColor();
  EXPECT_EQ(model.getPointColor(), nullptr);
  EXPECT_EQ(model.getLineColor(), nullptr);
}

TEST(zm_Model, ColoursAndMaterialAreInheritedUpTheParentChain) {
  zm_Model grandparent, parent, child;
  ASSERT_TRUE(parent.setParent(&grandparent, false));
  ASSERT_TRUE(child.setParent(&parent, false));

  // Addresses are compared rather than values, because the models start with equal materials and
  // the address tells whose was found.
  EXPECT_EQ(child.findMaterial(), grandparent.getMaterial());  // the topmost by default
  EXPECT_EQ(child.findPointColor(), nullptr);
  EXPECT_EQ(child.findLineColor(), nullptr);

  zm_Material red;
  red.setAmbientDiffuse(1.0, 0.0, 0.0);
  grandparent.setMaterial(red);
  EXPECT_EQ(child.findMaterial(), grandparent.getMaterial());
  EXPECT_EQ(*grandparent.getMaterial(), red);
  // The search starts at the model itself and stops at the nearest own material, so the parent now
  // hides the grandparent although both hold equal values.
  parent.setMaterial(red);
  EXPECT_EQ(child.findMaterial(), parent.getMaterial());
  parent.unsetMaterial();
  grandparent.unsetMaterial();
  EXPECT_EQ(child.findMaterial(), grandparent.getMaterial());
  EXPECT_EQ(*grandparent.getMaterial(), red);  // the values stay
  // Setting a material is what counts, not its contents: a default-valued one still ends the
  // search at the child.
  child.setMaterial(zm_Material());
  EXPECT_EQ(child.findMaterial(), child.getMaterial());

  grandparent.setPointColor(1.0f, 0.0f, 0.0f);
  parent.setLineColor(0.0f, 1.0f, 0.0f);
  EXPECT_EQ(child.findPointColor(), grandparent.getPointColor());
  EXPECT_EQ(child.findLineColor(), parent.getLineColor());
  child.setLineColor(0.0f, 0.0f, 1.0f);
  EXPECT_EQ(child.findLineColor(), child.getLineColor());
  child.deleteLineColor();
  EXPECT_EQ(child.findLineColor(), parent.getLineColor());
  EXPECT_EQ(grandparent.findLineColor(), nullptr);
}

TEST(zm_Model, SnapshotsAreRestoredAndInterpolated) {
  zm_Model model;
  EXPECT_FALSE(model.restoreSnapshot());
  EXPECT_FALSE(model.restoreSnapshot(0.5));

  model.glMoveTo(1.0, 2.0, 3.0);
  model.glAngle(zm_Angle(0.2, 0.0, 0.0));
  model.takeSnapshot();
  model.glMoveTo(5.0, 2.0, -1.0);
  model.glAngle(zm_Angle(0.8, 0.0, 0.0));

  // The ratio must lie above a small limit and be at most 1, so both 1e-9 and 1.0000001 fail, as
  // does NAN.
  for (double refused : {0.0, 1e-9, -0.5, 1.0000001, double(NAN)}) {
    EXPECT_FALSE(model.restoreSnapshot(refused)) << refused;
    expectNear(model.getPosition(), zm_Vector(5, 2, -1), "refused ratio keeps the placement");
  }
  ASSERT_TRUE(model.restoreSnapshot(1.0));
  expectNear(model.getPosition(), zm_Vector(5, 2, -1), "t = 1");
  EXPECT_NEAR(model.getAngle().head, 0.8, 1e-9);

  // Halfway from the snapshot (1, 2, 3) to the current (5, 2, -1) is (3, 2, 1), and heads 0.2 and
  // 0.8 give 0.5. Interpolating overwrites the current pose; the call with ratio 1.0 could go
  // before this one because it leaves the end pose in place.
  ASSERT_TRUE(model.restoreSnapshot(0.5));
  expectNear(model.getPosition(), zm_Vector(3, 2, 1), "t = 0.5");
  EXPECT_NEAR(model.getAngle().head, 0.5, 1e-9);  // halfway about one axis
  expectNear(model.getVec(), zm_Vector(std::sin(0.5), 0, -std::cos(0.5)), "vectors follow");

  // The snapshot survives interpolation, so a full restore still finds the first pose.
  ASSERT_TRUE(model.restoreSnapshot());
  expectNear(model.getPosition(), zm_Vector(1, 2, 3), "restored");
  EXPECT_NEAR(model.getAngle().head, 0.2, 1e-9);
  expectNear(model.getVec(), zm_Vector(std::sin(0.2), 0, -std::cos(0.2)), "restored vectors");
}

TEST(zm_Model, SpheresOverlapByWorldPositionAndRadius) {
  const struct {
    double distance, radiusA, radiusB;
    bool overlap;
  } cases[] = {{3.0, 1.0, 1.0, false}, {1.5, 1.0, 1.0, true}, {3.0, 2.5, 1.0, true},
               {0.0, 0.0, 0.0, true}};
  for (const auto& c : cases) {
    // New models per row are needed: setBoundingRadius refuses 0.0, so the last row relies on the
    // radius still being the default 0.0.
    zm_Model a, b;
    b.glMoveTo(c.distance, 0.0, 0.0);
    a.setBoundingRadius(c.radiusA);
    b.setBoundingRadius(c.radiusB);
    // The centre distance is held against the sum of the radii: 3.0 against 2.0 misses, while 1.5
    // against 2.0 and 3.0 against 3.5 overlap. Both directions are asked because the answer must
    // not depend on the caller.
    EXPECT_EQ(a.spheresOverlap(&b), c.overlap) << c.distance;
    EXPECT_EQ(b.spheresOverlap(&a), c.overlap) << c.distance;
  }
  zm_Model a;
  EXPECT_FALSE(a.spheresOverlap(nullptr));

  // The world position counts: a child of a moved parent.
  zm_Model parent, child, other;
  ASSERT_TRUE(child.setParent(&parent, false));
  parent.glMoveTo(10.0, 0.0, 0.0);
  other.glMoveTo(10.5, 0.0, 0.0);
  child.setBoundingRadius(1.0);
  other.setBoundingRadius(1.0);
  // By its own position the child would be 10.5 from other, beyond the radii sum of 2; with the
  // parent's move it is 0.5 away.
  EXPECT_TRUE(child.spheresOverlap(&other));
}

TEST(zm_Model, SweptSpheresNeedBothSnapshots) {
  zm_Model a, b;
  a.setBoundingRadius(1.0);
  b.setBoundingRadius(1.0);
  a.glMoveTo(-10.0, 0.0, 0.0);
  b.glMoveTo(10.0, 0.0, 0.0);
  EXPECT_FALSE(a.sweptSpheresCollide(&b));
  EXPECT_EQ(a.timeOfContact(&b), 0.0);
  a.takeSnapshot();
  a.glMoveTo(10.0, 0.0, 0.0);
  EXPECT_FALSE(a.sweptSpheresCollide(&b));  // b has no snapshot yet
  // With no move after its snapshot, b has a path of zero length and takes part as a standing
  // sphere while a sweeps from x = -10 to 10.
  b.takeSnapshot();
  EXPECT_TRUE(a.sweptSpheresCollide(&b));
  EXPECT_TRUE(b.sweptSpheresCollide(&a));
  // Moving 20 along x, the spheres touch with 2 left between the centres.
  EXPECT_NEAR(a.timeOfContact(&b), 18.0 / 20.0, 1e-9);
  EXPECT_FALSE(a.sweptSpheresCollide(nullptr));
  EXPECT_EQ(a.timeOfContact(nullptr), 0.0);

  b.glMoveTo(10.0, 5.0, 0.0);
  // The new snapshot makes b stand still at y = 5 instead of sweeping up from y = 0. The centres
  // then come no nearer than 5, against a radii sum of 2.
  b.takeSnapshot();
  EXPECT_FALSE(a.sweptSpheresCollide(&b));  // passes 5 away
}

}  // namespace
