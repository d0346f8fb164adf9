/*
 * Holds the settings of a projection and checks perspective values before storing them. Each
 * object carries two tags: the mode, which setMode can change later together with the object type,
 * and the kind, which is fixed at construction. The downcasts rely on the kind alone. Copies of
 * the derived classes go through setAll, so a copied perspective passes the same checks as a new
 * one.
 */
#include "kernel/core/zm_Projection.h"

#include "kernel/core/zm_ReportError.h"

// ---- zm_Projection

zm_Projection::zm_Projection(int newMode) : zm_BaseObject(ZM_NONE) { setMode(newMode); }

zm_Projection::zm_Projection(int newMode, Kind newKind) : zm_BaseObject(ZM_NONE), kind(newKind) {
  // Replaces the starting type ZM_NONE for modes 0 to 2; with any other mode the new object keeps
  // ZM_NONE.
  setMode(newMode);
}

// Delegating to the public constructor leaves the kind plain: a copy made from a zm_Perspective
// can have mode 1, yet its asPerspective returns null.
zm_Projection::zm_Projection(const zm_Projection& other) : zm_Projection(other.mode) {}

zm_Projection& zm_Projection::operator=(const zm_Projection& other) {
  // The kind is not taken over, since assignment adds no fields to this object and the downcasts
  // would then read past it.
  setMode(other.mode);
  return *this;
}

void zm_Projection::setMode(int newMode) {
  mode = newMode;
  if (newMode == modeNone) setObjectType(ZM_PROJECTION);
  if (newMode == modePerspective) setObjectType(ZM_PERSPECTIVE);
  if (newMode == modeOrthoBox) setObjectType(ZM_ORTHOBOX);
}

const zm_Perspective* zm_Projection::asPerspective() const {
  return kind == Kind::perspective ? static_cast<const zm_Perspective*>(this) : nullptr;
}

const zm_OrthoBox* zm_Projection::asOrthoBox() const {
  return kind == Kind::orthoBox ? static_cast<const zm_OrthoBox*>(this) : nullptr;
}

// ---- zm_Perspective

zm_Perspective::zm_Perspective(double newFovy, double nearPlane, double farPlane)
    : zm_Projection(modePerspective, Kind::perspective) {
  setAll(newFovy, nearPlane, farPlane);
}

// The base is built with its kind rather than copied, because the base copy constructor would make
// it plain.
zm_Perspective::zm_Perspective(const zm_Perspective& other)
    : zm_Projection(modePerspective, Kind::perspective) {
  setAll(other.fovy, other.nearDistance, other.farDistance);
}

zm_Perspective& zm_Perspective::operator=(const zm_Perspective& other) {
  // Restores the mode even if setMode had changed it on either object.
  setMode(modePerspective);
  setAll(other.fovy, other.nearDistance, other.farDistance);
  return *this;
}

// Written so that NaN is refused too. A field of view of pi or more has no
// finite picture plane.
bool zm_Perspective::setFovy(double value) {
  if (!(value > 0.0 && value < pi)) {
    zm_ReportError("zm_Perspective", "setFovy", 1, "Fovy Angle Error.");
    return false;
  }
  fovy = value;
  return true;
}

// Near equal to far leaves no depth range to map.
bool zm_Perspective::setNear(double value) {
  if (!(value > 0.0)) {
    zm_ReportError("zm_Perspective", "setNear", 1, "Near Plane Distance Error.");
    return false;
  }
  if (value == farDistance) {
    zm_ReportError("zm_Perspective", "setNear", 2, "Near Plane Distance Error.");
    return false;
  }
  nearDistance = value;
  return true;
}

bool zm_Perspective::setFar(double value) {
  if (!(value > 0.0)) {
    zm_ReportError("zm_Perspective", "setFar", 1, "Far Plane Distance Error.");
    return false;
  }
  if (value == nearDistance) {
    zm_ReportError("zm_Perspective", "setFar", 2, "Far Plane Distance Error.");
    return false;
  }
  farDistance = value;
  return true;
}

void zm_Perspective::setAll(double newFovy, double nearPlane, double farPlane) {
  setFovy(newFovy);
  // Checked together because setNear compares with the stored far plane: with far at 6000, the
  // valid pair 6000 and 9000 would lose its near value if set singly.
  if (nearPlane > 0.0 && farPlane > 0.0 && nearPlane != farPlane) {
    nearDistance = nearPlane;
    farDistance = farPlane;
    return;
  }
  // Reached only by a bad pair; the single setters report it and keep what they can. From the
  // defaults, 5 and 5 stores near as 5, then refuses far and leaves it at 6000.
  setNear(nearPlane);
  setFar(farPlane);
}

// ---- zm_OrthoBox

zm_OrthoBox::zm_OrthoBox(double newLeft, double newRight, double newBottom, double newTop,
                         double nearPlane, double farPlane)
    : zm_Projection(modeOrthoBox, Kind::orthoBox) {
  // The six fields have no initial values of their own, so this call must set every one.
  setAll(newLeft, newRight, newBottom, newTop, nearPlane, farPlane);
}

zm_OrthoBox::zm_OrthoBox(const zm_OrthoBox& other) : zm_Projection(modeOrthoBox, Kind::orthoBox) {
  setAll(other.left, other.right, other.bottom, other.top, other.nearDistance, other.farDistance);
}

zm_OrthoBox& zm_OrthoBox::operator=(const zm_OrthoBox& other) {
  setMode(modeOrthoBox);
  setAll(other.left, other.right, other.bottom, other.top, other.nearDistance, other.farDistance);
  return *this;
}

void zm_OrthoBox::setAll(double newLeft, double newRight, double newBottom, double newTop,
                         double nearPlane, double farPlane) {
  left = newLeft;
  right = newRight;
  bottom = newBottom;
  top = newTop;
  nearDistance = nearPlane;
  farDistance = farPlane;
}
