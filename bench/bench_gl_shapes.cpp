// The face drawing's speed on the headless harness (llvmpipe, glFinish
// before every clock read, warmed up by one untimed frame): a face set of
// 1,000,000 triangles drawn through zm_GLRenderer::drawFrame in the flat,
// smooth and palette paths, and the same triangles as a textured face set,
// each against the same triangles through plain glDrawElements from vertex
// arrays, timed in the same loop. Goal: each frame at most 1.5 times the
// reference's. Lit variants (one light) are printed beside.
//
// Also one pick (beginPick, pick) over 100,000 faces beside a frame of the
// same faces.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_gl_support.h"

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_Light.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/core/zm_RenderList.h"
#include "kernel/gl/zm_GLRenderer.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"

namespace {

constexpr int side = 300;

using benchgl::Harness;
using benchgl::seconds;

// A columns x rows grid of quads, two triangles each, over [-1, 1]^2 at z 0.
struct Grid {
  Grid(int columns, int rows) : columns(columns), rows(rows) {
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= columns; ++c)
        positions.emplace_back(-1.0 + 2.0 * c / columns, -1.0 + 2.0 * r / rows, 0.0);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        int a = r * (columns + 1) + c, b = a + 1, d = a + columns + 1, e = d + 1;
        indices.insert(indices.end(), {a, b, e, a, e, d});
      }
  }
  int faces() const { return int(indices.size() / 3); }
  int columns, rows;
  std::vector<zm_Vector> positions;
  std::vector<int> indices;
};

// The reference: the same triangles, one glDrawElements from float arrays.
// Matched, it also does the GL work the path's frame asks for (lighting by
// the frame's lights with a normal array, texturing with a coordinate
// array), which tells the renderer's own cost from GL's.
class PlainTriangles {
 public:
  explicit PlainTriangles(const Grid& grid) : indices(grid.indices.begin(), grid.indices.end()) {
    for (const zm_Vector& p : grid.positions) {
      positions.insert(positions.end(), {float(p.x), float(p.y), 0.0f});
      normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
      coords.insert(coords.end(), {float(p.x + 1) / 2, float(p.y + 1) / 2});
    }
  }
  void frame(bool lit = false, GLuint texture = 0) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (lit) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    if (lit) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, 0, normals.data());
    }
    if (texture) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
    }
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glFinish();
  }

 private:
  std::vector<float> positions, normals, coords;
  std::vector<unsigned> indices;
};

// A renderer showing one model of the shape in the [-1, 1] box, lit by one
// light when asked.
struct Scene {
  Scene(zm_Shape* shape, bool lit) : model(shape) {
    zm_OrthoBox box(-1, 1, -1, 1, -10, 10);
    list.setProjection(&box);
    zm_Material material;
    material.setAmbientDiffuse(0.8, 0.5, 0.2);
    model.setMaterial(material);
    list.addModel(&model);
    if (lit) {
      light.glMoveTo(0, 0, 5);
      list.addModel(&light);
    }
    renderer.init(side, side);
    renderer.setRenderList(&list);
  }
  void frame() {
    renderer.drawFrame(false);
    glFinish();
  }
  zm_RenderList list;
  zm_Model model;
  zm_Light lightShape{ZM_POINT_LIGHT};
  zm_Model light{&lightShape};
  zm_GLRenderer renderer;
};

enum Kind { flat, smooth, palette, textured };
const char* const kindNames[] = {"flat", "smooth", "palette", "textured"};

