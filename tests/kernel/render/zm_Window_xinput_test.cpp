// A 3D stage under the X server: its items drawn through GL into its window
// and read back after the swap, drawn again by the frame pass after an
// expose, a resize, and closing between frames; its textures beside a
// headless renderer's.
#include "kernel/render/zm_Window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>  // before Xlib

#include <mutex>
#include <thread>

#include "gui/core/RyEngine.h"
#include "gui/core/RyImage.h"
#include <cmath>
#include <memory>

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/core/zm_RectTexture.h"
#include "kernel/shapes/zm_Curve.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_MeshTexture.h"
#include "kernel/shapes/zm_Point.h"
#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_Line.h"
#include "kernel/solid/zm_Solid.h"
#include "kernel/gl/zm_GLRenderer.h"
#include "kernel/render/Ry3DItem.h"
#include "kernel/render/zm_ItemScene.h"
#include "platform/glcontext.h"
#include "platform/testing.h"
#include "support/wait.h"
#include "support/x_server.h"

namespace {

class Stage3D : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server.dpy(), nullptr);
    // A loaded machine may take longer than the engine's 5 s to make a
    // window; the test must not go on without it (a safety bound only).
    RyEngine::windowThreadWaitMs = 60000;
    top = new RyStageBase;
    top->x = 100;
    top->y = 100;
    top->w = 300;
    top->h = 200;
    top->resetDirtyRect();
    top->openTopLevel(true, nullptr, nullptr);
    stage = new zm_Window;
    stage->x = 10;
    stage->y = 10;
    stage->w = 200;
    stage->h = 150;
    stage->resetDirtyRect();
    ASSERT_EQ(top->addChild(stage, true), 1);
    scene.stage = stage;
    stage->itemScene = &scene;
    picture.fill(0, 0, 255, 255);
    item = new Ry3DItem(20, 30, 50, 40);
    item->setImage(&picture);
    Ry3DItemBase::attachToStage(&scene, item, true);
    // A frame swapped before the server maps the window is lost.
    ASSERT_TRUE(testsupport::waitUntil([&] {
      return stage->created && server.viewable(plat::testing::xWindowOf(stage->window));
    })) << "the stage's window did not show";
  }
  void TearDown() override {
    delete item;
    delete stage;
    delete top;
    freeDeletedObjects();
  }
  uint32_t pixel(int x, int y) { return server.pixel(plat::testing::xWindowOf(stage->window), x, y); }

  testsupport::ServerBase server;
  RyStageBase* top = nullptr;
  zm_Window* stage = nullptr;
  zm_ItemScene scene;
  RyImage picture{50, 40};
  Ry3DItem* item = nullptr;
};

TEST_F(Stage3D, ShowsItsItemsAfterTheSwap) {
  ASSERT_TRUE(testsupport::waitUntil([&] { return stage->created.load(); }));
  ASSERT_TRUE(stage->renderFrame());
  EXPECT_TRUE(testsupport::waitUntil([&] { return pixel(20, 30) == 0x0000FF && pixel(69, 69) == 0x0000FF; }));
  EXPECT_EQ(pixel(19, 30), 0x000000u);
  EXPECT_EQ(pixel(70, 50), 0x000000u);

  zm_PickResult result;
  item->setPickMode(true);
  pick3DModels(stage, 40, 40, &result);
  ASSERT_EQ(result.getSize(), 1);
  EXPECT_EQ(result.getModel(0), static_cast<zm_Model*>(item));
}

// Whether the stage waits for a frame pass; the window thread writes the
// dirty rectangle under the lock. (The test thread is the application
// thread: it runs the frame pass, flushDirtyRects, itself.)
bool dirty(RyStageBase* stage) {
  RyLockGuard hold(globalLock);
  return !stage->dirtyRectIsEmpty();
}

