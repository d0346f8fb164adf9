/*
 * Helpers for drawing shapes: they decide which colouring applies, find the solid, point set or
 * face set behind a shape, and send its geometry to GL. The finders return null for a shape of
 * another kind, and for a solid with nothing to draw, so a non-null solid has its cache made.
 * Colours and materials are looked up separately from geometry, and the caller sets them before
 * sending it. Pick names follow the scheme id * 3 + kind that the renderer decodes when it
 * collects hits.
 */
#include "kernel/gl/zm_GLShapeDrawing.h"

#include <algorithm>
#include <vector>

#include "kernel/core/zm_Material.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_ObjectType.h"
#include "kernel/core/zm_Shape.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_Point.h"
#include "kernel/solid/zm_DrawCache.h"
#include "kernel/solid/zm_Half.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Vertex.h"
#include "kernel/solid/zm_WalkGuard.h"

namespace zm_gl {

// Picking overrides the colour modes. Otherwise model mode 1 gives the model's colour whatever the
// shape says, model mode 2 leaves the choice to the shape (2 for palette, 1 for one colour), and
// other combinations draw nothing.
Path choosePath(const zm_Model& model, const zm_Shape& shape, bool pick) {
  if (pick) return Path::pick;
  int m = model.getMaterialMode(), s = shape.getMaterialMode();
  if (m == 2 && s == 2) return Path::palette;
  if (m == 1) return Path::modelColor;
  if (m == 2 && s == 1) return Path::shapeColor;
  return Path::nothing;
}

// Types 9, 11 and 16 have no class in this kernel; a shape of such a type
// that is a solid underneath is drawn as one.
bool isSolidType(int type, bool forLines) {
  return type == 9 || type == 11 || type == 16 || type == ZM_SOLID || (forLines && type == ZM_LINE);
}

namespace {

// The type number is checked first, then the actual class, and a solid without a database counts
// as none. forLines also admits ZM_LINE, which only the edge lookup asks for.
zm_DrawCache* attachedSolid(zm_Shape* shape, bool forLines) {
  if (!shape || !isSolidType(shape->getObjectType(), forLines)) return nullptr;
  auto* solid = dynamic_cast<zm_DrawCache*>(shape);
  return solid && solid->hasDataBase() ? solid : nullptr;
}

}  // namespace

// Passing null to nextVertex asks for the first vertex, so an empty solid is turned away before a
// cache is made. The edge and loop versions work the same way.
zm_DrawCache* solidWithVertices(zm_Shape* shape) {
  zm_DrawCache* solid = attachedSolid(shape, false);
  if (!solid || !solid->nextVertex(nullptr)) return nullptr;
  if (!solid->isVertexCacheReady()) solid->makeVertexCache();
  return solid;
}

zm_DrawCache* solidWithEdges(zm_Shape* shape) {
  zm_DrawCache* solid = attachedSolid(shape, true);
  if (!solid || !solid->nextEdge(nullptr)) return nullptr;
  if (!solid->isEdgeCacheReady()) solid->makeEdgeCache();
  return solid;
}

zm_DrawCache* solidWithLoops(zm_Shape* shape) {
  zm_DrawCache* solid = attachedSolid(shape, false);
  if (!solid || !solid->nextLoop(nullptr)) return nullptr;
  if (!solid->isLoopCacheReady()) solid->makeLoopCache();
  return solid;
}

zm_Point* pointSetOf(zm_Shape* shape) {
  if (!shape) return nullptr;
  int type = shape->getObjectType();
  // The type number alone does not decide: the cast yields null if the object is of another class.
  return type == ZM_POINT || type == 62 ? dynamic_cast<zm_Point*>(shape) : nullptr;
}

zm_IndexFaceSet* faceSetOf(zm_Shape* shape) {
  if (!shape) return nullptr;
  switch (shape->getObjectType()) {
    case 13: case 14: case 15: case 17: case 18: case ZM_INDEXFACESET:
      return dynamic_cast<zm_IndexFaceSet*>(shape);
    default:
      return nullptr;
  }
}

// Falls back to the ambient colour of the model's material when no point colour is found.
const float* modelPointColor(const zm_Model& model) {
  const zm_Color* color = model.findPointColor();
  return color ? color->getArray() : model.findMaterial()->getAmbient()->getArray();
}

const float* modelLineColor(const zm_Model& model) {
  const zm_Color* color = model.findLineColor();
  return color ? color->getArray() : model.findMaterial()->getAmbient()->getArray();
}

const float* shapeColor(const zm_Shape& shape) { return paletteColor(shape, 0); }

const float* paletteColor(const zm_Shape& shape, int id) {
  return shape.getPaletteMaterial(id)->getAmbient()->getArray();
}

// Ids outside the palette become -1: with 4 entries, 3 stays 3 and 4 gives -1.
int paletteIdIn(int id, int paletteSize) { return id >= 0 && id < paletteSize ? id : -1; }

// Mode 1 uses the element's own palette id, mode 3 leaves the element out, and other modes give
// -1, the same answer as an id outside the palette.
int elementPaletteId(const zm_ElementMaterial& element, int paletteSize) {
  switch (element.getMaterialMode()) {
    case 1: return paletteIdIn(element.getMaterialID(), paletteSize);
    case 3: return skipElement;
    default: return -1;
  }
}

// Must run between glBegin and glEnd. With normals asked for, a vertex that has none is left out
// altogether, as it would otherwise take over the normal of the vertex before it.
void sendRing(const zm_Loop& loop, bool withVertexNormals) {
  zm_Half* first = loop.getOneH();
  if (!first) return;
  zm_WalkGuard<zm_Half> guard(first);
  const zm_Half* half = first;
  do {
    zm_Vertex* vertex = half->getV();
    if (vertex) {
      const zm_Vector* normal = withVertexNormals ? vertex->getNormPtr() : nullptr;
      if (normal) glNormal3d(normal->x, normal->y, normal->z);
      if (normal || !withVertexNormals) {
        const zm_Vector* p = vertex->getPosPtr();
        glVertex3d(p->x, p->y, p->z);
      }
    }
    half = half->getNH();
  } while (half && half != first && !guard.isLost(half));
}

void sendTessellation(zm_Loop& loop) {
  const std::vector<zm_Vertex*>& corners = loop.getTessVertices();
  const std::vector<int32_t>& indices = loop.getTessIndices();
  auto corner = [&](int32_t index) -> const zm_Vertex* {
    return index >= 0 && std::size_t(index) < corners.size() ? corners[std::size_t(index)] : nullptr;
  };
  // An incomplete triple at the end is ignored: 7 indices make 2 triangles.
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const zm_Vertex* triangle[3] = {corner(indices[t]), corner(indices[t + 1]), corner(indices[t + 2])};
    // One bad corner drops the whole triangle. Sending just the other two would shift the grouping
    // by threes for everything after it.
    if (!triangle[0] || !triangle[1] || !triangle[2]) continue;
    for (const zm_Vertex* vertex : triangle) {
      const zm_Vector* p = vertex->getPosPtr();
      glVertex3d(p->x, p->y, p->z);
    }
  }
}