void BM_MillionTriangleFaceSet(benchmark::State& state) {
  Harness gl(side);
  const Kind kind = Kind(state.range(0));
  const bool lit = state.range(1) != 0;
  Grid grid(500, 1000);
  PlainTriangles reference(grid);

  zm_Image image(256, 256);
  image.fillColor(200, 120, 40, 255);
  zm_IFSTexture texture(&image);
  zm_IndexFaceSet plainSet;
  zm_IndexFaceSet& set = kind == textured ? *texture.getIFS() : plainSet;
  set.buildFromArrays(grid.faces(), 3, grid.indices.data(), int(grid.positions.size()),
                      grid.positions.data(), 0);
  zm_Shape* shape = &set;
  if (kind == textured) {
    shape = &texture;
    for (int f = 0; f < grid.faces(); ++f)
      for (int k = 0; k < 3; ++k) {
        const zm_Vector& p = grid.positions[std::size_t(grid.indices[std::size_t(3 * f + k)])];
        texture.setTextureCoord(f, k, zm_UVCoord((p.x + 1) / 2, (p.y + 1) / 2));
      }
  }
  if (kind == palette) {
    // Four materials in bands of 100 grid rows (faces grouped by material).
    for (double g : {0.2, 0.4, 0.6, 0.8}) {
      zm_Material m;
      m.setAmbientDiffuse(g, 1 - g, 0.5);
      set.pushPalette(m);
    }
    for (int f = 0; f < grid.faces(); ++f) set.setFaceMaterialID(f, (f / (2 * grid.columns) / 100) % 4);
    set.setMaterialMode(2);
  }
  Scene scene(shape, lit);
  scene.model.setMaterialMode(kind == palette ? 2 : 1);
  scene.model.setSmoothMode(kind == smooth);

  scene.frame();
  const GLuint glTexture = kind == textured ? GLuint(image.getTexID()) : 0;
  reference.frame();
  reference.frame(lit, glTexture);
  double pathTotal = 0, referenceTotal = 0, matchedTotal = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    scene.frame();
    pathTotal += seconds(start);
    start = std::chrono::steady_clock::now();
    reference.frame();
    referenceTotal += seconds(start);
    start = std::chrono::steady_clock::now();
    reference.frame(lit, glTexture);
    matchedTotal += seconds(start);
  }
  double n = double(state.iterations());
  double ratio = referenceTotal > 0 ? pathTotal / referenceTotal : 0;
  double matched = matchedTotal > 0 ? pathTotal / matchedTotal : 0;
  state.counters["path_ms"] = 1000.0 * pathTotal / n;
  state.counters["reference_ms"] = 1000.0 * referenceTotal / n;
  state.counters["ratio"] = ratio;
  state.counters["matched_ratio"] = matched;
  std::printf("%s%s: %.1f ms / plain reference %.1f ms = %.2f (goal <= 1.5); / matched %.1f ms = %.2f\n",
              kindNames[kind], lit ? " lit" : "", 1000.0 * pathTotal / n, 1000.0 * referenceTotal / n,
              ratio, 1000.0 * matchedTotal / n, matched);
}
BENCHMARK(BM_MillionTriangleFaceSet)
    ->ArgsProduct({{flat, smooth, palette, textured}, {0, 1}})
    ->ArgNames({"path", "lit"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void BM_PickOverHundredThousandFaces(benchmark::State& state) {
  Harness gl(side);
  Grid grid(250, 200);  // 100,000 triangles
  zm_IndexFaceSet set;
  set.buildFromArrays(grid.faces(), 3, grid.indices.data(), int(grid.positions.size()),
                      grid.positions.data(), 0);
  Scene scene(&set, false);
  scene.model.setPickMode(true);
  scene.frame();
  zm_PickResult result;
  double pickTotal = 0, frameTotal = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    scene.renderer.beginPick(1, side / 2, side / 2);
    scene.renderer.pick(&result);
    glFinish();
    pickTotal += seconds(start);
    start = std::chrono::steady_clock::now();
    scene.frame();
    frameTotal += seconds(start);
  }
  double n = double(state.iterations());
  state.counters["pick_ms"] = 1000.0 * pickTotal / n;
  state.counters["frame_ms"] = 1000.0 * frameTotal / n;
  state.counters["hits"] = result.getSize();
  std::printf("pick over %d faces: %.1f ms, frame of the same faces: %.1f ms\n", grid.faces(),
              1000.0 * pickTotal / n, 1000.0 * frameTotal / n);
}
BENCHMARK(BM_PickOverHundredThousandFaces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