// Nothing draws the stage but the frame pass: its first showing and an
// expose after another window covered it make it dirty, and the next pass
// draws it again. The window thread paints nothing into it meanwhile.
TEST_F(Stage3D, AnExposedStageIsDrawnAgainByTheNextFramePass) {
  auto shown = [&] { return pixel(20, 30) == 0x0000FF && pixel(69, 69) == 0x0000FF; };
  ASSERT_TRUE(testsupport::waitUntil([&] {
    globalEngine->flushDirtyRects();
    return shown();
  })) << "the first showing is drawn";
  globalEngine->flushDirtyRects();
  EXPECT_FALSE(dirty(stage));

  Display* dpy = server.dpy();
  unsigned long xid = plat::testing::xWindowOf(stage->window);
  int sx = 0, sy = 0;
  Window child;
  XTranslateCoordinates(dpy, xid, DefaultRootWindow(dpy), 0, 0, &sx, &sy, &child);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = WhitePixel(dpy, DefaultScreen(dpy));
  Window cover =
      XCreateWindow(dpy, DefaultRootWindow(dpy), sx, sy, 200, 150, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
  XMapRaised(dpy, cover);
  XSync(dpy, False);
  // What the screen shows there: a window's own obscured pixels read as
  // undefined.
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return server.pixel(DefaultRootWindow(dpy), sx + 20, sy + 30) == 0xFFFFFF; }));
  XDestroyWindow(dpy, cover);
  XSync(dpy, False);

  ASSERT_TRUE(testsupport::waitUntil([&] { return dirty(stage); }))
      << "the expose marks the stage dirty";
  EXPECT_EQ(pixel(20, 30), 0xFFFFFFu) << "the cover's pixels stay until the frame pass";
  globalEngine->flushDirtyRects();
  EXPECT_TRUE(testsupport::waitUntil(shown)) << "the frame pass draws the exposed stage";
  EXPECT_EQ(pixel(19, 30), 0x000000u);
  EXPECT_FALSE(dirty(stage));
}

TEST_F(Stage3D, AResizedStageDrawsAtItsNewSize) {
  ASSERT_TRUE(testsupport::waitUntil([&] { return stage->created.load(); }));
  ASSERT_TRUE(stage->renderFrame());
  stage->resize(100, 100);
  item->updatePlacement();
  ASSERT_TRUE(stage->renderFrame());
  EXPECT_EQ(stage->renderer->getWidth(), 100);
  EXPECT_TRUE(testsupport::waitUntil([&] { return pixel(20, 30) == 0x0000FF && pixel(69, 69) == 0x0000FF; }));
}

TEST_F(Stage3D, ClosingBetweenFramesReleasesTheContextFirst) {
  ASSERT_TRUE(testsupport::waitUntil([&] { return stage->created.load(); }));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(stage->renderFrame());
  unsigned long errorsBefore = plat::testing::absorbedXErrors();
  delete stage;
  stage = nullptr;
  XSync(server.dpy(), False);
  EXPECT_EQ(plat::testing::absorbedXErrors(), errorsBefore) << "no GL call after its window went";
  EXPECT_EQ(scene.stage, nullptr);
  // The items stay usable without a stage.
  item->updatePlacement();
}

