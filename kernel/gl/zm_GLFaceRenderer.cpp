/*
 * Draws a model's faces in fixed-function OpenGL. draw() has the path chosen, sets the culling,
 * sends either a solid's loops or a face set to its own routine and puts the culling back. A path
 * of one colour sets its material once before the geometry, while the palette path changes it
 * between elements and is always shaded flat. Face sets can go out from vertex arrays when
 * useArrays is on; otherwise, or when the arrays do not suit the data, they are sent vertex by
 * vertex.
 */
#include "kernel/gl/zm_GLFaceRenderer.h"

#include <GL/gl.h>

#include <algorithm>

#include "kernel/core/zm_Material.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_Shape.h"
#include "kernel/gl/zm_GLShapeDrawing.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_DrawCache.h"
#include "kernel/solid/zm_Loop.h"

using zm_gl::Path;

namespace {

// The two-sided flag is tested first and so wins when the back flag is set as well. GL is told
// which side to drop, not which to keep, so drawing the backs means culling GL_FRONT.
void applyCulling(int drawMode) {
  if (drawMode & ZM_DRAW_BOTH_SIDES) {
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  } else if (drawMode & ZM_DRAW_BACK) {
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_BACK, GL_FILL);
  } else {
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT, GL_FILL);
  }
}

// The renderer's fixed culling: textures and the next models rely on it.
void restoreCulling() {
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT, GL_FILL);
}

void sendNormal(const zm_FVector& n) { glNormal3f(n.x, n.y, n.z); }
void sendPosition(const zm_FVector& p) { glVertex3f(p.x, p.y, p.z); }

}  // namespace

// Tries the requested source first and falls back to the model's material when the shape has no
// palette entry 0. With a null model nothing is found, and applyPaletteMaterial leaves GL as it
// is.
void zm_GLFaceRenderer::applyMaterial(const zm_Model* model, bool lit, bool useModelMaterial) {
  const zm_Material* material = nullptr;
  const zm_Shape* shape = model ? model->getShape() : nullptr;
  if (model && (useModelMaterial || !shape)) material = model->findMaterial();
  else if (shape) material = shape->getPaletteMaterial(0);
  if (!material && model) material = model->findMaterial();
  applyPaletteMaterial(material, lit);
}

void zm_GLFaceRenderer::applyPaletteMaterial(const zm_Material* material, bool lit) {
  // A null material changes nothing, not even the lighting switch, so the previous material stays
  // in force.
  if (!material) return;
  if (lit) glEnable(GL_LIGHTING);
  else glDisable(GL_LIGHTING);
  zm_gl::setMaterialValues(*material, lit);
}

void zm_GLFaceRenderer::draw(zm_Model* model, bool lit, int drawMode, bool pick) {
  zm_Shape* shape = model ? model->getShape() : nullptr;
  if (!shape) return;
  Path path = zm_gl::choosePath(*model, *shape, pick);
  if (path == Path::nothing) return;
  zm_DrawCache* solid = zm_gl::solidWithLoops(shape);
  zm_IndexFaceSet* set = solid ? nullptr : zm_gl::faceSetOf(shape);
  if (!solid && !set) return;
  // Set only after every early return, so that each change of culling is matched by the restore
  // below.
  applyCulling(drawMode);
  if (solid) drawSolid(*model, *shape, *solid, lit, path);
  else drawFaceSet(*model, *set, lit, path);
  restoreCulling();
}

