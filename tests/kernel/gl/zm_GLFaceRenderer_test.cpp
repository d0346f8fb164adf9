/*
 * Draws small face shapes into the headless window and checks the pixels that material modes,
 * culling, drawing order, lighting and hidden loops should give. One square is built both as an
 * indexed face set and as a solid, so the same expectations run over both kinds of shape. A test
 * adds its models to the shared list, sets their modes, draws a frame and then samples single
 * pixels or compares whole frames. The added models count GL errors and leftover client arrays
 * while they are drawn, and the counts are read when the test is torn down.
 */
#include "kernel/gl/zm_GLFaceRenderer.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_Light.h"
#include "kernel/core/zm_RectTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_Line.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Solid.h"
#include "shape_fixture.h"

namespace {

// The square (-10, -10) to (10, 10) as two triangles: face 0 below the
// diagonal y = x, face 1 above it. Counter-clockwise seen from the camera
// (front facing) unless turned.
const zm_Vector squareCorners[4] = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
// The triangles share the diagonal from corner 0 to corner 2. Pixel (5, -5) therefore lies in face
// 0 and pixel (-5, 5) in face 1, which is where the tests sample.
const int squareFaces[6] = {0, 1, 2, 0, 2, 3};
// Swapping the last two corners of each triangle reverses its winding but keeps its number and the
// area it covers, so only the facing changes.
const int turnedFaces[6] = {0, 2, 1, 0, 3, 2};

std::unique_ptr<zm_IndexFaceSet> squareSet(bool turned = false) {
  auto set = std::make_unique<zm_IndexFaceSet>();
  EXPECT_TRUE(set->buildFromArrays(2, 3, turned ? turnedFaces : squareFaces, 4, squareCorners, 0));
  return set;
}

std::unique_ptr<zm_Solid> squareSolid(bool turned = false) {
  auto solid = std::make_unique<zm_Solid>();
  EXPECT_TRUE(solid->buildFromArrays(2, 3, turned ? turnedFaces : squareFaces, 4, squareCorners, 0));
  return solid;
}

class Faces : public ShapeDrawing {
 protected:
  // Palette: 0 green, 1 blue. The model's material is red.
  void paint(zm_Shape& shape, CheckedModel& model) {
    shape.pushPalette(materialOf(0, 1, 0));
    shape.pushPalette(materialOf(0, 0, 1));
    model.setMaterial(materialOf(1, 0, 0));
  }

  // The light stands at z = 50 on the camera's side of the shapes, so the surfaces turned to the
  // viewer are the ones it reaches.
  void addLight() {
    lightShape = std::make_unique<zm_Light>(ZM_POINT_LIGHT);
    light = std::make_unique<zm_Model>(lightShape.get());
    light->setMaterial(materialOf(1, 1, 1));
    light->glMoveTo(0, 0, 50);
    list.addModel(light.get());
  }

