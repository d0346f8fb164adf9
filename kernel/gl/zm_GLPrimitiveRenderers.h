#pragma once
// The point, line and face sub-renderers of zm_GLRenderer. Points and lines
// draw nothing yet; faces only apply materials, which the texture drawing
// shares.

class zm_Material;
class zm_Model;

class zm_GLPointRenderer {
 public:
  void setUseArrays(bool on) { useArrays = on; }
  bool getUseArrays() const { return useArrays; }
  void draw(zm_Model* model, bool pick);

 private:
  bool useArrays = false;
};

class zm_GLLineRenderer {
 public:
  void setUseArrays(bool on) { useArrays = on; }
  bool getUseArrays() const { return useArrays; }
  void draw(zm_Model* model, bool pick);

 private:
  bool useArrays = false;
};

class zm_GLFaceRenderer {
 public:
  void setUseArrays(bool on) { useArrays = on; }
  bool getUseArrays() const { return useArrays; }
  void draw(zm_Model* model, bool lit, int drawMode, bool pick);

  // Lit: lighting on and the material's four colours and shininess on the
  // front faces; unlit: lighting off and the ambient colour as the colour.
  // The model's own (or inherited) material when useModelMaterial is set or
  // the model has no shape, else the shape's palette entry 0.
  static void applyMaterial(const zm_Model* model, bool lit, bool useModelMaterial);
  static void applyPaletteMaterial(const zm_Material* material, bool lit);

 private:
  bool useArrays = false;
};
