#pragma once
// What the point, line and face sub-renderers share: which family a shape
// belongs to, which path a model is drawn in, the colours of each path, the
// palette choice of solid elements, the walk in draw order, the faces of a
// face set, and client arrays that are always switched off again.

#include <GL/gl.h>

#include <initializer_list>

class zm_DrawCache;
class zm_ElementMaterial;
class zm_IndexFaceSet;
class zm_Loop;
class zm_Material;
class zm_Model;
class zm_Point;
class zm_Shape;

namespace zm_gl {

// How a model's shape is drawn, from the pick flag and the model's and the
// shape's material modes.
enum class Path {
  nothing,     // modes that name no colour
  pick,        // every element under its own GL name
  palette,     // each element its own palette entry
  modelColor,  // one colour or material: the model's
  shapeColor,  // one colour or material: the shape's palette entry 0
};
Path choosePath(const zm_Model& model, const zm_Shape& shape, bool pick);

// The families. A solid is answered only with its store attached; the
// vertex, edge and loop forms also only when it has a live element of that
// kind (its draw list is rebuilt first when that list is stale).
bool isSolidType(int type, bool forLines);
zm_DrawCache* solidWithVertices(zm_Shape* shape);
zm_DrawCache* solidWithEdges(zm_Shape* shape);
zm_DrawCache* solidWithLoops(zm_Shape* shape);
zm_Point* pointSetOf(zm_Shape* shape);
zm_IndexFaceSet* faceSetOf(zm_Shape* shape);

// Colours as GL takes them (four floats). A model without its own point or
// line colour up its parent chain uses its material's ambient colour.
const float* modelPointColor(const zm_Model& model);
const float* modelLineColor(const zm_Model& model);
// The ambient colour of palette entry 0 (the default material when the
// palette is empty).
const float* shapeColor(const zm_Shape& shape);
const float* paletteColor(const zm_Shape& shape, int id);

// Marks "no element seen yet", so that the first element always sets its
// colour or material.
constexpr int noPreviousId = -3;
// Leaves an element out of the palette path (material mode 3).
constexpr int skipElement = -2;
// The palette entry a solid element draws with in the palette path: its
// material id in mode 1 (-1, the model's, when outside the palette), -1 in
// other modes, skipElement in mode 3.
int elementPaletteId(const zm_ElementMaterial& element, int paletteSize);
// An id outside 0 .. paletteSize - 1 counts as -1.
int paletteIdIn(int id, int paletteSize);

// Walks a draw list front to back, or back to front when reversed.
template <class List, class Visit>
void forEachInDrawOrder(List& list, bool reverse, Visit visit) {
  if (reverse) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) visit(*it);
  } else {
    for (auto* element : list) visit(element);
  }
}

// Sends the start vertices of a loop's ring from its one half; with
// normals each corner's vertex normal goes first, and a corner without one
// is left out. A broken ring stops at the fault.
void sendRing(const zm_Loop& loop, bool withVertexNormals);
// Sends the loop's tessellation triangles (inside an open GL_TRIANGLES).
void sendTessellation(zm_Loop& loop);
// The loop as one primitive: its tessellation when it has one, else its ring.
void drawLoop(zm_Loop& loop);

// The faces a face set can draw: its type's primitive and corner count,
// and the faces its index list holds in full; corners 0 for a face type
// that is neither triangles nor quads (the set draws no faces).
struct FaceLayout {
  GLenum primitive = GL_TRIANGLES;
  int corners = 0;
  int faces = 0;
};
FaceLayout faceLayoutOf(const zm_IndexFaceSet& set);
// Each face of the set as one polygon under its own GL name (3 x its index).
void pickFaceSetFaces(const zm_IndexFaceSet& set);
// The layout's faces from the set's own arrays in one glDrawElements, with
// its vertex normals when withNormals. The caller has switched the vertex
// array (and any array of its own) on; the normal array is off again after.
void drawFaceElements(const zm_IndexFaceSet& set, const FaceLayout& layout, bool withNormals);

// Client arrays on for one draw, off again when the scope ends, so that no
// later draw reads through a pointer into a shape that may be gone.
class ClientArrays {
 public:
  ClientArrays(std::initializer_list<GLenum> arrays);
  ~ClientArrays();
  ClientArrays(const ClientArrays&) = delete;
  ClientArrays& operator=(const ClientArrays&) = delete;

 private:
  GLenum enabled[4];
  int count = 0;
};

// Sets a material's values without touching GL_LIGHTING, so that it may be
// called between glBegin and glEnd: lit, the four colours and shininess of
// the front faces; unlit, the ambient colour as the colour.
void setMaterialValues(const zm_Material& material, bool lit);

}  // namespace zm_gl
