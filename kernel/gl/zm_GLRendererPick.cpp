// Picking and the mapping between window pixels and world points.
#include <GL/gl.h>
#include <GL/glu.h>

#include "kernel/core/zm_GeomPlane.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/core/zm_RenderList.h"
#include "kernel/gl/zm_GLRenderer.h"

namespace {

constexpr double smallW = 1e-8;
// A pick that still overflows this many names answers what fitted.
constexpr std::size_t largestSelectBufferSize = std::size_t(1) << 22;
// Set only while selectAndDraw is drawing, and separate for each thread.
thread_local const double* activePickMatrix = nullptr;

// GL stores matrices column by column: row 1, column 3 is element 3 * 4 + 1 = 13.
zm_Matrix fromGL(const double* gl) {
  zm_Matrix m;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) m.set(row, column, gl[column * 4 + row]);
  return m;
}

// m x (x, y, z, 1) divided by w; false for a vanishing w.
bool transformPoint(const zm_Matrix& m, double x, double y, double z, zm_Vector& out) {
  double v[4];
  for (int row = 0; row < 4; ++row) v[row] = m[row][0] * x + m[row][1] * y + m[row][2] * z + m[row][3];
  if (v[3] > -smallW && v[3] < smallW) return false;
  out = zm_Vector(v[0] / v[3], v[1] / v[3], v[2] / v[3]);
  return true;
}

// A name carries element id and kind as id * 3 + kind. Name 17 is vertex 5, as 17 / 3 = 5 and 17 %
// 3 = 2.
zm_ObjectType elementType(unsigned int name) {
  switch (name % 3) {
    case 0: return ZM_LOOP;
    case 1: return ZM_EDGE;
    default: return ZM_VERTEX;
  }
}

}  // namespace

const double* zm_GLRenderer::currentPickMatrix() { return activePickMatrix; }

