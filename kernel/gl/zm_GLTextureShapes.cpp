// The geometry of the four texture shapes, drawn and picked.
#include <GL/gl.h>

#include <algorithm>

#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_RectTexture.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/core/zm_TriTexture.h"
#include "kernel/gl/zm_GLShapeDrawing.h"
#include "kernel/gl/zm_GLTextureRenderer.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_MeshTexture.h"

// Turns a texture shape into GL vertices, either under selection names for picking or with normals
// and texture coordinates for drawing. Both paths test the buffer before relying on its size,
// except that a face set is picked from its faces alone. Drawing expects the material and texture
// to be set beforehand, since only geometry is sent here. Rectangle, triangle and mesh coordinates
// are scaled from the image to its buffer, while face set coordinates go out as stored. Meshes and
// face sets can also go through client arrays, using scratch vectors kept in the renderer.
static_assert(sizeof(zm_UVCoord) == 2 * sizeof(float), "coordinates are passed to GL as float pairs");

namespace {

// Image size over buffer size: coordinates in image fractions reach the
// part of the buffer the image fills.
void imageScale(const zm_Texture* texture, double& rw, double& rh) {
  const zm_Dimension* image = texture->getImageSize();
  const zm_Dimension* buffer = texture->getBufferSize();
  // Divides by the buffer size, so callers test bufferDrawable first. A 96 x 32 image in a 128 x
  // 64 buffer gives rw 0.75 and rh 0.5.
  rw = double(image->w) / buffer->w;
  rh = double(image->h) / buffer->h;
}

// A triangle's unit normal; false, with a report, for a degenerate one.
bool meshTriangleNormal(const zm_Vector* p, zm_Vector& normal) {
  // The corner order decides which way the normal points: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1),
  // and swapping the last two corners flips it.
  normal = (p[1] - p[0]) ^ (p[2] - p[0]);
  if (normal.normalize()) return true;
  zm_ReportError("zm_Window", "DrawMeshTextureObj", 1, "Normal Vector Error.");
  return false;
}

// The triangles both corner lists hold (the mesh keeps them equal).
int meshTriangles(const zm_MeshTexture& mesh) {
  // Taking the shorter list keeps every corner index valid in both, and the division drops an
  // incomplete triangle: 9 positions with 8 coordinates give 2 triangles, even when getTriNum says
  // 3.
  std::size_t corners = std::min(mesh.getPositions().size(), mesh.getTextureCoords().size());
  return std::min(mesh.getTriNum(), int(corners / 3));
}

}  // namespace

bool zm_GLTextureRenderer::bufferDrawable(const zm_Texture* texture) {
  const zm_Dimension* buffer = texture->getBufferSize();
  // The null test comes first because the sizes are read through the pointer. The lower bound also
  // keeps the later divisions by width and height away from zero.
  return buffer && buffer->w >= 64 && buffer->h >= 64 && texture->getImageBuf();
}

void zm_GLTextureRenderer::drawPickGeometry(zm_Texture* texture) {
  // Texturing stays off afterwards; bindTexture turns it on again for the next textured draw.
  glDisable(GL_TEXTURE_2D);
  int type = texture->getObjectType();
  if (type == ZM_IFSTEXTURE) {
    zm_gl::pickFaceSetFaces(*static_cast<zm_IFSTexture*>(texture)->getIFS());
    return;
  }
  if (!bufferDrawable(texture)) return;
  if (type == ZM_MESHTEXTURE) {
    auto* mesh = static_cast<zm_MeshTexture*>(texture);
    const std::vector<zm_Vector>& positions = mesh->getPositions();
    for (int t = 0; t < meshTriangles(*mesh); ++t) {
      // GL does not allow name stack calls between glBegin and glEnd, so each triangle is a
      // primitive of its own. Triangle 4 gets name 12, and degenerate triangles keep their number,
      // so names always match mesh order.
      glPushName(GLuint(t) * 3);
      glBegin(GL_TRIANGLES);
      for (int k = 0; k < 3; ++k) {
        const zm_Vector& p = positions[std::size_t(3 * t + k)];
        glVertex3d(p.x, p.y, p.z);
      }
      glEnd();
      glPopName();
    }
    return;
  }
  // A rectangle or triangle is a single element, so it takes name 0, at the same stack depth as a
  // mesh triangle's name.
  glPushName(0);
  if (type == ZM_RECTTEXTURE) {
    auto size = static_cast<zm_RectTexture*>(texture)->getTextureSize();
    // The rectangle is centred on the origin in the plane z = 0: size 4 x 2 gives corners at x ±2
    // and y ±1, the same ones drawRect uses.
    double w = size.first / 2.0, h = size.second / 2.0;
    glBegin(GL_QUADS);
    glVertex3d(-w, -h, 0);
    glVertex3d(w, -h, 0);
    glVertex3d(w, h, 0);
    glVertex3d(-w, h, 0);
    glEnd();
  } else if (type == ZM_TRITEXTURE) {
    const zm_Vector* p = static_cast<zm_TriTexture*>(texture)->getVertexPositions();
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3; ++i) glVertex3d(p[i].x, p[i].y, p[i].z);
    glEnd();
  }
  glPopName();
}