void zm_GLFaceRenderer::drawSolid(const zm_Model& model, const zm_Shape& shape, zm_DrawCache& solid,
                                  bool lit, Path path) {
  std::list<zm_Loop*>& loops = solid.getLoopCache();
  bool reverse = model.getReverseDrawMode();
  if (path == Path::pick) {
    // A hidden loop is still picked: the no-draw flag is not consulted.
    zm_gl::forEachInDrawOrder(loops, reverse, [](zm_Loop* loop) {
      // Multiplying by 3 leaves room for the kind of element in the remainder: loop 5 is named 15,
      // while the line and point renderers name edge 5 16 and vertex 5 17.
      glPushName(GLuint(loop->getID()) * 3);
      zm_gl::drawLoop(*loop);
      glPopName();
    });
    return;
  }
  // One material serves all loops here; on the palette path the loop below sets it per element.
  if (path != Path::palette) applyMaterial(&model, lit, path == Path::modelColor);
  if (path != Path::palette && model.getSmoothMode()) {
    glShadeModel(GL_SMOOTH);
    zm_gl::forEachInDrawOrder(loops, reverse, [](zm_Loop* loop) {
      if (loop->getNoDrawFlag() != 0) return;
      glBegin(GL_POLYGON);
      zm_gl::sendRing(*loop, true);
      glEnd();
    });
    return;
  }
  glShadeModel(GL_FLAT);
  const int paletteSize = shape.getPaletteSize();
  int previous = zm_gl::noPreviousId;
  zm_gl::forEachInDrawOrder(loops, reverse, [&](zm_Loop* loop) {
    if (path == Path::palette) {
      int id = zm_gl::elementPaletteId(*loop, paletteSize);
      if (id == zm_gl::skipElement) return;
      // Neighbours with the same id share one material change: ids 2, 2, 5 set a material for the
      // first and the third loop only. A negative id stands for the model's own material.
      if (id != previous) {
        if (id < 0) applyMaterial(&model, lit, true);
        else applyPaletteMaterial(shape.getPaletteMaterial(id), lit);
      }
      // Updated before the no-draw test, because the material has been applied even if this loop
      // turns out to be hidden. previous must follow what GL holds, not what was drawn.
      previous = id;
    }
    if (loop->getNoDrawFlag() != 0) return;
    const zm_Vector* normal = loop->getNormal();
    if (!normal) return;
    // GL gives each vertex the normal current when it is sent, so the one normal set here holds
    // for the whole loop. A loop without a normal is left out, as it would take over the normal of
    // the loop before.
    glNormal3d(normal->x, normal->y, normal->z);
    zm_gl::drawLoop(*loop);
  });
}

void zm_GLFaceRenderer::drawFaceSet(const zm_Model& model, zm_IndexFaceSet& set, bool lit, Path path) {
  if (path == Path::pick) {
    zm_gl::pickFaceSetFaces(set);
    return;
  }
  bool palette = path == Path::palette;
  if (!palette) applyMaterial(&model, lit, path == Path::modelColor);
  if (!palette && model.getSmoothMode()) {
    glShadeModel(GL_SMOOTH);
    drawFaceSetSmooth(set);
    return;
  }
  glShadeModel(GL_FLAT);
  // The normals must be brought up to date before they are counted below and read by either flat
  // routine.
  set.updateFaceNormals();
  zm_gl::FaceLayout layout = zm_gl::faceLayoutOf(set);
  if (layout.corners == 0 || layout.faces == 0) return;
  bool perFace = palette && set.hasFaceMaterialIDs();
  // Lighting is switched here, outside glBegin / glEnd; inside only the
  // material values change.
  if (palette && !perFace) applyMaterial(&model, lit, true);
  if (perFace) {
    if (lit) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
  }
  // Both flat routines index the normals by face, so a shorter list must not be used. The array
  // form depends on them and is then ruled out; drawFlatFaces goes on without sending any.
  bool withNormals = set.getFaceNormals().size() >= std::size_t(layout.faces);
  // A false answer means that nothing was drawn, so the immediate form can take over without
  // drawing a face twice.
  if (useArrays && withNormals && drawFlatFromArrays(model, set, lit, perFace)) return;
  drawFlatFaces(model, set, lit, perFace);
}

// Each face's normal, then its corners, in one primitive; per-face palette
// materials change between faces.
void zm_GLFaceRenderer::drawFlatFaces(const zm_Model& model, const zm_IndexFaceSet& set, bool lit,
                                      bool perFace) {
  zm_gl::FaceLayout layout = zm_gl::faceLayoutOf(set);
  const int paletteSize = set.getPaletteSize();
  const std::vector<zm_FVector>& positions = set.getPositions();
  const std::vector<zm_FVector>& normals = set.getFaceNormals();
  bool withNormals = normals.size() >= std::size_t(layout.faces);
  const int* index = set.getIndices().data();
  int previous = zm_gl::noPreviousId;
  // One glBegin spans all the faces, so only calls allowed inside it may follow: normals, vertices
  // and material values, but no enable or disable.
  glBegin(layout.primitive);
  for (int face = 0; face < layout.faces; ++face) {
    if (perFace) {
      int id = zm_gl::paletteIdIn(set.getFaceMaterialID(face), paletteSize);
      if (id != previous)
        zm_gl::setMaterialValues(id < 0 ? *model.findMaterial() : *set.getPaletteMaterial(id), lit);
      previous = id;
    }
    if (withNormals) sendNormal(normals[std::size_t(face)]);
    // index runs on through the whole index list and is never reset: with triangles, face 2 reads
    // entries 6 to 8.
    for (int k = 0; k < layout.corners; ++k) sendPosition(positions[std::size_t(*index++)]);
  }
  glEnd();
}

