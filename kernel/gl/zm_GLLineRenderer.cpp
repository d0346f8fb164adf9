/*
 * Draws edges without lighting, from a solid's edge cache or else from a face set's index pairs.
 * draw() makes the model's line width current before either routine runs, and the solid routine
 * relies on that when it starts its batch. Picking gives every edge a glBegin of its own; ordinary
 * drawing gathers straight edges into shared batches, which a curve or a new width interrupts.
 */
#include "kernel/gl/zm_GLLineRenderer.h"

#include <GL/gl.h>

#include <algorithm>

#include "kernel/core/zm_Model.h"
#include "kernel/gl/zm_GLShapeDrawing.h"
#include "kernel/shapes/zm_Curve.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_DrawCache.h"
#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Vertex.h"

using zm_gl::Path;

namespace {

// Straight edges of one width share a GL_LINES batch; the width can only
// change outside glBegin / glEnd, and a curve is a line strip of its own.
class LineBatch {
 public:
  // The width already current in GL.
  explicit LineBatch(double width) : current(width) {}
  // Ends the last batch when the object goes out of scope, so drawSolid needs no closing call
  // after its loop.
  ~LineBatch() { close(); }
  void setWidth(double width) {
    // An unchanged width keeps the batch open: straight edges of widths 1, 1, 3, 1 make three
    // batches, not four.
    if (width == current) return;
    close();
    glLineWidth(float(width));
    current = width;
  }
  void open() {
    if (!isOpen) glBegin(GL_LINES);
    isOpen = true;
  }
  void close() {
    if (isOpen) glEnd();
    isOpen = false;
  }

 private:
  double current;
  bool isOpen = false;
};

void sendPosition(const zm_Vector& p) { glVertex3d(p.x, p.y, p.z); }

// The curve's n + 1 samples as one strip (fewer when it has fewer).
void drawCurve(zm_Curve& curve) {
  // The samples are read only after the cache has been brought up to date.
  curve.updateCache();
  const std::vector<zm_Vector>& samples = curve.getPointCache();
  // A division of 10 gives at most 11 samples. The clamp to 0 comes before the conversion to
  // std::size_t, where a negative number would turn into a huge one.
  std::size_t count = std::min(samples.size(), std::size_t(std::max(curve.getDivision() + 1, 0)));
  glBegin(GL_LINE_STRIP);
  for (std::size_t i = 0; i < count; ++i) sendPosition(samples[i]);
  glEnd();
}

// A straight edge from its right half's start to its left half's start, or
// nothing when a half or a start vertex is missing.
void sendStraightEdge(const zm_Edge& edge) {
  const zm_Half* right = edge.getRH();
  const zm_Half* left = edge.getLH();
  // Either both ends are sent or neither. GL_LINES pairs vertices as they come, so a single one
  // would shift the pairing of every later edge in the batch.
  if (!right || !left || !right->getV() || !left->getV()) return;
  sendPosition(*right->getV()->getPosPtr());
  sendPosition(*left->getV()->getPosPtr());
}

void drawEdgeAlone(const zm_Edge& edge) {
  if (edge.getCurve()) {
    drawCurve(*edge.getCurve());
    return;
  }
  glBegin(GL_LINES);
  sendStraightEdge(edge);
  glEnd();
}

void drawEdgeIn(LineBatch& batch, const zm_Edge& edge, double width) {
  // Set before the kind of edge is tested, so that a curve gets its width too.
  batch.setWidth(width);
  if (edge.getCurve()) {
    // drawCurve starts a strip of its own, and glBegin may not be called inside another; the next
    // straight edge opens a new batch.
    batch.close();
    drawCurve(*edge.getCurve());
    return;
  }
  batch.open();
  sendStraightEdge(edge);
}

}  // namespace

void zm_GLLineRenderer::draw(zm_Model* model, bool pick) {
  zm_Shape* shape = model ? model->getShape() : nullptr;
  if (!shape) return;
  Path path = zm_gl::choosePath(*model, *shape, pick);
  if (path == Path::nothing) return;
  glDisable(GL_LIGHTING);
  // Picking draws every edge at this width, as that path does not look at an edge's own width.
  glLineWidth(float(model->getLineWidth()));
  if (zm_DrawCache* solid = zm_gl::solidWithEdges(shape)) drawSolid(*model, *shape, *solid, path);
  else if (zm_IndexFaceSet* set = zm_gl::faceSetOf(shape)) drawFaceSet(*model, *set, path);
}

void zm_GLLineRenderer::drawSolid(const zm_Model& model, const zm_Shape& shape, zm_DrawCache& solid,
                                  Path path) {
  bool reverse = model.getReverseDrawMode();
  if (path == Path::pick) {
    zm_gl::forEachInDrawOrder(solid.getEdgeCache(), reverse, [](zm_Edge* edge) {
      glPushName(GLuint(edge->getID()) * 3 + 1);
      drawEdgeAlone(*edge);
      glPopName();
    });
    return;
  }
  const double modelWidth = model.getLineWidth();
  const int paletteSize = shape.getPaletteSize();
  if (path != Path::palette)
    glColor4fv(path == Path::modelColor ? zm_gl::modelLineColor(model) : zm_gl::shapeColor(shape));
  int previous = zm_gl::noPreviousId;
  LineBatch batch(modelWidth);
  zm_gl::forEachInDrawOrder(solid.getEdgeCache(), reverse, [&](zm_Edge* edge) {
    if (path == Path::palette) {
      int id = zm_gl::elementPaletteId(*edge, paletteSize);
      if (id == zm_gl::skipElement) return;
      // glColor is allowed between glBegin and glEnd, so a new colour, unlike a new width, does
      // not end the batch.
      if (id != previous)
        glColor4fv(id < 0 ? zm_gl::modelLineColor(model) : zm_gl::paletteColor(shape, id));
      previous = id;
    }
    // A negative draw width means that the edge has none of its own and takes the model's.
    drawEdgeIn(batch, *edge, edge->getDrawWidth() < 0 ? modelWidth : edge->getDrawWidth());
  });
}

void zm_GLLineRenderer::drawFaceSet(const zm_Model& model, const zm_IndexFaceSet& set, Path path) {
  const std::vector<zm_FVector>& positions = set.getPositions();
  const std::vector<int>& edges = set.getEdges();
  // Drops an unpaired last index: 7 entries give a count of 6, or 3 edges.
  const std::size_t count = edges.size() - edges.size() % 2;
  auto send = [&](int index) {
    const zm_FVector& p = positions[std::size_t(index)];
    glVertex3f(p.x, p.y, p.z);
  };
  if (path == Path::pick) {
    for (std::size_t i = 0; i < count; i += 2) {
      // The edge number is its place in the pair list: the pair at i = 4 is edge 2 and gets the
      // name 7.
      glPushName(GLuint(i / 2) * 3 + 1);
      glBegin(GL_LINES);
      send(edges[i]);
      send(edges[i + 1]);
      glEnd();
      glPopName();
    }
    return;
  }
  // Face-set edges have no colours of their own: the palette path uses the
  // model's line colour.
  glColor4fv(path == Path::shapeColor ? zm_gl::shapeColor(set) : zm_gl::modelLineColor(model));
  if (count == 0) return;
  if (useArrays) {
    zm_gl::ClientArrays arrays{GL_VERTEX_ARRAY};
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glDrawElements(GL_LINES, GLsizei(count), GL_UNSIGNED_INT, edges.data());
    return;
  }
  glBegin(GL_LINES);
  for (std::size_t i = 0; i < count; ++i) send(edges[i]);
  glEnd();
}