void zm_GLTextureRenderer::drawGeometry(zm_Texture* texture) {
  switch (texture->getObjectType()) {
    case ZM_RECTTEXTURE: drawRect(static_cast<zm_RectTexture*>(texture)); break;
    case ZM_TRITEXTURE: drawTriangle(static_cast<zm_TriTexture*>(texture)); break;
    case ZM_MESHTEXTURE: drawMesh(static_cast<zm_MeshTexture*>(texture)); break;
    case ZM_IFSTEXTURE: drawFaceSetTexture(static_cast<zm_IFSTexture*>(texture)); break;
    default: break;
  }
}

void zm_GLTextureRenderer::drawRect(const zm_RectTexture* texture) {
  if (!bufferDrawable(texture)) return;
  const zm_Dimension* image = texture->getImageSize();
  const zm_Dimension* buffer = texture->getBufferSize();
  double rw = double(image->w) / buffer->w, rh = double(image->h) / buffer->h;
  double sa = 0, ta = 0, sb, tb;
  if (texture->getRepeatMode()) {
    // Repeat counts are used unscaled, in units of the whole buffer. With GL_REPEAT wrapping, (3,
    // 2) lays three copies across and two up.
    sb = texture->getRepeatParam().first;
    tb = texture->getRepeatParam().second;
  } else {
    zm_UVCoord lower = texture->getTextureCoord(0), upper = texture->getTextureCoord(1);
    // Coordinate 0 is the lower left corner and 1 the upper right. With rw 0.75, an upper s of 1
    // becomes 0.75, where the image ends in the buffer.
    sa = rw * lower.s;
    ta = rh * lower.t;
    sb = rw * upper.s;
    tb = rh * upper.t;
  }
  auto size = texture->getTextureSize();
  double w = size.first / 2.0, h = size.second / 2.0;
  glNormal3d(0, 0, 1);
  glBegin(GL_QUADS);
  glTexCoord2d(sa, ta);
  glVertex3d(-w, -h, 0);
  glTexCoord2d(sb, ta);
  glVertex3d(w, -h, 0);
  glTexCoord2d(sb, tb);
  glVertex3d(w, h, 0);
  glTexCoord2d(sa, tb);
  glVertex3d(-w, h, 0);
  glEnd();
}

void zm_GLTextureRenderer::drawTriangle(const zm_TriTexture* texture) {
  if (!bufferDrawable(texture)) return;
  const zm_Vector* p = texture->getVertexPositions();
  const zm_UVCoord* uv = texture->getTextureCoords();
  zm_Vector normal = (p[1] - p[0]) ^ (p[2] - p[0]);
  // Tested before glBegin, so that the early return leaves no primitive open.
  if (!normal.normalize()) {
    zm_ReportError("zm_Window", "DrawTriTextureObj", 1, "Triangle Normal Vector Error.");
    return;
  }
  const zm_Dimension* image = texture->getImageSize();
  const zm_Dimension* buffer = texture->getBufferSize();
  double rw = double(image->w) / buffer->w, rh = double(image->h) / buffer->h;
  glBegin(GL_TRIANGLES);
  glNormal3d(normal.x, normal.y, normal.z);
  for (int i = 0; i < 3; ++i) {
    glTexCoord2d(rw * uv[i].s, rh * uv[i].t);
    glVertex3d(p[i].x, p[i].y, p[i].z);
  }
  glEnd();
}

// One GL_TRIANGLES primitive; a degenerate triangle is reported and left
// out, and the next one is drawn.
void zm_GLTextureRenderer::drawMesh(const zm_MeshTexture* texture) {
  // The buffer test must come before imageScale, which divides by the buffer size.
  if (!bufferDrawable(texture) || meshTriangles(*texture) < 1) return;
  double rw, rh;
  imageScale(texture, rw, rh);
  if (useArrays) {
    drawMeshArrays(texture, rw, rh);
    return;
  }
  const std::vector<zm_Vector>& positions = texture->getPositions();
  const std::vector<zm_UVCoord>& coords = texture->getTextureCoords();
  glBegin(GL_TRIANGLES);
  for (int t = 0; t < meshTriangles(*texture); ++t) {
    // Corners are stored without indices: triangle t owns entries 3t to 3t + 2, so triangle 2
    // reads 6, 7 and 8.
    const zm_Vector* p = &positions[std::size_t(3 * t)];
    zm_Vector normal;
    // Skipping before any vertex is sent keeps the remaining corners in groups of three.
    if (!meshTriangleNormal(p, normal)) continue;
    glNormal3d(normal.x, normal.y, normal.z);
    for (int k = 0; k < 3; ++k) {
      const zm_UVCoord& uv = coords[std::size_t(3 * t + k)];
      glTexCoord2d(rw * uv.s, rh * uv.t);
      glVertex3d(p[k].x, p[k].y, p[k].z);
    }
  }
  glEnd();
}

