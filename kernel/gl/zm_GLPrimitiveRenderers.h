#pragma once
// The point, line and face sub-renderers of zm_GLRenderer. Points and lines
// draw nothing yet; faces only apply materials, which the texture drawing
// shares.

class zm_Material;
class zm_Model;

// Whether a sub-renderer draws from vertex arrays or call by call.
class zm_GLArraySwitch {
 public:
  void setUseArrays(bool on) { useArrays = on; }
  bool getUseArrays() const { return useArrays; }

 protected:
  bool useArrays = false;
};

class zm_GLPointRenderer : public zm_GLArraySwitch {
 public:
  void draw(zm_Model* model, bool pick);
};

class zm_GLLineRenderer : public zm_GLArraySwitch {
 public:
  void draw(zm_Model* model, bool pick);
};

class zm_GLFaceRenderer : public zm_GLArraySwitch {
 public:
  void draw(zm_Model* model, bool lit, int drawMode, bool pick);

  // Lit: lighting on and the material's four colours and shininess on the
  // front faces; unlit: lighting off and the ambient colour as the colour.
  // The model's own (or inherited) material when useModelMaterial is set or
  // the model has no shape, else the shape's palette entry 0.
  static void applyMaterial(const zm_Model* model, bool lit, bool useModelMaterial);
  static void applyPaletteMaterial(const zm_Material* material, bool lit);
};
