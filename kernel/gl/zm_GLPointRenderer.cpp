/*
 * Draws points without lighting from one of three sources, tried in this order: a solid's
 * vertices, a point set, a face set's positions. draw() sets the model's point size first; the
 * point set and face set routines keep it, while the solid routine may change it from vertex to
 * vertex. Picking sends each point in a named primitive of its own. Vertex arrays serve only
 * drawing in one colour, since no colour array is set up.
 */
#include "kernel/gl/zm_GLPointRenderer.h"

#include <GL/gl.h>

#include <algorithm>

#include "kernel/core/zm_Model.h"
#include "kernel/gl/zm_GLShapeDrawing.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_Point.h"
#include "kernel/solid/zm_DrawCache.h"
#include "kernel/solid/zm_Vertex.h"

using zm_gl::Path;

// A stride of 0 tells glVertexPointer that the triples are tightly packed, so any padding would
// shift every position after the first.
static_assert(sizeof(zm_FVector) == 3 * sizeof(float), "positions are passed to GL as float triples");

namespace {

// One GL_POINTS batch per run of vertices of one size: the size can only
// change between glBegin and glEnd.
class PointBatch {
 public:
  ~PointBatch() { close(); }
  void ofSize(double size) {
    // open is tested as well as the size, so the first call begins a batch whatever current holds.
    // Sizes 2, 2, 5 make two batches.
    if (open && size == current) return;
    close();
    glPointSize(float(size));
    glBegin(GL_POINTS);
    open = true;
    current = size;
  }
  void close() {
    if (open) glEnd();
    open = false;
  }

 private:
  bool open = false;
  double current = 0;
};

void sendVertex(const zm_Vertex& vertex) {
  const zm_Vector* p = vertex.getPosPtr();
  glVertex3d(p->x, p->y, p->z);
}

void sendPoint(const zm_FVector& p) { glVertex3f(p.x, p.y, p.z); }

void pickOne(int id, const zm_FVector& p) {
  // The name stack cannot change between glBegin and glEnd, so each picked point needs a primitive
  // of its own. Point 4 is named 14.
  glPushName(GLuint(id) * 3 + 2);
  glBegin(GL_POINTS);
  sendPoint(p);
  glEnd();
  glPopName();
}

// Every live point whose draw flag is on, in id order.
template <class Visit>
void forEachDrawnPoint(const zm_Point& points, Visit visit) {
  const zm_IdPool& pool = points.getIdPool();
  // The value just below the first id serves both as the start of the search and as the mark that
  // ends it.
  const int32_t none = pool.getFirstId() - 1;
  for (int32_t id = pool.nextUsed(none); id != none; id = pool.nextUsed(id))
    if (points.getDrawMode(id)) visit(id, *points.getVertex(id));
}

// Ids 0 .. last all live and drawn: the stored blocks are drawn as they are.
bool drawableAsArrays(const zm_Point& points) {
  const zm_IdPool& pool = points.getIdPool();
  // The live count equals the last used id plus 1 only when there are no gaps. With ids 0, 1 and 3
  // live it is 3 against 4, and drawing whole blocks would show the dead point 2.
  return points.getSize() > 0 && pool.getSize() == pool.lastUsed() + 1 && points.isAllDrawn();
}

void drawBlocks(const zm_Point& points) {
  zm_gl::ClientArrays arrays{GL_VERTEX_ARRAY};
  const int32_t end = points.getIdPool().lastUsed() + 1;
  for (int b = 0; b < points.getBlockCount(); ++b) {
    int32_t first = 0, count = 0;
    const zm_FVector* block = points.getBlock(b, &first, &count);
    // Blocks that start past the last used id hold nothing to draw.
    if (first >= end) break;
    glVertexPointer(3, GL_FLOAT, 0, block);
    // The last block may be only partly used: with end 10, a block of 8 that starts at 8 draws
    // just 2 points.
    glDrawArrays(GL_POINTS, 0, std::min(count, end - first));
  }
}

}  // namespace

void zm_GLPointRenderer::draw(zm_Model* model, bool pick) {
  zm_Shape* shape = model ? model->getShape() : nullptr;
  if (!shape) return;
  Path path = zm_gl::choosePath(*model, *shape, pick);
  if (path == Path::nothing) return;
  glDisable(GL_LIGHTING);
  glPointSize(float(model->getPointSize()));
  // The solid is tried first, and the first source that answers is the only one drawn.
  if (zm_DrawCache* solid = zm_gl::solidWithVertices(shape)) drawSolid(*model, *shape, *solid, path);
  else if (zm_Point* points = zm_gl::pointSetOf(shape)) drawPointSet(*model, *points, path);
  else if (zm_IndexFaceSet* set = zm_gl::faceSetOf(shape)) drawFaceSet(*model, *set, path);
}

