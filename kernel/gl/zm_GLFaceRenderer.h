#pragma once

#include "kernel/gl/zm_GLArraySwitch.h"
#include "kernel/gl/zm_GLFlatFaceArrays.h"

class zm_DrawCache;
class zm_IndexFaceSet;
class zm_Material;
class zm_Model;
class zm_Shape;

namespace zm_gl {
enum class Path;
}

// Draws the loops of a solid and the faces of a face set with materials,
// normals and the culling the model's draw mode asks for: each under its
// own pick name (id * 3), flat or smooth in one material (the model's or
// the shape's palette entry 0), or flat with each element's palette entry.
// The culling is put back to the renderer's fixed state afterwards, so that
// a back-only or two-sided model never hides the next one.
class zm_GLFaceRenderer : public zm_GLArraySwitch {
 public:
  void draw(zm_Model* model, bool lit, int drawMode, bool pick);

  // Lit: lighting on and the material's four colours and shininess on the
  // front faces; unlit: lighting off and the ambient colour as the colour.
  // The model's own (or inherited) material when useModelMaterial is set or
  // the model has no shape, else the shape's palette entry 0.
  static void applyMaterial(const zm_Model* model, bool lit, bool useModelMaterial);
  static void applyPaletteMaterial(const zm_Material* material, bool lit);

 private:
  void drawSolid(const zm_Model& model, const zm_Shape& shape, zm_DrawCache& solid, bool lit,
                 zm_gl::Path path);
  void drawFaceSet(const zm_Model& model, zm_IndexFaceSet& set, bool lit, zm_gl::Path path);
  void drawFlatFaces(const zm_Model& model, const zm_IndexFaceSet& set, bool lit, bool perFace);
  bool drawFlatFromArrays(const zm_Model& model, const zm_IndexFaceSet& set, bool lit, bool perFace);
  void drawFaceSetSmooth(zm_IndexFaceSet& set);

  zm_GLFlatFaceArrays flatArrays;  // kept between frames
};