// The same pixels from vertex arrays: unlit, the set's own arrays (a face's
// normal does not show); lit, the flat form whose last corners carry the
// face normals. Per-face materials are drawn run by run, and only when
// faces come in runs of one material: false, nothing drawn, otherwise.
bool zm_GLFaceRenderer::drawFlatFromArrays(const zm_Model& model, const zm_IndexFaceSet& set, bool lit,
                                           bool perFace) {
  zm_gl::FaceLayout layout = zm_gl::faceLayoutOf(set);
  const int paletteSize = set.getPaletteSize();
  auto idOf = [&](int face) { return zm_gl::paletteIdIn(set.getFaceMaterialID(face), paletteSize); };
  if (perFace) {
    int runs = 1;
    // Each comparison adds 1 where the id differs from that of the face before, so ids 4, 4, 7, 4
    // count as 3 runs.
    for (int face = 1; face < layout.faces; ++face) runs += idOf(face) != idOf(face - 1);
    // Arrays are used only when a run averages at least 8 faces: with 80 faces, 10 runs pass and
    // 11 do not (88 > 80). The return comes before any array state is touched.
    if (runs * 8 > layout.faces) return false;
  }
  const GLuint* indices;
  zm_gl::ClientArrays arrays{GL_VERTEX_ARRAY};
  if (lit) {
    // Rebuilt on each lit call. The pointers are taken after it, because build() resizes the
    // vectors and may move their storage.
    flatArrays.build(set, layout.corners, layout.faces);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, flatArrays.positions());
    glNormalPointer(GL_FLOAT, 0, flatArrays.normals());
    indices = flatArrays.indices();
  } else {
    glVertexPointer(3, GL_FLOAT, 0, set.getPositions().data());
    // The int indices are read as unsigned ones of the same size, which gives the same values as
    // long as none is negative.
    indices = reinterpret_cast<const GLuint*>(set.getIndices().data());
  }
  int first = 0;
  // Each pass draws faces first to end - 1. With triangles of ids 4, 4, 4, 7 the first pass draws
  // 9 indices from offset 0 and the second 3 from offset 9. Without per-face materials a single
  // pass covers everything.
  while (first < layout.faces) {
    int end = layout.faces;
    if (perFace) {
      int id = idOf(first);
      end = first + 1;
      while (end < layout.faces && idOf(end) == id) ++end;
      zm_gl::setMaterialValues(id < 0 ? *model.findMaterial() : *set.getPaletteMaterial(id), lit);
    }
    glDrawElements(layout.primitive, (end - first) * layout.corners, GL_UNSIGNED_INT,
                   indices + std::size_t(first) * std::size_t(layout.corners));
    first = end;
  }
  // The normal array was enabled by hand, so it is disabled by hand; left on, a later array draw
  // would still read normals through this pointer.
  if (lit) glDisableClientState(GL_NORMAL_ARRAY);
  return true;
}

void zm_GLFaceRenderer::drawFaceSetSmooth(zm_IndexFaceSet& set) {
  set.updateVertexNormals();
  zm_gl::FaceLayout layout = zm_gl::faceLayoutOf(set);
  if (layout.corners == 0 || layout.faces == 0) return;
  const std::vector<zm_FVector>& positions = set.getPositions();
  const std::vector<zm_FVector>& normals = set.getVertexNormals();
  // Normals are looked up with the same index as positions, so they are used only when there is
  // one for each position.
  bool withNormals = normals.size() >= positions.size();
  const int* indices = set.getIndices().data();
  const int count = layout.faces * layout.corners;
  if (useArrays) {
    zm_gl::ClientArrays arrays{GL_VERTEX_ARRAY};
    zm_gl::drawFaceElements(set, layout, withNormals);
    return;
  }
  glBegin(layout.primitive);
  for (int i = 0; i < count; ++i) {
    std::size_t vertex = std::size_t(indices[i]);
    // The normal goes first, since glVertex takes the one current at that moment.
    if (withNormals) sendNormal(normals[vertex]);
    sendPosition(positions[vertex]);
  }
  glEnd();
}