void zm_GLPointRenderer::drawSolid(const zm_Model& model, const zm_Shape& shape, zm_DrawCache& solid,
                                   Path path) {
  bool reverse = model.getReverseDrawMode();
  if (path == Path::pick) {
    zm_gl::forEachInDrawOrder(solid.getVertexCache(), reverse, [](zm_Vertex* vertex) {
      glPushName(GLuint(vertex->getID()) * 3 + 2);
      glBegin(GL_POINTS);
      sendVertex(*vertex);
      glEnd();
      glPopName();
    });
    return;
  }
  const double modelSize = model.getPointSize();
  const int paletteSize = shape.getPaletteSize();
  if (path != Path::palette)
    glColor4fv(path == Path::modelColor ? zm_gl::modelPointColor(model) : zm_gl::shapeColor(shape));
  int previous = zm_gl::noPreviousId;
  // Declared outside the loop so that a batch can run over many vertices; its destructor ends the
  // last one.
  PointBatch batch;
  zm_gl::forEachInDrawOrder(solid.getVertexCache(), reverse, [&](zm_Vertex* vertex) {
    if (path == Path::palette) {
      int id = zm_gl::elementPaletteId(*vertex, paletteSize);
      if (id == zm_gl::skipElement) return;
      // A colour may change inside an open batch, so only a change of size splits it.
      if (id != previous)
        glColor4fv(id < 0 ? zm_gl::modelPointColor(model) : zm_gl::paletteColor(shape, id));
      previous = id;
    }
    // A negative draw size stands for the model's. This call must come before the vertex, since it
    // is what opens the batch.
    batch.ofSize(vertex->getDrawSize() < 0 ? modelSize : vertex->getDrawSize());
    sendVertex(*vertex);
  });
}

void zm_GLPointRenderer::drawPointSet(const zm_Model& model, const zm_Point& points, Path path) {
  if (path == Path::pick) {
    forEachDrawnPoint(points, [](int32_t id, const zm_FVector& p) { pickOne(id, p); });
    return;
  }
  if (path == Path::palette) {
    const int paletteSize = points.getPaletteSize();
    int previous = zm_gl::noPreviousId;
    // One batch is enough for the whole set, because only the colour changes between its points.
    glBegin(GL_POINTS);
    forEachDrawnPoint(points, [&](int32_t id, const zm_FVector& p) {
      int colorId = zm_gl::paletteIdIn(points.getColorID(id), paletteSize);
      if (colorId != previous)
        glColor4fv(colorId < 0 ? zm_gl::modelPointColor(model) : zm_gl::paletteColor(points, colorId));
      previous = colorId;
      sendPoint(p);
    });
    glEnd();
    return;
  }
  glColor4fv(path == Path::modelColor ? zm_gl::modelPointColor(model) : zm_gl::shapeColor(points));
  // The array form passes over neither dead nor hidden points, so it is used only when there are
  // none; otherwise the loop below visits the drawn ones.
  if (useArrays && drawableAsArrays(points)) {
    drawBlocks(points);
    return;
  }
  glBegin(GL_POINTS);
  forEachDrawnPoint(points, [](int32_t, const zm_FVector& p) { sendPoint(p); });
  glEnd();
}

void zm_GLPointRenderer::drawFaceSet(const zm_Model& model, const zm_IndexFaceSet& set, Path path) {
  const std::vector<zm_FVector>& positions = set.getPositions();
  // The smaller of the two counts keeps every index within positions, even if the set reports more
  // vertices than it stores.
  const int count = std::min(set.getVertexSize(), int(positions.size()));
  if (path == Path::pick) {
    for (int i = 0; i < count; ++i) pickOne(i, positions[std::size_t(i)]);
    return;
  }
  // Face-set vertices have no colours of their own: the palette path uses
  // the model's point colour.
  glColor4fv(path == Path::shapeColor ? zm_gl::shapeColor(set) : zm_gl::modelPointColor(model));
  if (count < 1) return;
  if (useArrays) {
    zm_gl::ClientArrays arrays{GL_VERTEX_ARRAY};
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glDrawArrays(GL_POINTS, 0, count);
    return;
  }
  glBegin(GL_POINTS);
  for (int i = 0; i < count; ++i) sendPoint(positions[std::size_t(i)]);
  glEnd();
}