// Keeps size and position so that pick can start the same selection again after an overflow.
void zm_GLRenderer::beginPick(int size, int x, int y) {
  pickSize = size;
  pickX = x;
  pickY = y;
  glViewport(0, 0, width, height);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glSelectBuffer(GLsizei(selectBuffer.size()), selectBuffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  // Puts one entry on the name stack for drawModel to overwrite, since glLoadName is an error on
  // an empty stack.
  glPushName(0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Centred on the pixel's middle: a pick box of one pixel covers exactly it.
  gluPickMatrix(x + 0.5, height - y - 0.5, size, size, viewport);
  // Read before the list's projection is multiplied on, so that it holds the pick box alone.
  glGetDoublev(GL_PROJECTION_MATRIX, pickMatrix);
  loadListProjection();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
}

void zm_GLRenderer::pick(zm_PickResult* result) {
  // Without a result nothing is drawn; selection mode is left and the pick box is taken off the
  // projection.
  if (!result) {
    glRenderMode(GL_RENDER);
    setProjection();
    return;
  }
  int hits = selectAndDraw();
  // Too many hits for the buffer: a larger one and the same pick again.
  while (hits < 0 && selectBuffer.size() < largestSelectBufferSize) {
    // glRenderMode has already ended selection, so beginPick must run again, also to give GL the
    // address of the new storage. The buffer grows from 2560 by doubling and keeps its size for
    // later picks; drawAll clears pickList, so the repeat adds no model twice.
    selectBuffer.assign(selectBuffer.size() * 2, 0u);
    beginPick(pickSize, pickX, pickY);
    hits = selectAndDraw();
  }
  result->clear();
  collectHits(hits, result);
  setProjection();
}

// Needs beginPick first. The camera is applied without a push; setProjection at the end of pick
// resets the matrix. The return value is the number of hit records, negative if the buffer
// overflowed.
int zm_GLRenderer::selectAndDraw() {
  activePickMatrix = pickMatrix;
  applyCamera();
  drawAll(true);
  activePickMatrix = nullptr;
  return glRenderMode(GL_RENDER);
}

// Records are read by their name counts and only within what GL wrote; a
// record without an element name or naming no picked model is passed over.
void zm_GLRenderer::collectHits(int hitCount, zm_PickResult* result) {
  std::size_t at = 0, end = selectBuffer.size();
  for (int i = 0; i < hitCount && at + 3 <= end; ++i) {
    std::size_t names = selectBuffer[at];
    if (at + 3 + names > end) break;
    // A record is the name count, two depths and the names, outermost first. The record 2, z, z,
    // 4, 17 stands for vertex 5 of pickList[4] and is 5 entries long.
    if (names >= 2) {
      unsigned int modelIndex = selectBuffer[at + 3];
      unsigned int element = selectBuffer[at + 3 + names - 1];
      if (modelIndex < pickList.size())
        result->push(pickList[modelIndex], int(element / 3), elementType(element));
    }
    at += 3 + names;
  }
}

// ---- coordinates

void zm_GLRenderer::getViewProjectionMatrix(zm_Matrix& out) {
  double projection[16], modelview[16];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  applyCamera();
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glPopMatrix();
  out = fromGL(projection);
  out *= fromGL(modelview);
}

bool zm_GLRenderer::unproject(double x, double y, zm_Vector& nearPoint, zm_Vector& farPoint) {
  zm_Matrix m;
  getViewProjectionMatrix(m);
  bool regular = false;
  zm_Matrix inverse = m.getInverse(regular);
  if (!regular || viewport[2] <= 0 || viewport[3] <= 0) return false;
  double ndx = (x - viewport[0]) * 2.0 / viewport[2] - 1.0;
  // Window y counts from the top, GL's from the bottom: at height 480, y = 0 is GL row 479.
  // getWindowPosition applies the same shift backwards.
  double ndy = ((height - y) - 1.0 - viewport[1]) * 2.0 / viewport[3] - 1.0;
  zm_Vector n, f;
  // Depth -1 is the near plane and 1 the far one. The caller's points are written only if both
  // succeed.
  if (!transformPoint(inverse, ndx, ndy, -1.0, n) || !transformPoint(inverse, ndx, ndy, 1.0, f))
    return false;
  nearPoint = n;
  farPoint = f;
  return true;
}

bool zm_GLRenderer::getProjectPosition(double x, double y, const zm_GeomPlane& plane, zm_Vector& out) {
  if (!renderList) return false;
  if (getGlobalCounter() > 2) setProjection();
  zm_Vector nearPoint, farPoint;
  if (!unproject(x, y, nearPoint, farPoint)) return false;
  return plane.crossLine(nearPoint, farPoint, out);
}

bool zm_GLRenderer::getProjectPosition(double x, double y, double distance, zm_Vector& out) {
  if (!renderList) return false;
  if (getGlobalCounter() > 2) setProjection();
  zm_Vector nearPoint, farPoint;
  if (!unproject(x, y, nearPoint, farPoint)) return false;
  zm_Vector direction = farPoint - nearPoint;
  if (!direction.normalize()) return false;
  const zm_Model* camera = renderList->getCamera();
  zm_Vector origin = camera ? camera->getWorldPosition() : zm_Vector(0, 0, 0);
  // The pixel gives only the direction; the distance counts from the camera's world position, or
  // from the origin without a camera, not from the near plane.
  out = origin + distance * direction;
  return true;
}

bool zm_GLRenderer::getWindowPosition(const zm_Vector& world, zm_Vector& out) {
  if (getGlobalCounter() > 2) setProjection();
  zm_Matrix m;
  getViewProjectionMatrix(m);
  zm_Vector nd;
  if (!transformPoint(m, world.x, world.y, world.z, nd)) return false;
  // Depth goes from -1..1 to 0..1, with 0 on the near plane.
  out = zm_Vector(viewport[2] * (nd.x + 1.0) * 0.5 + viewport[0],
                  viewport[1] + height - 1 - viewport[3] * (nd.y + 1.0) * 0.5, (nd.z + 1.0) * 0.5);
  return true;
}
