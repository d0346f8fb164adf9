#pragma once

#include <string>
#include <vector>

#include "kernel/core/zm_Matrix.h"
#include "kernel/core/zm_Quaternion.h"
#include "kernel/core/zm_Vector.h"

// The key frames that move one frame: rotation, scale and position keys,
// each type with its own times. At a time t each type is interpolated
// between the keys around t (held at its first key before it and at its last
// after it), and the pose is (T · R) · S; a type without keys leaves its
// factor the identity.
class zm_D3DXAnimation {
 public:
  // Key types as the file numbers them.
  static constexpr int rotation = 0;
  static constexpr int scale = 1;
  static constexpr int position = 2;
  // Times closer than this count as equal.
  static constexpr double timeTolerance = 1e-8;

  void setFrameName(const std::string& name) { frameName = name; }
  std::string getFrameName() const { return frameName; }

  // Empties the keys of one type, before a key block refills it.
  void clearKeys(int type);
  void addRotationKey(double time, const zm_Quaternion& key);
  void addVectorKey(int type, double time, const zm_Vector& key);  // scale or position
  // Sizes one type for a key block of n keys, filled in by index: n times 0
  // and n zero keys (quaternion and vector alike). n < 0 changes nothing.
  void resize(int type, int n);
  // Key i of a type; an i outside the type's keys (or an unknown type)
  // changes nothing.
  void setTime(int type, int i, double time);
  void setKey(int i, const zm_Quaternion& key);        // rotation
  void setKey(int type, int i, const zm_Vector& key);  // scale or position

  int getKeyCount(int type) const;
  double getTime(int type, int i) const;  // -1.0 outside
  zm_Quaternion getRotationKey(int i) const;  // the default quaternion outside
  zm_Vector getVectorKey(int type, int i) const;  // (0, 0, 0) outside

  // The earliest first key time of the types that have keys; -1 without keys.
  double getStartTime() const;
  // Poses at t and returns the pose, which getResult then gives too.
  zm_Matrix interpolate(double t);
  zm_Matrix getResult() const { return result; }

 private:
  struct Step {
    int index = -1;
    double ratio = 0.0;
  };
  static Step findStep(const std::vector<double>& times, double t);
  zm_Matrix rotationAt(double t) const;
  zm_Vector vectorAt(int type, double t) const;
  const std::vector<double>* timesOf(int type) const;
  const std::vector<zm_Vector>* vectorKeysOf(int type) const;
  std::vector<double>* timesOf(int type);
  std::vector<zm_Vector>* vectorKeysOf(int type);

  std::string frameName;
  std::vector<double> rotationTimes;
  std::vector<double> scaleTimes;
  std::vector<double> positionTimes;
  std::vector<zm_Quaternion> rotationKeys;
  std::vector<zm_Vector> scaleKeys;
  std::vector<zm_Vector> positionKeys;
  zm_Matrix result;
};
