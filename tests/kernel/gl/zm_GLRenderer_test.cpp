/*
 * Checks the state and pixels a frame leaves behind: background, fog, blending, lights, projection
 * and camera, and also coordinate queries and frame capture. Most tests hand the renderer a list
 * or scene, draw a frame and then ask GL for the resulting state. The coordinate tests draw a
 * frame before they convert points, so the view and window size in use are those of the list just
 * set. Several tests switch lists or shapes between frames to show that settings of the earlier
 * one do not linger.
 */
#include "kernel/gl/zm_GLRenderer.h"

#include <GL/gl.h>

#include <cmath>

#include "gl_fixture.h"
#include "kernel/core/zm_GeomPlane.h"
#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_Light.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_RenderScene.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

using Renderer = GLFixture;

// The buffer is first cleared to white, so the black pixel can only come from the frame itself.
TEST_F(Renderer, FrameWithoutListClearsToOpaqueBlack) {
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  frame();
  EXPECT_EQ(pixel(10, 10), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(Renderer, SceneClearsToItsBackground) {
  zm_RenderScene scene;
  scene.setBackgroundColor(1.0f, 0.0f, 0.0f);
  renderer->setRenderList(&scene);
  frame();
  EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(width - 1, height - 1), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(Renderer, FogAndBlendingFollowTheSceneAndNeverReachAPlainList) {
  zm_RenderScene scene;
  scene.setFogMode(0);
  scene.setFogLinearMap(2.0, 9.0);
  scene.setBlendMode(true);
  renderer->setRenderList(&scene);
  frame();
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint fogMode = 0;
  glGetIntegerv(GL_FOG_MODE, &fogMode);
  EXPECT_EQ(fogMode, GL_LINEAR);
  GLfloat fogEnd = 0;
  glGetFloatv(GL_FOG_END, &fogEnd);
  EXPECT_FLOAT_EQ(fogEnd, 9.0f);

  // A plain list has no fog or blend settings of its own, so the renderer has to switch off what
  // the scene before it turned on.
  zm_RenderList plain;
  renderer->setRenderList(&plain);
  frame();
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));

  renderer->setRenderList(nullptr);
  renderer->setRenderList(&scene);  // back: a new display id applies the fog again
  frame();
  EXPECT_TRUE(glIsEnabled(GL_FOG));

  renderer->setRenderList(nullptr);
  frame();
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(Renderer, FogModesAndHintsAsTable) {
  struct Case {
    int mode, option;
    bool enabled;
    GLint glMode, hint;
  } cases[] = {
      {0, 0, true, GL_LINEAR, GL_FASTEST},
      {1, 1, true, GL_EXP, GL_NICEST},
      {2, 2, true, GL_EXP, GL_DONT_CARE},  // 2 is the plain exponential too
      {3, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    zm_RenderScene scene;
    scene.setFogMode(c.mode);
    scene.setFogOption(c.option);
    renderer->setRenderList(&scene);
    frame();
    EXPECT_EQ(bool(glIsEnabled(GL_FOG)), c.enabled) << c.mode;
    // With fog off there is no mode or hint to compare; the zeros in that row are never read.
    if (!c.enabled) continue;
    GLint mode = 0, hint = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    glGetIntegerv(GL_FOG_HINT, &hint);
    EXPECT_EQ(mode, c.glMode) << c.mode;
    EXPECT_EQ(hint, c.hint) << c.mode;
    renderer->setRenderList(nullptr);
  }
}

// The three densities 0.5, 0.25 and 0.75 all differ, so each value read back tells who set it
// last: the first frame, the direct GL call or the setter.
TEST_F(Renderer, FogIsAppliedAgainOnlyAfterASetter) {
  zm_RenderScene scene;
  scene.setFogMode(1);
  scene.setFogDensity(0.5);
  renderer->setRenderList(&scene);
  frame();
  glFogf(GL_FOG_DENSITY, 0.25f);  // someone else's change stays until a setter
  frame();
  GLfloat density = 0;
  glGetFloatv(GL_FOG_DENSITY, &density);
  EXPECT_FLOAT_EQ(density, 0.25f);
  scene.setFogDensity(0.75);
  frame();
  glGetFloatv(GL_FOG_DENSITY, &density);
  EXPECT_FLOAT_EQ(density, 0.75f);
}

TEST_F(Renderer, LightsBeyondTheEighthAreIgnored) {
  zm_RenderList list;
  std::vector<std::unique_ptr<zm_Light>> shapes;
  std::vector<std::unique_ptr<zm_Model>> lights;
  for (int i = 0; i < 9; ++i) {
    // The ninth light is the only spot, so it can be recognised by its cutoff if it takes over
    // another light's slot.
    shapes.push_back(std::make_unique<zm_Light>(i == 8 ? ZM_SPOT_LIGHT : ZM_POINT_LIGHT));
    lights.push_back(std::make_unique<zm_Model>(shapes.back().get()));
    lights.back()->glMoveTo(double(i), 0.0, 0.0);
    list.addModel(lights.back().get());
  }
  renderer->setRenderList(&list);
  frame();
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(glIsEnabled(GLenum(GL_LIGHT0 + i))) << i;
  GLfloat cutOff = 0;
  // GL_LIGHT7 is the eighth light, and 180 degrees is GL's cutoff for a light that shines in every
  // direction.
  glGetLightfv(GL_LIGHT7, GL_SPOT_CUTOFF, &cutOff);
  EXPECT_FLOAT_EQ(cutOff, 180.0f);  // the ninth, a spot, never became a light

  list.clearModels();
  zm_RenderList empty;
  // The new list has no lights, so the eight enabled for the old one must be switched off.
  renderer->setRenderList(&empty);
  frame();
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(glIsEnabled(GLenum(GL_LIGHT0 + i))) << i;
}

TEST_F(Renderer, ALightModelThatChangesShapeIsALightExactlyWhileItHoldsALight) {
  zm_RenderList list;
  zm_Light bulb(ZM_POINT_LIGHT);
  zm_IndexFaceSet box;
  box.makeBox(1, 1, 1);
  zm_Model lamp(&bulb);
  list.addModel(&lamp);
  renderer->setRenderList(&list);
  frame();
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));

  // The model stays in the list through all of these steps and only its shape changes, so whether
  // it counts as a light has to follow the shape.
  lamp.setShape(nullptr);
  frame();
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  lamp.setShape(&box);
  frame();
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));  // a face set is never read as a light
  lamp.setShape(&bulb);
  frame();
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
}

