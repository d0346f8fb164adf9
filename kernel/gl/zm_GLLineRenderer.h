#pragma once

#include "kernel/gl/zm_GLArraySwitch.h"

class zm_DrawCache;
class zm_IndexFaceSet;
class zm_Model;
class zm_Shape;

namespace zm_gl {
enum class Path;
}

// Draws the edges of a solid or line set (an edge with a curve as the
// curve's sampled strip) and the edge list of a face set, unlit, with the
// model's line width (or a solid edge's own), in one of three ways: each
// under its own pick name (id * 3 + 1), in one colour (the model's line
// colour or the shape's), or each in its own palette colour.
class zm_GLLineRenderer : public zm_GLArraySwitch {
 public:
  void draw(zm_Model* model, bool pick);

 private:
  void drawSolid(const zm_Model& model, const zm_Shape& shape, zm_DrawCache& solid, zm_gl::Path path);
  void drawFaceSet(const zm_Model& model, const zm_IndexFaceSet& set, zm_gl::Path path);
};
