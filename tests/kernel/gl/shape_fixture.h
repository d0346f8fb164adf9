#pragma once
// Shapes drawn headless in a one-unit-per-pixel box (x right, y up, the
// origin at the window's centre), with every model checking, right after its
// shape is drawn, that no GL error happened and no client array was left on.

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "gl_fixture.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/core/zm_RenderList.h"

using Pixel = std::array<int, 4>;

class CheckedModel : public zm_Model {
 public:
  explicit CheckedModel(zm_Shape* shape) : zm_Model(shape) {}
  void postDraw() override {
    ++draws;
    if (glGetError() != GL_NO_ERROR) ++errors;
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY})
      if (glIsEnabled(array)) ++arraysLeftOn;
  }
  int draws = 0;
  int errors = 0;
  int arraysLeftOn = 0;
};

class ShapeDrawing : public PixelBoxFixture {
 protected:
  void TearDown() override {
    for (auto& model : models) {
      EXPECT_EQ(model->errors, 0) << "GL error after a model's drawing";
      EXPECT_EQ(model->arraysLeftOn, 0) << "client array left enabled";
    }
    models.clear();
    GLFixture::TearDown();
  }

  // A model of the shape in the list, unlit and in its shape's draw mode.
  CheckedModel& add(zm_Shape* shape) {
    models.push_back(std::make_unique<CheckedModel>(shape));
    list.addModel(models.back().get());
    return *models.back();
  }

  // The colour of the window pixel whose centre is world point
  // (x + 0.5, y + 0.5). Its alpha is left out (shown as 255): smoothed
  // points and lines write their coverage there.
  Pixel at(int x, int y) {
    Pixel p = pixel(x + width / 2, height / 2 - 1 - y);
    p[3] = 255;
    return p;
  }

  std::vector<unsigned char> grab() {
    std::vector<unsigned char> bytes(std::size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
  }

  // Draws with arrays on and off; both frames must give the same pixels.
  std::vector<unsigned char> sameWithAndWithoutArrays() {
    renderer->setUseArrays(false);
    frame();
    std::vector<unsigned char> without = grab();
    renderer->setUseArrays(true);
    frame();
    EXPECT_EQ(grab(), without);
    return without;
  }

  int countOf(const Pixel& colour) {
    std::vector<unsigned char> bytes = grab();
    int n = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
      n += bytes[i] == colour[0] && bytes[i + 1] == colour[1] && bytes[i + 2] == colour[2];
    return n;
  }

  // The sizes of the 8-connected areas of the colour: smoothed points and
  // lines are fuzzy at their rims, so they are counted as areas.
  std::vector<int> areasOf(const Pixel& colour) {
    std::vector<unsigned char> bytes = grab();
    auto is = [&](int x, int y) {
      const unsigned char* p = &bytes[(std::size_t(y) * width + x) * 4];
      return p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
    };
    std::vector<char> seen(std::size_t(width) * height, 0);
    std::vector<int> areas;
    for (int y0 = 0; y0 < height; ++y0)
      for (int x0 = 0; x0 < width; ++x0) {
        if (seen[std::size_t(y0) * width + x0] || !is(x0, y0)) continue;
        int area = 0;
        std::vector<std::pair<int, int>> stack{{x0, y0}};
        seen[std::size_t(y0) * width + x0] = 1;
        while (!stack.empty()) {
          auto [x, y] = stack.back();
          stack.pop_back();
          ++area;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              int nx = x + dx, ny = y + dy;
              if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
              if (seen[std::size_t(ny) * width + nx] || !is(nx, ny)) continue;
              seen[std::size_t(ny) * width + nx] = 1;
              stack.push_back({nx, ny});
            }
        }
        areas.push_back(area);
      }
    return areas;
  }

  zm_PickResult pickAt(int x, int y) {
    zm_PickResult result;
    renderer->beginPick(1, x + width / 2, height / 2 - 1 - y);
    renderer->pick(&result);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return result;
  }

  std::vector<std::unique_ptr<CheckedModel>> models;
};

inline const Pixel black{0, 0, 0, 255};
inline const Pixel red{255, 0, 0, 255};
inline const Pixel green{0, 255, 0, 255};
inline const Pixel blue{0, 0, 255, 255};
inline const Pixel yellow{255, 255, 0, 255};
inline const Pixel cyan{0, 255, 255, 255};
inline const Pixel magenta{255, 0, 255, 255};
inline const Pixel white{255, 255, 255, 255};

inline zm_Material materialOf(double r, double g, double b) {
  zm_Material m;
  m.setAmbientDiffuse(r, g, b);
  return m;
}