TEST_F(Renderer, AShapeMarkedAsALightButNoLightGivesNoGLLight) {
  zm_RenderList list;
  zm_IndexFaceSet box;
  box.makeBox(1, 1, 1);
  box.setObjectType(ZM_LIGHT);  // the type id alone does not make a zm_Light
  zm_Model fake(&box);
  list.addModel(&fake);
  // The list goes by the type id and does count this model as a light, so it is the renderer that
  // has to turn it down.
  ASSERT_EQ(list.getLightList().size(), 1u);
  renderer->setRenderList(&list);
  frame();
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(Renderer, PerspectiveAndOrthographicProjections) {
  zm_RenderList list;
  zm_OrthoBox box(-2, 2, -1, 1, 0, 10);
  list.setProjection(&box);
  renderer->setRenderList(&list);
  frame();
  // GL stores the matrix by columns, so elements 0 and 5 are the x and y scales. The box is 4 wide
  // and 2 high, which gives 2 / 4 = 0.5 and 2 / 2 = 1.
  GLdouble m[16];
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  EXPECT_DOUBLE_EQ(m[0], 0.5);  // 2 / (right - left)
  EXPECT_DOUBLE_EQ(m[5], 1.0);
  EXPECT_DOUBLE_EQ(m[15], 1.0);

  zm_Perspective perspective(zm_Perspective::pi / 2, 1.0, 100.0);
  list.setProjection(&perspective);
  frame();
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  EXPECT_NEAR(m[5], 1.0, 1e-12);  // cot(45 degrees)
  // The x scale is the y scale times height over width, here 48 / 64 = 0.75, so that shapes keep
  // their proportions.
  EXPECT_NEAR(m[0], double(height) / width, 1e-12);
  // This element copies -z into w, which gives the division by depth; in an orthographic matrix it
  // is 0.
  EXPECT_DOUBLE_EQ(m[11], -1.0);
}

TEST_F(Renderer, ZeroHeightDividesNothingByZero) {
  // A height of 0 would make width over height infinite, and that would spread into the matrix.
  renderer->resize(width, 0);
  zm_RenderList list;
  renderer->setRenderList(&list);
  frame();
  GLdouble m[16];
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  for (double v : m) EXPECT_TRUE(std::isfinite(v));
  zm_Vector nearPoint, farPoint;
  EXPECT_FALSE(renderer->unproject(1, 1, nearPoint, farPoint));
}

TEST_F(Renderer, WindowPositionOfTheCentreAndBack) {
  renderer->resize(640, 480);
  zm_RenderList list;
  renderer->setRenderList(&list);
  frame();
  zm_Vector out;
  ASSERT_TRUE(renderer->getWindowPosition(zm_Vector(0, 0, -10), out));
  EXPECT_NEAR(out.x, 320.0, 1e-9);
  // Window y counts pixel rows from the top: the centre is at 240 from the bottom in GL, and 480 -
  // 1 - 240 = 239.
  EXPECT_NEAR(out.y, 239.0, 1e-9);

  zm_Vector nearPoint, farPoint;
  ASSERT_TRUE(renderer->unproject(320.0, 239.0, nearPoint, farPoint));
  EXPECT_NEAR(nearPoint.x, 0.0, 1e-9);
  EXPECT_NEAR(nearPoint.y, 0.0, 1e-9);
  // The near and far points lie on the clipping planes of the projection in use, at z = -1 and z =
  // -6000. The far one gets a wide tolerance because a small rounding in the matrix grows with
  // distance.
  EXPECT_NEAR(nearPoint.z, -1.0, 1e-6);  // GL keeps its matrices in floats
  EXPECT_NEAR(farPoint.z, -6000.0, 2.0);

  zm_Vector onPlane;
  zm_GeomPlane plane;
  ASSERT_TRUE(plane.setByNormal(zm_Vector(0, 0, -50), zm_Vector(0, 0, 1)));
  ASSERT_TRUE(renderer->getProjectPosition(320.0, 239.0, plane, onPlane));
  EXPECT_NEAR(onPlane.z, -50.0, 1e-6);
  zm_Vector along;
  ASSERT_TRUE(renderer->getProjectPosition(320.0, 239.0, 7.0, along));
  // The ray through the centre runs straight along -z, so a distance of 7 gives z = -7.
  EXPECT_NEAR(along.z, -7.0, 1e-6);
}

// The output starts with values no query would give by chance, so a write on the failing path
// would show.
TEST_F(Renderer, CoordinateQueriesWithoutListLeaveTheOutputAlone) {
  zm_Vector out(1, 2, 3);
  zm_GeomPlane plane;
  EXPECT_FALSE(renderer->getProjectPosition(1, 1, plane, out));
  EXPECT_FALSE(renderer->getProjectPosition(1, 1, 5.0, out));
  EXPECT_EQ(out.x, 1.0);
  EXPECT_EQ(out.z, 3.0);
}

TEST_F(Renderer, CameraMovesTheView) {
  zm_RenderList list;
  zm_Model camera;
  // With the camera at x = 5, a point at x = 5 lies straight ahead and lands in the middle column,
  // 64 / 2 = 32.
  camera.glMoveTo(5.0, 0.0, 0.0);
  list.setCamera(&camera);
  renderer->setRenderList(&list);
  frame();
  zm_Vector out;
  ASSERT_TRUE(renderer->getWindowPosition(zm_Vector(5, 0, -10), out));
  EXPECT_NEAR(out.x, width / 2.0, 1e-9);
}

TEST_F(Renderer, CaptureCopiesTheFrameTopRowFirst) {
  zm_RenderScene scene;
  scene.setBackgroundColor(0.0f, 0.0f, 1.0f);
  renderer->setRenderList(&scene);
  frame();
  // A green top row drawn straight into the buffer.
  glScissor(0, height - 1, width, 1);
  // The scissor limits the clear to GL row 47, the top one, since GL counts rows from the bottom.
  // It is switched off again so that it does not clip later drawing.
  glEnable(GL_SCISSOR_TEST);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  zm_Image image;
  EXPECT_FALSE(renderer->captureFrame(nullptr, true));
  ASSERT_TRUE(renderer->captureFrame(&image, true));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ASSERT_EQ(image.getWidth(), width);
  ASSERT_EQ(image.getHeight(), height);
  // Row 0 of the image must be the green top row and row 1 already blue. A copy made bottom row
  // first would put the green in row 47.
  EXPECT_EQ(image.getG(3, 0), 255);
  EXPECT_EQ(image.getB(3, 0), 0);
  EXPECT_EQ(image.getB(3, 1), 255);
  EXPECT_EQ(image.getB(3, height - 1), 255);
}

TEST_F(Renderer, InitCountsRenderersAndResetCountsToo) {
  // The counter is shared by all renderers and the fixture's own may already have raised it, so
  // only the increase is checked.
  unsigned before = zm_GLRenderer::getGlobalCounter();
  zm_GLRenderer other;
  other.init(10, 10);
  EXPECT_EQ(zm_GLRenderer::getGlobalCounter(), before + 1);
  other.resetTextures();
  EXPECT_EQ(zm_GLRenderer::getGlobalCounter(), before + 2);
  EXPECT_TRUE(other.getUseArrays());
  EXPECT_TRUE(other.getTextureBindCache());
}

}  // namespace
