// The headless GL harness and the references of the renderer's speed: the
// software rasteriser of the machine (llvmpipe) in an off-screen context,
// glFinish before every clock read, warmed up by one untimed frame.
//
// - Reference: 1,000,000 triangles through plain glDrawElements from vertex
//   arrays (the anchor of the face drawing's goal).
// - A 3D stage of 1,000 GUI items against the same 1,000 textured quads
//   through one glDrawElements; the ratio stage / quads is printed.
// - One pick of one pixel over 100,000 pickable models.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_gl_support.h"

#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyImage.h"
#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/core/zm_RectTexture.h"
#include "kernel/core/zm_RenderList.h"
#include "kernel/gl/zm_GLRenderer.h"
#include "kernel/render/Ry3DItem.h"
#include "kernel/render/zm_ItemScene.h"

namespace {

constexpr int side = 300;  // an item scene without stage is 300 x 300 pixels

using benchgl::Harness;
using benchgl::seconds;

void BM_ReferenceMillionTriangles(benchmark::State& state) {
  Harness gl(side);
  // A 500 x 1000 grid of quads, two triangles each, over the whole view.
  const int columns = 500, rows = 1000;
  std::vector<float> positions;
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      positions.push_back(-1.0f + 2.0f * c / columns);
      positions.push_back(-1.0f + 2.0f * r / rows);
      positions.push_back(0.0f);
    }
  std::vector<unsigned> indices;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      unsigned a = unsigned(r * (columns + 1) + c), b = a + 1, d = a + unsigned(columns + 1), e = d + 1;
      indices.insert(indices.end(), {a, b, e, a, e, d});
    }
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, positions.data());
  auto frame = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
    glFinish();
  };
  frame();
  for (auto _ : state) frame();
  glDisableClientState(GL_VERTEX_ARRAY);
  state.counters["triangles"] = double(indices.size() / 3);
}
BENCHMARK(BM_ReferenceMillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 items of 10 x 10 pixels in a 300 x 300 stage (overlapping rows),
// each showing the same 10 x 10 picture.
void BM_StageOfThousandItemsAgainstTexturedQuads(benchmark::State& state) {
  Harness gl(side);
  RyImage picture(10, 10);
  picture.fill(200, 100, 50, 255);
  zm_ItemScene scene;
  std::vector<Ry3DItem*> items;
  for (int i = 0; i < 1000; ++i) {
    auto* item = new Ry3DItem((i % 30) * 10, (i / 30) * 8, 10, 10);
    item->setImage(&picture);
    Ry3DItemBase::attachToStage(&scene, item, true);
    items.push_back(item);
  }
  auto renderer = std::make_unique<zm_GLRenderer>();
  renderer->init(side, side);
  renderer->setRenderList(&scene.renderScene);

  // The same quads, one texture, one draw call.
  zm_Image image(10, 10);
  image.fillColor(200, 100, 50, 255);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.getBufPointer());
  std::vector<float> positions, coords;
  std::vector<unsigned> indices;
  for (int i = 0; i < 1000; ++i) {
    float x0 = -1.0f + 2.0f * ((i % 30) * 10) / side, y1 = 1.0f - 2.0f * ((i / 30) * 8) / side;
    float x1 = x0 + 20.0f / side, y0 = y1 - 20.0f / side, depth = 0.0f;
    unsigned base = unsigned(positions.size() / 3);
    positions.insert(positions.end(), {x0, y0, depth, x1, y0, depth, x1, y1, depth, x0, y1, depth});
    float s = 10.0f / 64.0f;
    coords.insert(coords.end(), {0, 0, s, 0, s, s, 0, s});
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 3});
  }
  auto drawQuads = [&] {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
    glDrawElements(GL_QUADS, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glFinish();
  };
  auto drawStage = [&] {
    renderer->drawFrame(false);
    glFinish();
  };
  drawStage();
  drawQuads();
  double stageTotal = 0, quadTotal = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    drawStage();
    stageTotal += seconds(start);
    start = std::chrono::steady_clock::now();
    drawQuads();
    quadTotal += seconds(start);
  }
  glDeleteTextures(1, &texture);
  double ratio = quadTotal > 0 ? stageTotal / quadTotal : 0;
  state.counters["stage_ms"] = 1000.0 * stageTotal / double(state.iterations());
  state.counters["quads_ms"] = 1000.0 * quadTotal / double(state.iterations());
  state.counters["ratio"] = ratio;
  std::printf("stage of 1000 items / 1000 textured quads: %.2f\n", ratio);
  renderer.reset();
  for (Ry3DItem* item : items) delete item;
  freeDeletedObjects();
}
BENCHMARK(BM_StageOfThousandItemsAgainstTexturedQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PickOverHundredThousandModels(benchmark::State& state) {
  Harness gl(side);
  zm_Image image(8, 8);
  image.fillColor(255, 255, 255, 255);
  zm_RectTexture shape(&image);
  shape.setTextureSize(0.01, 0.01);
  zm_RenderList list;
  std::vector<std::unique_ptr<zm_Model>> models;
  for (int i = 0; i < 100000; ++i) {
    models.push_back(std::make_unique<zm_Model>(&shape));
    models.back()->setPickMode(true);
    models.back()->glMoveTo(-0.5 + (i % 300) / 300.0, -0.5 + (i / 300) / 300.0, -10.0 - i * 1e-5);
    list.addModel(models.back().get());
  }
  auto renderer = std::make_unique<zm_GLRenderer>();
  renderer->init(side, side);
  renderer->setRenderList(&list);
  renderer->drawFrame(false);
  zm_PickResult result;
  for (auto _ : state) {
    renderer->beginPick(1, side / 2, side / 2);
    renderer->pick(&result);
    glFinish();
  }
  state.counters["hits"] = result.getSize();
  renderer.reset();
}
BENCHMARK(BM_PickOverHundredThousandModels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