// GL_POLYGON is only defined for convex outlines, so a tessellated loop goes out as triangles
// instead. No colour or normal is sent here.
void drawLoop(zm_Loop& loop) {
  if (loop.isTesselated()) {
    glBegin(GL_TRIANGLES);
    sendTessellation(loop);
  } else {
    glBegin(GL_POLYGON);
    sendRing(loop, false);
  }
  glEnd();
}

FaceLayout faceLayoutOf(const zm_IndexFaceSet& set) {
  FaceLayout layout;
  if (set.getFaceType() == zm_IndexFaceSet::triangles) layout.corners = 3;
  else if (set.getFaceType() == zm_IndexFaceSet::quads) layout.corners = 4;
  else return layout;
  if (layout.corners == 4) layout.primitive = GL_QUADS;
  // The smaller number wins, so the index list is never read past its end: 10 quads announced with
  // 30 indices give 30 / 4 = 7 faces.
  layout.faces = std::min(set.getFaceSize(), int(set.getIndices().size()) / layout.corners);
  return layout;
}

// Each face gets its own glBegin, because names can't change inside one. The name face * 3 marks a
// loop, so face 5 is 15, and pushing it above the model's name makes the two-name record
// collectHits looks for. The indices must lie within the positions, as they are not checked here.
void pickFaceSetFaces(const zm_IndexFaceSet& set) {
  FaceLayout layout = faceLayoutOf(set);
  const std::vector<zm_FVector>& positions = set.getPositions();
  const int* index = set.getIndices().data();
  for (int face = 0; face < layout.faces; ++face) {
    glPushName(GLuint(face) * 3);
    glBegin(GL_POLYGON);
    for (int k = 0; k < layout.corners; ++k) {
      const zm_FVector& p = positions[std::size_t(*index++)];
      glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    glPopName();
  }
}

// The caller must have enabled GL_VERTEX_ARRAY, for instance through ClientArrays. Normals are
// read with the same indices as positions, so withNormals needs one for each position used.
void drawFaceElements(const zm_IndexFaceSet& set, const FaceLayout& layout, bool withNormals) {
  glVertexPointer(3, GL_FLOAT, 0, set.getPositions().data());
  if (withNormals) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, set.getVertexNormals().data());
  }
  glDrawElements(layout.primitive, layout.faces * layout.corners, GL_UNSIGNED_INT,
                 set.getIndices().data());
  if (withNormals) glDisableClientState(GL_NORMAL_ARRAY);
}

// Keeps the arrays enabled for the object's lifetime, and the destructor disables exactly those.
// Arrays beyond the fourth are not enabled.
ClientArrays::ClientArrays(std::initializer_list<GLenum> arrays) {
  for (GLenum array : arrays) {
    if (count == 4) break;
    glEnableClientState(array);
    enabled[count++] = array;
  }
}

ClientArrays::~ClientArrays() {
  for (int i = 0; i < count; ++i) glDisableClientState(enabled[i]);
}

// Unlike applyPaletteMaterial it does not switch GL_LIGHTING, so the caller must already have it
// matching lit; with lighting on, GL normally ignores the plain colour.
void setMaterialValues(const zm_Material& material, bool lit) {
  if (!lit) {
    glColor4fv(material.getAmbient()->getArray());
    return;
  }
  glMaterialfv(GL_FRONT, GL_AMBIENT, material.getAmbient()->getArray());
  glMaterialfv(GL_FRONT, GL_DIFFUSE, material.getDiffuse()->getArray());
  glMaterialfv(GL_FRONT, GL_SPECULAR, material.getSpecular()->getArray());
  glMaterialfv(GL_FRONT, GL_EMISSION, material.getEmission()->getArray());
  glMaterialf(GL_FRONT, GL_SHININESS, material.getShininess());
}

}  // namespace zm_gl
