#pragma once

#include "kernel/core/zm_Angle.h"
#include "kernel/core/zm_BaseObject.h"
#include "kernel/core/zm_HVector.h"
#include "kernel/core/zm_Matrix.h"
#include "kernel/core/zm_OrthoMatrix.h"
#include "kernel/core/zm_Vector.h"

// Where a model stands and how it is turned and scaled. Three descriptions
// of the orientation are kept in step after every operation: the viewing and
// up directions, the head, pitch and bank angles, and the cached placement
// matrix T(position) E(angle), which carries no scale.
//
// Operations named gl take their arguments in world coordinates, those named
// lo in the model's own frame. Every setter and move returns true on success
// and false, with one report and no change, on bad input.
class zm_MatrixAdmin : public zm_BaseObject {
 public:
  // Below this a scale factor counts as zero; a direction component as zero
  // when choosing a head or a bank.
  static constexpr double smallTolerance = 1e-8;
  // Within this of 1 a scale factor counts as 1.
  static constexpr double unitScaleTolerance = 1e-12;
  // Above this |cosine| an up vector is parallel to the viewing direction.
  static constexpr double parallelCosine = 0.99999999;

  explicit zm_MatrixAdmin(int objectType);

  zm_Vector getPosition() const { return position.toVector(); }
  zm_Vector getVec() const { return vec.toVector(); }
  zm_Vector getUpvec() const { return upvec.toVector(); }
  zm_Angle getAngle() const { return angle; }
  // The placement with the scale applied, and its inverse.
  zm_Matrix getMatrix() const;
  zm_Matrix getInvMatrix() const;
  zm_OrthoMatrix getBaseMatrix() const { return matrix; }

  double getScale() const { return scale; }
  double getScale(int axis) const;  // 0 for an axis other than 0, 1 and 2
  bool getScaleMode() const { return scaleMode; }
  bool setScale(double s);
  bool setScale(double s, int axis);
  bool setScale(double x, double y, double z);
  bool prdScale(double s);
  bool prdScale(double s, int axis);
  bool prdScale(double x, double y, double z);

  bool glTranslate(const zm_Vector& offset);
  bool glTranslate(double x, double y, double z);
  bool glMoveTo(const zm_Vector& point);
  bool glMoveTo(double x, double y, double z);
  bool loTranslate(const zm_Vector& offset);
  bool loTranslate(double x, double y, double z);

  bool glAngle(const zm_Angle& newAngle);
  bool loAngle(const zm_Angle& turn);
  bool glVec(const zm_Vector& direction);
  bool glVec(double x, double y, double z);
  bool glUpvec(const zm_Vector& up);
  bool glUpvec(double x, double y, double z);
  bool loUpvec(const zm_Vector& up);
  bool loUpvec(double x, double y, double z);
  bool glFocus(const zm_Vector& point);
  bool glFocus(double x, double y, double z);
  bool loFocus(const zm_Vector& point);
  bool loFocus(double x, double y, double z);

  // Turns about the axis (0 x, 1 y, 2 z; any other number turns nothing)
  // through the origin o, or about the line from a towards b, by theta.
  // The plain forms move the position only; the WithVec forms turn the
  // viewing and up directions too. The local forms work in the model's frame.
  bool glRotate(const zm_Vector& o, int axis, double theta);
  bool glRotate(double ox, double oy, double oz, int axis, double theta);
  bool glRotate(const zm_Vector& a, const zm_Vector& b, double theta);
  bool glRotate(double ax, double ay, double az, double bx, double by, double bz, double theta);
  bool loRotate(const zm_Vector& o, int axis, double theta);
  bool loRotate(double ox, double oy, double oz, int axis, double theta);
  bool loRotate(const zm_Vector& a, const zm_Vector& b, double theta);
  bool loRotate(double ax, double ay, double az, double bx, double by, double bz, double theta);
  bool glRotateWithVec(const zm_Vector& o, int axis, double theta);
  bool glRotateWithVec(double ox, double oy, double oz, int axis, double theta);
  bool glRotateWithVec(const zm_Vector& a, const zm_Vector& b, double theta);
  bool glRotateWithVec(double ax, double ay, double az, double bx, double by, double bz,
                       double theta);
  bool loRotateWithVec(const zm_Vector& o, int axis, double theta);
  bool loRotateWithVec(double ox, double oy, double oz, int axis, double theta);
  bool loRotateWithVec(const zm_Vector& a, const zm_Vector& b, double theta);
  bool loRotateWithVec(double ax, double ay, double az, double bx, double by, double bz,
                       double theta);

  // Writes head and pitch of the direction into the angle, keeping its bank;
  // false, with a report and the angle unchanged, for a zero direction.
  bool VectorToHeadPitch(zm_Angle& target, const zm_Vector& direction) const;
  // Head and pitch from the viewing direction, and the bank that brings the
  // model's up axis closest to the up vector.
  void angleFromVectors(zm_Angle& target, const zm_Vector& viewing, const zm_Vector& up) const;
  // Sets the viewing and up directions from the angle.
  void vectorsFromAngle(const zm_Angle& source);
  zm_Vector rotateByAngle(const zm_Vector& v, const zm_Angle& by) const;
  // The right-handed turn by theta about the line from a towards b.
  zm_Matrix lineRotation(const zm_Vector& a, const zm_Vector& b, double theta) const;
  zm_OrthoMatrix rebuildMatrix(bool fromVectors);
  // Sets the scale mode: whether any factor differs from 1.
  void updateScaleMode();

 protected:
  // For a placement that others are placed relative to (a model and its
  // children): from now on every change of the placement is passed to
  // zm_PlacementChanged, so that what was derived from it can be dropped.
  void watchPlacement() { watched = true; }

 private:
  enum class Frame { global, local };
  enum class Vectors { kept, turned };

  bool acceptScale(double product, const char* method, int code) const;
  void scaleChanged();
  bool setUpvec(const zm_Vector& up, const char* method, const char* zeroMessage);
  bool focusAlong(const zm_Vector& direction);
  bool rotateAboutAxis(const zm_Vector& o, int axis, double theta, Frame frame, Vectors vectors);
  bool rotateAboutLine(const zm_Vector& a, const zm_Vector& b, double theta, Frame frame,
                       Vectors vectors, const char* method, int code);
  void applyMotion(const zm_Matrix& motion, Vectors vectors);
  zm_Matrix scaleMatrix() const;

  zm_OrthoMatrix matrix;
  zm_HVector position{0.0, 0.0, 0.0, 1.0};
  zm_HVector vec{0.0, 0.0, -1.0, 0.0};
  zm_HVector upvec{0.0, 1.0, 0.0, 0.0};
  zm_Angle angle;
  double scale = 1.0;
  double xScale = 1.0;
  double yScale = 1.0;
  double zScale = 1.0;
  bool scaleMode = false;
  bool watched = false;
};

// Called after each change of a watched placement; defined with the model.
void zm_PlacementChanged(zm_MatrixAdmin& placement);
