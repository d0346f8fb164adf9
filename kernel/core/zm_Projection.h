#pragma once

#include "kernel/core/zm_BaseObject.h"

class zm_OrthoBox;
class zm_Perspective;

// How a render list looks at its scene: no projection (mode 0, object type
// ZM_PROJECTION), a perspective (mode 1, ZM_PERSPECTIVE) or an orthographic
// box (mode 2, ZM_ORTHOBOX). The object type follows the mode.
//
// The mode is a public setting and can be changed on any projection, so it
// does not tell what an object really is; asPerspective and asOrthoBox do,
// and a render list copies a projection by them, never reading a box out of
// a smaller object.
class zm_Projection : public zm_BaseObject {
 public:
  static constexpr int modeNone = 0;
  static constexpr int modePerspective = 1;
  static constexpr int modeOrthoBox = 2;

  explicit zm_Projection(int mode = modeNone);
  // A copy is a plain projection with the same mode, whatever it came from.
  zm_Projection(const zm_Projection& other);
  // Takes the mode; the object stays what it is.
  zm_Projection& operator=(const zm_Projection& other);

  // Modes 0, 1 and 2 set their object type; any other keeps the old one.
  void setMode(int newMode);
  int getMode() const { return mode; }

  // This object as the class it was built as; null when it is another.
  const zm_Perspective* asPerspective() const;
  const zm_OrthoBox* asOrthoBox() const;

 protected:
  enum class Kind { plain, perspective, orthoBox };
  zm_Projection(int mode, Kind kind);

 private:
  int mode = modeNone;
  Kind kind = Kind::plain;
};

// A perspective projection: the vertical field of view in radians, between
// 0 and pi exclusive, and the near and far plane distances, both positive
// and never equal. Every value passes through the checking setters, which
// report a refused value and keep the old one.
class zm_Perspective : public zm_Projection {
 public:
  static constexpr double pi = 3.141592653589793;
  static constexpr double defaultFovy = 0.6981317007977318;  // 40 degrees
  static constexpr double defaultNear = 1.0;
  static constexpr double defaultFar = 6000.0;

  // A refused argument leaves that field at its default.
  explicit zm_Perspective(double fovy = defaultFovy, double nearPlane = defaultNear,
                          double farPlane = defaultFar);
  zm_Perspective(const zm_Perspective& other);
  zm_Perspective& operator=(const zm_Perspective& other);

  bool setFovy(double value);
  bool setNear(double value);
  bool setFar(double value);
  // The field of view, then near and far; near and far are judged as a pair,
  // so a pair that is valid together is taken whatever the old values were.
  void setAll(double fovy, double nearPlane, double farPlane);

  double getFovy() const { return fovy; }
  double getNear() const { return nearDistance; }
  double getFar() const { return farDistance; }

 private:
  double fovy = defaultFovy;
  double nearDistance = defaultNear;
  double farDistance = defaultFar;
};

// An orthographic box; its six values are taken as given.
class zm_OrthoBox : public zm_Projection {
 public:
  explicit zm_OrthoBox(double left = -500.0, double right = 500.0, double bottom = -500.0,
                       double top = 500.0, double nearPlane = 0.0, double farPlane = 10000.0);
  zm_OrthoBox(const zm_OrthoBox& other);
  zm_OrthoBox& operator=(const zm_OrthoBox& other);

  void setLeft(double value) { left = value; }
  void setRight(double value) { right = value; }
  void setBottom(double value) { bottom = value; }
  void setTop(double value) { top = value; }
  void setNear(double value) { nearDistance = value; }
  void setFar(double value) { farDistance = value; }
  void setAll(double newLeft, double newRight, double newBottom, double newTop, double nearPlane,
              double farPlane);

  double getLeft() const { return left; }
  double getRight() const { return right; }
  double getBottom() const { return bottom; }
  double getTop() const { return top; }
  double getNear() const { return nearDistance; }
  double getFar() const { return farDistance; }

 private:
  double left, right, bottom, top, nearDistance, farDistance;
};