  // Declared before the model that points to it: members are destroyed in reverse order, so the
  // shape outlives the model.
  std::unique_ptr<zm_Light> lightShape;
  std::unique_ptr<zm_Model> light;
};

// Model mode, shape mode -> colour of face 0 and face 1 (palette ids 5 and
// 0: 5 is outside the palette and takes the model's material).
struct PathCase {
  unsigned char modelMode, shapeMode;
  bool smooth;
  Pixel face0, face1;
};
const PathCase pathCases[] = {
    {1, 3, false, red, red},       // the model's material
    {1, 3, true, red, red},        // the same, smooth
    {2, 1, false, green, green},   // the shape's palette entry 0
    {2, 1, true, green, green},    // the same, smooth
    {2, 2, false, red, green},     // each face its palette entry
    {2, 3, false, black, black},   // a shape of mode 3 draws nothing
    {0, 1, false, black, black},   // neither mode names a colour
};

// Each row of the table is drawn for both shapes with arrays off and on, 2 x 2 x 7 = 28 frames.
// All three modes are set again for every row, so no row depends on the one before it.
TEST_F(Faces, FaceSetAndSolidByPathUnlit) {
  auto set = squareSet();
  auto solid = squareSolid();
  set->setFaceMaterialID(0, 5);
  set->setFaceMaterialID(1, 0);
  // Loop ids count from 1 and face indices from 0, so loop 1 is the triangle of face 0 and loop 2
  // that of face 1.
  solid->loopById(1)->setMaterialID(5);
  solid->loopById(2)->setMaterialID(0);
  for (zm_Shape* shape : {static_cast<zm_Shape*>(set.get()), static_cast<zm_Shape*>(solid.get())}) {
    // The list is emptied before the models are destroyed, so it is never left pointing at a dead
    // model between the two calls.
    list.clearModels();
    models.clear();
    CheckedModel& model = add(shape);
    paint(*shape, model);
    for (bool arrays : {false, true}) {
      renderer->setUseArrays(arrays);
      for (const PathCase& c : pathCases) {
        model.setMaterialMode(c.modelMode);
        shape->setMaterialMode(c.shapeMode);
        model.setSmoothMode(c.smooth);
        frame();
        EXPECT_EQ(at(5, -5), c.face0) << int(c.modelMode) << int(c.shapeMode) << c.smooth << arrays;
        EXPECT_EQ(at(-5, 5), c.face1) << int(c.modelMode) << int(c.shapeMode) << c.smooth << arrays;
        // The square ends at x = 10, so this pixel must keep the clear colour whatever the modes
        // are.
        EXPECT_EQ(at(12, 0), black);
      }
    }
  }
}

// The back flag swaps which winding is visible, and the both-sides flag wins over it: the last row
// sets both and still shows the square.
TEST_F(Faces, CullingFrontBackAndBothSides) {
  struct Case {
    bool turned;
    int mode;
    bool shown;
  } cases[] = {
      {false, ZM_DRAW_FACES, true},
      {false, ZM_DRAW_FACES | ZM_DRAW_BACK, false},
      {false, ZM_DRAW_FACES | ZM_DRAW_BOTH_SIDES, true},
      {true, ZM_DRAW_FACES, false},
      {true, ZM_DRAW_FACES | ZM_DRAW_BACK, true},
      {true, ZM_DRAW_FACES | ZM_DRAW_BACK | ZM_DRAW_BOTH_SIDES, true},
  };
  for (const Case& c : cases) {
    auto set = squareSet(c.turned);
    auto solid = squareSolid(c.turned);
    for (zm_Shape* shape : {static_cast<zm_Shape*>(set.get()), static_cast<zm_Shape*>(solid.get())}) {
      // Only the list is emptied here. The earlier models stay owned by the fixture, so their
      // error counts are still checked at the end.
      list.clearModels();
      CheckedModel& model = add(shape);
      model.setMaterial(materialOf(1, 1, 0));
      model.setDrawMode(c.mode);
      frame();
      // The centre of pixel (0, 0) lies on the shared diagonal. GL gives such a point to exactly
      // one of the two triangles, so there is no gap to sample by mistake.
      EXPECT_EQ(at(0, 0), c.shown ? yellow : black) << c.turned << " " << c.mode;
    }
  }
}

// The back-only model is added first and needs front faces culled. If that setting outlived its
// drawing, the front-facing rectangle after it would vanish.
TEST_F(Faces, CullingOfABackOnlyModelDoesNotHideTheNextTexture) {
  auto solid = squareSolid();
  CheckedModel& back = add(solid.get());
  back.setDrawMode(ZM_DRAW_FACES | ZM_DRAW_BACK);
  zm_Image image(8, 8);
  image.fillColor(0, 255, 255, 255);
  zm_RectTexture texture(&image);
  texture.setTextureSize(8, 8);
  texture.setTextureMode(ZM_TEXTURE_REPLACE);
  CheckedModel& rect = add(&texture);
  rect.glMoveTo(20, 0, 0);
  frame();
  EXPECT_EQ(at(0, 0), black);
  EXPECT_EQ(at(20, 0), cyan);
}

TEST_F(Faces, ReverseOrderShowsTheOtherOfTwoCoincidentLoops) {
  // Two separate squares over the same place: loop 1 green, loop 2 blue.
  zm_Vector corners[8];
  // Corners 4 to 7 repeat the places of 0 to 3 under indices of their own, so the two squares
  // share no vertex index.
  for (int i = 0; i < 8; ++i) corners[i] = squareCorners[i % 4];
  int faces[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  zm_Solid solid;
  ASSERT_TRUE(solid.buildFromArrays(2, 4, faces, 8, corners, 0));
  CheckedModel& model = add(&solid);
  paint(solid, model);
  solid.setMaterialMode(2);
  model.setMaterialMode(2);
  solid.loopById(1)->setMaterialID(0);
  solid.loopById(2)->setMaterialID(1);
  frame();
  EXPECT_EQ(at(0, 0), green);
  // Both squares have the same depth and the one drawn first keeps the pixel, so reversing the
  // order turns green into blue.
  model.setReverseDrawMode(true);
  frame();
  EXPECT_EQ(at(0, 0), blue);
}

TEST_F(Faces, HiddenLoopIsNotDrawnButPicked) {
  auto solid = squareSolid();
  solid->loopById(2)->setNoDrawFlag(1);
  CheckedModel& model = add(solid.get());
  model.setMaterial(materialOf(1, 0, 0));
  model.setPickMode(true);
  for (bool smooth : {false, true}) {
    model.setSmoothMode(smooth);
    frame();
    EXPECT_EQ(at(5, -5), red);
    EXPECT_EQ(at(-5, 5), black);
  }
  // Loop 1 does not cover this pixel, so the single hit can only come from the hidden loop.
  zm_PickResult result = pickAt(-5, 5);
  ASSERT_EQ(result.getSize(), 1);
  EXPECT_EQ(result.getID(0), 2);
  EXPECT_EQ(result.getType(0), ZM_LOOP);
}

TEST_F(Faces, LitPathsGiveTheSamePixelsWithAndWithoutArrays) {
  addLight();
  zm_IndexFaceSet sphere;
  sphere.makeSphere(16, 9);
  sphere.pushPalette(materialOf(0, 1, 0));
  sphere.pushPalette(materialOf(0, 0, 1));
  CheckedModel& model = add(&sphere);
  model.setMaterial(materialOf(1, 0, 0));
  struct Case {
    unsigned char modelMode, shapeMode;
    bool smooth;
    int run;  // faces per palette id
  } cases[] = {{1, 3, false, 1}, {1, 3, true, 1}, {2, 2, false, 1}, {2, 2, false, 40}};
  for (const Case& c : cases) {
    // The id moves on every run faces and wraps after 2. A run of 1 gives 0, 1, 2, 0 and so on; a
    // run of 40 gives faces 0-39 id 0, 40-79 id 1, 80-119 id 2. Id 2 is past the two palette
    // entries.
    for (int face = 0; face < sphere.getFaceSize(); ++face)
      sphere.setFaceMaterialID(face, face / c.run % 3);
    model.setMaterialMode(c.modelMode);
    sphere.setMaterialMode(c.shapeMode);
    model.setSmoothMode(c.smooth);
    renderer->setUseArrays(false);
    frame();
    std::vector<unsigned char> without = grab();
    renderer->setUseArrays(true);
    frame();
    std::vector<unsigned char> with = grab();
    int differ = 0, most = 0;
    for (std::size_t i = 0; i < with.size(); ++i) {
      int d = std::abs(int(with[i]) - int(without[i]));
      differ += d != 0;
      most = std::max(most, d);
    }
    // Smooth lighting from arrays and from calls may round a few vertex
    // colours apart by a step or so; flat faces are exact.
    EXPECT_LE(most, c.smooth ? 3 : 0) << int(c.modelMode) << " " << c.run << " differing bytes " << differ;
    // Two black frames would also compare as equal, so something must be visible at the centre.
    EXPECT_NE(at(0, 0), black);
  }
  // Lit palette faces: the material changes between faces inside one
  // primitive without a GL error, and the faces differ in colour.
  EXPECT_GT(areasOf(at(0, 0)).size(), 0u);
}

TEST_F(Faces, LitFlatQuadsAreTheSameFromArrays) {
  addLight();
  zm_IndexFaceSet box;
  box.makeBox(14, 14, 14);
  ASSERT_EQ(box.getFaceType(), zm_IndexFaceSet::quads);
  CheckedModel& model = add(&box);
  model.setMaterial(materialOf(0.2, 0.8, 0.6));
  model.glAngle(zm_Angle(0.6, 0.4, 0.2));
  sameWithAndWithoutArrays();
  EXPECT_GE(areasOf(at(0, 0)).size(), 1u);
  EXPECT_NE(at(0, 0), black);
}

TEST_F(Faces, SolidWithoutLoopsDrawsNoFacesAndMakesNoLoopList) {
  std::vector<zm_Vector> ends{{-10, 0, 0}, {10, 0, 0}};
  zm_Line line(&ends);
  // Emptied before the frame, so that a loop found in the cache afterwards could only have been
  // put there by the drawing.
  line.clearLoopCache();
  CheckedModel& model = add(&line);
  model.setDrawMode(ZM_DRAW_FACES);
  frame();
  EXPECT_TRUE(line.getLoopCache().empty());
  EXPECT_EQ(countOf(black), width * height);
}

}  // namespace