// The same triangles gathered into float arrays (positions, each corner
// with its triangle's normal, scaled coordinates) and drawn in one call.
void zm_GLTextureRenderer::drawMeshArrays(const zm_MeshTexture* texture, double rw, double rh) {
  const std::vector<zm_Vector>& positions = texture->getPositions();
  const std::vector<zm_UVCoord>& coords = texture->getTextureCoords();
  // The vectors are members shared by all meshes, so the previous mesh's corners must go first.
  meshPositions.clear();
  meshNormals.clear();
  meshCoords.clear();
  for (int t = 0; t < meshTriangles(*texture); ++t) {
    const zm_Vector* p = &positions[std::size_t(3 * t)];
    zm_Vector normal;
    // A skipped triangle adds to none of the three arrays, which keeps them parallel corner by
    // corner.
    if (!meshTriangleNormal(p, normal)) continue;
    for (int k = 0; k < 3; ++k) {
      const zm_UVCoord& uv = coords[std::size_t(3 * t + k)];
      meshPositions.insert(meshPositions.end(), {float(p[k].x), float(p[k].y), float(p[k].z)});
      meshNormals.insert(meshNormals.end(), {float(normal.x), float(normal.y), float(normal.z)});
      meshCoords.insert(meshCoords.end(), {float(rw * uv.s), float(rh * uv.t)});
    }
  }
  if (meshPositions.empty()) return;
  zm_gl::ClientArrays arrays{GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY};
  glVertexPointer(3, GL_FLOAT, 0, meshPositions.data());
  glNormalPointer(GL_FLOAT, 0, meshNormals.data());
  glTexCoordPointer(2, GL_FLOAT, 0, meshCoords.data());
  // The count is in vertices, not floats: two triangles hold 18 position floats, so 6.
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(meshPositions.size() / 3));
}

// Smooth, with the coordinates as stored (already scaled to the buffer).
// A coordinate list shorter than the vertex list (a reader may leave it so)
// is read as (0, 0) past its end, never beyond it.
void zm_GLTextureRenderer::drawFaceSetTexture(zm_IFSTexture* texture) {
  if (!bufferDrawable(texture)) return;
  zm_IndexFaceSet& set = *texture->getIFS();
  // Through the texture: copies split at seams get their shared normal back.
  if (set.isChanged()) texture->updateVertexNormals();
  zm_gl::FaceLayout layout = zm_gl::faceLayoutOf(set);
  if (layout.corners == 0 || layout.faces == 0) return;
  glShadeModel(GL_SMOOTH);
  const std::vector<zm_FVector>& positions = set.getPositions();
  const std::vector<zm_FVector>& normals = set.getVertexNormals();
  // Normals are used only when there is one for every position; otherwise none is sent and GL's
  // current normal applies.
  const bool withNormals = normals.size() >= positions.size();
  const std::vector<zm_UVCoord>* coords = &texture->getTextureCoords();
  if (coords->size() < positions.size()) {
    // The padded copy is a member, so it outlives the draw that reads it. With 10 positions and 7
    // coordinates, entries 7 to 9 are filled in.
    paddedCoords.assign(coords->begin(), coords->end());
    paddedCoords.resize(positions.size());
    coords = &paddedCoords;
  }
  const int* indices = set.getIndices().data();
  const int count = layout.faces * layout.corners;
  if (useArrays) {
    zm_gl::ClientArrays arrays{GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY};
    // Must stay set until drawFaceElements draws; that call supplies the positions, normals and
    // indices itself.
    glTexCoordPointer(2, GL_FLOAT, 0, coords->data());
    zm_gl::drawFaceElements(set, layout, withNormals);
    return;
  }
  glBegin(layout.primitive);
  for (int i = 0; i < count; ++i) {
    // One index serves all three lists, so it must lie below the position count. The normal and
    // coordinate go before the vertex, because glVertex takes whatever is current.
    const std::size_t c = std::size_t(indices[i]);
    if (withNormals) glNormal3f(normals[c].x, normals[c].y, normals[c].z);
    glTexCoord2f((*coords)[c].s, (*coords)[c].t);
    glVertex3f(positions[c].x, positions[c].y, positions[c].z);
  }
  glEnd();
}
