/*
 * Checks picking through GL's selection mode: which models are hit, how element names turn into
 * ids and types, and what state a pick leaves behind. Models that draw a named pixel rectangle are
 * put in the fixture's list, and a pick is a beginPick at a window pixel followed by pick, in that
 * order. After it the renderer must be back in normal drawing mode.
 */
#include <GL/gl.h>

#include <memory>
#include <vector>

#include "gl_fixture.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/core/zm_RenderList.h"
#include "kernel/core/zm_TriTexture.h"

namespace {

// A model that draws one pixel rectangle under an element name of its own
// while picking (the kernel's shapes draw through the sub-renderers; this
// one stands in for any of them).
class NamedQuad : public zm_Model {
 public:
  NamedQuad(unsigned name, int x0, int y0, int x1, int y1)
      : name(name), x0(x0), y0(y0), x1(x1), y1(y1) {
    // Set in the body, because the shape is a member and is constructed only after the base class.
    setShape(&shape);
    setPickMode(true);
  }
  // Pixel rectangle [x0, x1) x [y0, y1), y from the top, in the fixture's
  // one-unit-per-pixel box.
  void preDraw() override {
    // GL ignores the name stack outside selection mode, so the same drawing also serves a normal
    // frame.
    glPushName(name);
    glBegin(GL_QUADS);
    double w = GLFixture::width / 2.0, h = GLFixture::height / 2.0;
    // Window y runs down and box y runs up, so rows are subtracted from half the height. In the 64
    // x 48 window, columns 10 to 20 and rows 20 to 30 become x from -22 to -12 and y from -6 to 4.
    glVertex3d(x0 - w, h - y1, 0);
    glVertex3d(x1 - w, h - y1, 0);
    glVertex3d(x1 - w, h - y0, 0);
    glVertex3d(x0 - w, h - y0, 0);
    glEnd();
    glPopName();
  }

 private:
  zm_TriTexture shape;  // no image: the texture drawing adds nothing
  unsigned name;
  int x0, y0, x1, y1;
};

class Pick : public PixelBoxFixture {
 protected:
  zm_PickResult pickAt(int x, int y) {
    zm_PickResult result;
    renderer->beginPick(1, x, y);
    renderer->pick(&result);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    EXPECT_EQ(mode, GL_RENDER);
    return result;
  }

};

// A name is three times the element id plus a type number: 6, 7 and 8 all give id 2, as a loop, an
// edge and a vertex.
TEST_F(Pick, NamesDecodeToElementsOfTheModelsInPickOrder) {
  struct Case {
    unsigned name;
    int id;
    zm_ObjectType type;
  } cases[] = {{6, 2, ZM_LOOP}, {7, 2, ZM_EDGE}, {8, 2, ZM_VERTEX}, {0, 0, ZM_LOOP}};
  for (const Case& c : cases) {
    NamedQuad first(c.name, 0, 0, 10, 10), second(c.name, 0, 0, 10, 10);
    list.addModel(&first);
    list.addModel(&second);
    zm_PickResult result = pickAt(5, 5);
    ASSERT_EQ(result.getSize(), 2) << c.name;
    EXPECT_EQ(result.getModel(0), &first);
    EXPECT_EQ(result.getModel(1), &second);
    EXPECT_EQ(result.getID(1), c.id) << c.name;
    EXPECT_EQ(result.getType(1), c.type) << c.name;
    EXPECT_EQ(renderer->getPickList().size(), 2u);
  }
}

TEST_F(Pick, PickModeOffIsNeverHit) {
  NamedQuad off(3, 0, 0, 10, 10), on(4, 0, 0, 10, 10);
  off.setPickMode(false);
  list.addModel(&off);
  list.addModel(&on);
  zm_PickResult result = pickAt(5, 5);
  ASSERT_EQ(result.getSize(), 1);
  EXPECT_EQ(result.getModel(0), &on);
  EXPECT_EQ(renderer->getPickList().size(), 1u);  // index 0 is the pickable one
}

// The rectangle covers columns 10 to 19 and rows 20 to 29. Its first and last pixels must hit and
// the neighbours one pixel outside must miss, so a box shifted by one pixel fails.
TEST_F(Pick, TheBoxIsCentredOnThePickedPixel) {
  NamedQuad quad(0, 10, 20, 20, 30);
  list.addModel(&quad);
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {{10, 20, true}, {19, 29, true}, {9, 25, false}, {20, 25, false},
               {15, 19, false}, {15, 30, false}};
  for (const Case& c : cases) EXPECT_EQ(pickAt(c.x, c.y).getSize(), c.hit ? 1 : 0) << c.x << "," << c.y;
}

TEST_F(Pick, OverflowingHitsGrowTheBufferAndPickAgain) {
  std::vector<std::unique_ptr<NamedQuad>> quads;
  for (int i = 0; i < 600; ++i) {
    // Names in steps of three decode to loop ids equal to the index, so quad 599 has name 1797 and
    // id 599.
    quads.push_back(std::make_unique<NamedQuad>(unsigned(i * 3), 0, 0, 4, 4));
    list.addModel(quads.back().get());
  }
  // All the quads cover pixel (1, 1). A GL hit record with one name takes four values, so the hits
  // need at least 2400.
  zm_PickResult result = pickAt(1, 1);
  ASSERT_EQ(result.getSize(), 600);
  EXPECT_EQ(result.getModel(599), quads[599].get());
  EXPECT_EQ(result.getID(599), 599);
}

TEST_F(Pick, NullResultStillEndsSelectionMode) {
  NamedQuad quad(0, 0, 0, 10, 10);
  list.addModel(&quad);
  renderer->beginPick(1, 5, 5);
  renderer->pick(nullptr);
  // If selection mode stayed on, later drawing would produce hits and no pixels.
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  EXPECT_EQ(mode, GL_RENDER);
  frame();  // and a normal frame follows
  EXPECT_EQ(pickAt(5, 5).getSize(), 1);
}

TEST_F(Pick, APickRestoresTheNormalProjection) {
  frame();
  GLdouble before[16], after[16];
  // Read after a normal frame, so the comparison would show a pick projection that was left in
  // place.
  glGetDoublev(GL_PROJECTION_MATRIX, before);
  pickAt(3, 3);
  glGetDoublev(GL_PROJECTION_MATRIX, after);
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(before[i], after[i]) << i;
}

}  // namespace
