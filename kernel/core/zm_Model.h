#pragma once

#include "kernel/core/zm_MatrixAdmin.h"

class zm_Shape;

// The placed object of a 3D scene: a placement (its zm_MatrixAdmin part,
// which carries the object type ZM_MODEL) and the shape it draws. The
// renderer calls the hooks around drawing the shape; subclasses such as the
// GUI library's 3D items override them.
class zm_Model : public zm_MatrixAdmin {
 public:
  explicit zm_Model(zm_Shape* shape = nullptr);
  virtual ~zm_Model();

  // After the model's matrix is on the GL stack, before its shape is drawn.
  virtual void preDraw();
  // After the shape is drawn, before the matrix is popped.
  virtual void postDraw();
  // With the GL texture name just bound for the model's texture shape.
  virtual void textureBound(int glTextureName);

  zm_Shape* getShape() const { return shape; }
  void setShape(zm_Shape* newShape) { shape = newShape; }

 private:
  zm_Shape* shape;  // not owned; null draws nothing
};
