#pragma once

#include "kernel/gl/zm_GLArraySwitch.h"

class zm_DrawCache;
class zm_IndexFaceSet;
class zm_Model;
class zm_Point;
class zm_Shape;

namespace zm_gl {
enum class Path;
}

// Draws the vertices of a solid, the points of a point set and the vertices
// of a face set, unlit, with the model's point size (or a solid vertex's
// own), in one of three ways: each under its own pick name (id * 3 + 2), in
// one colour (the model's point colour or the shape's), or each in its own
// palette colour.
class zm_GLPointRenderer : public zm_GLArraySwitch {
 public:
  void draw(zm_Model* model, bool pick);

 private:
  void drawSolid(const zm_Model& model, const zm_Shape& shape, zm_DrawCache& solid, zm_gl::Path path);
  void drawPointSet(const zm_Model& model, const zm_Point& points, zm_gl::Path path);
  void drawFaceSet(const zm_Model& model, const zm_IndexFaceSet& set, zm_gl::Path path);
};