// The stage's scene drawn once more in a headless context on a thread of
// its own, as a capture would; the item's picture centre read back.
uint32_t drawnHeadless(zm_ItemScene& scene, int w, int h) {
  uint32_t centre = 0xFFFFFFFF;
  std::thread capture([&] {
    plat::GLContextHandle context = plat::createHeadlessGLContext(w, h);
    if (!context || !plat::makeGLContextCurrent(context.get())) return;
    zm_GLRenderer::initGLState();
    {
      zm_GLRenderer renderer;
      renderer.init(w, h);
      renderer.setRenderList(&scene.renderScene);
      renderer.drawFrame(false);
      unsigned char p[4] = {0, 0, 0, 0};
      glReadPixels(45, h - 1 - 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
      centre = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  });
  capture.join();
  return centre;
}

// Window contexts and headless ones keep separate texture objects: one
// item's picture shows in both, and a change drawn in one reaches the other.
TEST_F(Stage3D, OneTextureShowsInTheWindowAndHeadless) {
  ASSERT_TRUE(testsupport::waitUntil([&] { return stage->created.load(); }));
  auto shows = [&](uint32_t colour) {
    return testsupport::waitUntil([&] { return pixel(45, 50) == colour; });
  };
  ASSERT_TRUE(stage->renderFrame());
  EXPECT_TRUE(shows(0x0000FF));
  EXPECT_EQ(drawnHeadless(scene, stage->w, stage->h), 0x0000FFu);
  ASSERT_TRUE(stage->renderFrame());
  EXPECT_TRUE(shows(0x0000FF)) << "the headless renderer left the window's texture alone";

  picture.fill(0, 255, 0, 255);
  item->setImage(&picture);
  ASSERT_TRUE(stage->renderFrame());
  EXPECT_TRUE(shows(0x00FF00));
  EXPECT_EQ(drawnHeadless(scene, stage->w, stage->h), 0x00FF00u);
  picture.fill(255, 0, 0, 255);
  item->setImage(&picture);
  EXPECT_EQ(drawnHeadless(scene, stage->w, stage->h), 0xFF0000u);
  ASSERT_TRUE(stage->renderFrame());
  EXPECT_TRUE(shows(0xFF0000));
}

// Every family of shape in one scene beside the item, read back from the X
// server: face set, solid, line set with a curve edge, point set, and the
// rectangle, mesh and face-set textures. One unit per window pixel, the
// origin at the stage's centre.
class Arch : public zm_Curve {
 public:
  zm_Vector getPosition(double t) const override {
    return zm_Vector(20 + 60 * t, -40 + 20 * std::sin(M_PI * t), 0);
  }
  zm_Vector getDerivative(double) const override { return zm_Vector(60, 0, 0); }
};

struct ShapeScene {
  // Window pixel (x, y) -> the world point at its centre.
  static zm_Vector at(int x, int y) { return zm_Vector(x - 100 + 0.5, 75 - y - 0.5, 0); }
  static zm_Material colour(double r, double g, double b) {
    zm_Material m;
    m.setAmbientDiffuse(r, g, b);
    return m;
  }
  // A square from window pixel (x, y) (its top-left) of side n.
  static void square(int x, int y, int n, zm_Vector corners[4]) {
    corners[0] = at(x, y + n - 1);
    corners[1] = at(x + n - 1, y + n - 1);
    corners[2] = at(x + n - 1, y);
    corners[3] = at(x, y);
  }
  zm_Model& add(zm_Shape* shape) {
    models.push_back(std::make_unique<zm_Model>(shape));
    models.back()->setPickMode(true);
    return *models.back();
  }

  ShapeScene() {
    int triangles[6] = {0, 1, 2, 0, 2, 3};
    zm_Vector corners[4];
    square(90, 30, 30, corners);  // face set: red
    faceSet.buildFromArrays(2, 3, triangles, 4, corners, 0);
    add(&faceSet).setMaterial(colour(1, 0, 0));
    square(130, 30, 30, corners);  // solid: green
    solid.buildFromArrays(2, 3, triangles, 4, corners, 0);
    add(&solid).setMaterial(colour(0, 1, 0));
    square(10, 90, 30, corners);  // textured face set: magenta
    magenta.fillColor(255, 0, 255, 255);
    ifs.setImage(&magenta);
    ifs.getIFS()->buildFromArrays(2, 3, triangles, 4, corners, 0);
    const zm_UVCoord uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < 3; ++k) ifs.setTextureCoord(f, k, uv[triangles[3 * f + k]]);
    ifs.setTextureMode(ZM_TEXTURE_REPLACE);
    add(&ifs);
    square(50, 90, 30, corners);  // mesh texture: cyan
    cyan.fillColor(0, 255, 255, 255);
    mesh.setImage(&cyan);
    for (int t = 0; t < 2; ++t)
      for (int k = 0; k < 3; ++k) {
        mesh.setVertexPos(t, k, corners[triangles[3 * t + k]]);
        mesh.setTextureCoord(t, k, uv[triangles[3 * t + k]]);
      }
    mesh.setTextureMode(ZM_TEXTURE_REPLACE);
    add(&mesh);
    yellow.fillColor(255, 255, 0, 255);  // rectangle texture: yellow, centred on (175, 45)
    rect.setImage(&yellow);
    rect.setTextureSize(20, 20);
    rect.setTextureMode(ZM_TEXTURE_REPLACE);
    add(&rect).glMoveTo(at(175, 45) + zm_Vector(0.5, -0.5, 0));
    // Line set: a straight line along window row 130 and the arch.
    std::vector<zm_Vector> ends{at(10, 130), at(80, 130), at(120, 115), at(180, 115)};
    lines.setLines(&ends);
    arch.setDivision(16);
    lines.edgeById(2)->setCurve(&arch);
    zm_Model& lineModel = add(&lines);
    lineModel.setLineColor(1, 1, 1);
    lineModel.setLineWidth(3);
    // Point set: two points on row 140.
    points.pushVertex(at(100, 140));
    points.pushVertex(at(150, 140));
    zm_Model& pointModel = add(&points);
    pointModel.setPointColor(0, 0, 1);
    pointModel.setPointSize(7);
  }

  zm_IndexFaceSet faceSet;
  zm_Solid solid;
  zm_Image magenta{64, 64}, cyan{64, 64}, yellow{64, 64};
  zm_IFSTexture ifs;
  zm_MeshTexture mesh;
  zm_RectTexture rect;
  zm_Line lines;
  Arch arch;
  zm_Point points;
  std::vector<std::unique_ptr<zm_Model>> models;
};

// Red, green and blue of an X pixel as 0xRRGGBB, each above 200 where
// wanted and below 60 elsewhere (smoothed lines and points are blended at
// their rims).
bool looksLike(uint32_t pixel, uint32_t wanted) {
  for (int shift : {16, 8, 0}) {
    int got = int((pixel >> shift) & 0xFF), want = int((wanted >> shift) & 0xFF);
    if (want ? got < 200 : got > 60) return false;
  }
  return true;
}

TEST_F(Stage3D, ShowsAndPicksEveryFamilyOfShape) {
  ShapeScene shapes;
  zm_OrthoBox box(-100, 100, -75, 75, -10, 10);
  scene.renderScene.setProjection(&box);
  for (auto& model : shapes.models) scene.renderScene.addModel(model.get());
  ASSERT_TRUE(testsupport::waitUntil([&] { return stage->created.load(); }));
  ASSERT_TRUE(stage->renderFrame());
  struct Spot {
    int x, y;
    uint32_t colour;
  } spots[] = {
      {100, 40, 0xFF0000}, {140, 50, 0x00FF00}, {20, 100, 0xFF00FF}, {60, 110, 0x00FFFF},
      {175, 45, 0xFFFF00}, {40, 130, 0xFFFFFF}, {150, 94, 0xFFFFFF},  // the arch's top
      {100, 140, 0x0000FF}, {150, 140, 0x0000FF}, {40, 40, 0x0000FF},  // the item
      {150, 115, 0x000000},  // under the arch: no straight edge
      {85, 40, 0x000000},
  };
  EXPECT_TRUE(testsupport::waitUntil([&] { return looksLike(pixel(100, 40), 0xFF0000); }));
  for (const Spot& s : spots) EXPECT_TRUE(looksLike(pixel(s.x, s.y), s.colour)) << s.x << "," << s.y << " "
                                                                                 << std::hex << pixel(s.x, s.y);

  struct Hit {
    int x, y;
    zm_Shape* shape;
    zm_ObjectType type;
  } hits[] = {{100, 40, &shapes.faceSet, ZM_LOOP}, {140, 50, &shapes.solid, ZM_LOOP},
              {20, 100, &shapes.ifs, ZM_LOOP},      {60, 110, &shapes.mesh, ZM_LOOP},
              {175, 45, &shapes.rect, ZM_LOOP},     {40, 130, &shapes.lines, ZM_EDGE},
              {150, 140, &shapes.points, ZM_VERTEX}};
  for (const Hit& h : hits) {
    zm_PickResult result;
    pick3DModels(stage, h.x, h.y, &result);
    ASSERT_EQ(result.getSize(), 1) << h.x << "," << h.y;
    EXPECT_EQ(result.getModel(0)->getShape(), h.shape) << h.x << "," << h.y;
    EXPECT_EQ(result.getType(0), h.type) << h.x << "," << h.y;
  }
  for (auto& model : shapes.models) scene.renderScene.removeModel(model.get());
}

}  // namespace
