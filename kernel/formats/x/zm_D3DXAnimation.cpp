/*
 * Keeps a list of times and a parallel list of keys for each of rotation, scale and position, and
 * blends them into one matrix. Keys arrive either appended together with their time, or by resize
 * followed by setTime and setKey for each index. For a pose, interpolate lets findStep locate t
 * among the times of a type, blends the two keys around it and multiplies the three factors. Times
 * are neither sorted nor checked, so they must be entered in ascending order.
 */
#include "kernel/formats/x/zm_D3DXAnimation.h"

#include <algorithm>
#include <cstddef>
#include <utility>

// Times and keys of a type are emptied together, because other methods rely on both lists having
// the same length. An unknown type changes nothing.
void zm_D3DXAnimation::clearKeys(int type) {
  if (type == rotation) {
    rotationTimes.clear();
    rotationKeys.clear();
  } else if (type == scale) {
    scaleTimes.clear();
    scaleKeys.clear();
  } else if (type == position) {
    positionTimes.clear();
    positionKeys.clear();
  }
}

void zm_D3DXAnimation::addRotationKey(double time, const zm_Quaternion& key) {
  rotationTimes.push_back(time);
  rotationKeys.push_back(key);
}

// The rotation type is ignored here, since its keys are quaternions.
void zm_D3DXAnimation::addVectorKey(int type, double time, const zm_Vector& key) {
  if (type == scale) {
    scaleTimes.push_back(time);
    scaleKeys.push_back(key);
  } else if (type == position) {
    positionTimes.push_back(time);
    positionKeys.push_back(key);
  }
}

void zm_D3DXAnimation::resize(int type, int n) {
  std::vector<double>* times = timesOf(type);
  if (!times || n < 0) return;
  times->assign(static_cast<std::size_t>(n), 0.0);
  // The test above leaves only the three known types, so whatever is not rotation has a vector
  // list and vectorKeysOf cannot return null.
  if (type == rotation)
    rotationKeys.assign(static_cast<std::size_t>(n), zm_Quaternion());
  else
    vectorKeysOf(type)->assign(static_cast<std::size_t>(n), zm_Vector());
}

void zm_D3DXAnimation::setTime(int type, int i, double time) {
  std::vector<double>* times = timesOf(type);
  if (times && i >= 0 && i < static_cast<int>(times->size())) (*times)[i] = time;
}

void zm_D3DXAnimation::setKey(int i, const zm_Quaternion& key) {
  if (i >= 0 && i < static_cast<int>(rotationKeys.size())) rotationKeys[i] = key;
}

void zm_D3DXAnimation::setKey(int type, int i, const zm_Vector& key) {
  std::vector<zm_Vector>* keys = vectorKeysOf(type);
  if (keys && i >= 0 && i < static_cast<int>(keys->size())) (*keys)[i] = key;
}

std::vector<double>* zm_D3DXAnimation::timesOf(int type) {
  // std::as_const selects the const overload, which holds the mapping; without it this method
  // would call itself without end. The const_cast is valid because the object is not const here.
  return const_cast<std::vector<double>*>(std::as_const(*this).timesOf(type));
}

std::vector<zm_Vector>* zm_D3DXAnimation::vectorKeysOf(int type) {
  return const_cast<std::vector<zm_Vector>*>(std::as_const(*this).vectorKeysOf(type));
}

const std::vector<double>* zm_D3DXAnimation::timesOf(int type) const {
  if (type == rotation) return &rotationTimes;
  if (type == scale) return &scaleTimes;
  if (type == position) return &positionTimes;
  return nullptr;
}

const std::vector<zm_Vector>* zm_D3DXAnimation::vectorKeysOf(int type) const {
  if (type == scale) return &scaleKeys;
  if (type == position) return &positionKeys;
  return nullptr;
}

int zm_D3DXAnimation::getKeyCount(int type) const {
  const std::vector<double>* times = timesOf(type);
  return times ? static_cast<int>(times->size()) : 0;
}

double zm_D3DXAnimation::getTime(int type, int i) const {
  // An unknown type counts 0 keys, so each i is turned away here and timesOf is not null below.
  if (i < 0 || i >= getKeyCount(type)) return -1.0;
  return (*timesOf(type))[i];
}

zm_Quaternion zm_D3DXAnimation::getRotationKey(int i) const {
  // The count of times serves as the bound for the keys, as the two lists grow and shrink
  // together.
  if (i < 0 || i >= getKeyCount(rotation)) return zm_Quaternion();
  return rotationKeys[i];
}

zm_Vector zm_D3DXAnimation::getVectorKey(int type, int i) const {
  const std::vector<zm_Vector>* keys = vectorKeysOf(type);
  if (!keys || i < 0 || i >= static_cast<int>(keys->size())) return zm_Vector();
  return (*keys)[i];
}

// An animation of rotation and position keys only starts with its first
// key like any other; a missing type simply contributes the identity.
double zm_D3DXAnimation::getStartTime() const {
  bool any = false;
  double start = 0.0;
  for (const std::vector<double>* times : {&rotationTimes, &scaleTimes, &positionTimes}) {
    if (times->empty()) continue;
    // The first type with keys sets start outright; otherwise the initial 0.0 would beat first
    // times of 5 and 3, where 3 is right.
    start = any ? std::min(start, times->front()) : times->front();
    any = true;
  }
  return any ? start : -1.0;
}

// Before the first key: that key (ratio 0); after the last: the last key;
// between: the key before t and how far t is on the way to the next.
zm_D3DXAnimation::Step zm_D3DXAnimation::findStep(const std::vector<double>& times, double t) {
  Step step;
  if (times.empty()) return step;
  step.index = 0;
  if (t < times.front() + timeTolerance) return step;
  const int last = static_cast<int>(times.size()) - 1;
  // A lone key at 2.0 is caught by one of the two tests whether t is 1 or 5, so the search below
  // has a next key to read.
  if (t > times.back() - timeTolerance) {
    step.index = last;
    return step;
  }
  // Times 0, 10, 20 and t = 15 stop at i = 2, giving index 1 and ratio 0.5. A time equal to t is
  // stepped past, so of several keys at one time the last is used.
  int i = 1;
  while (i < last && !(times[i] > t)) ++i;
  const double span = times[i] - times[i - 1];
  step.index = i - 1;
  // A span that is not positive gives ratio 0, which avoids dividing by zero and takes the earlier
  // key whole.
  step.ratio = span > 0.0 ? (t - times[i - 1]) / span : 0.0;
  return step;
}

zm_Matrix zm_D3DXAnimation::rotationAt(double t) const {
  zm_Matrix matrix;
  const Step step = findStep(rotationTimes, t);
  if (step.index < 0) return matrix;
  // The last key has no successor, so it is used as it is instead of being blended with index + 1.
  const int last = static_cast<int>(rotationKeys.size()) - 1;
  const zm_Quaternion key =
      step.index == last
          ? rotationKeys[step.index]
          : zm_Slerp(rotationKeys[step.index], rotationKeys[step.index + 1], step.ratio);
  matrix.makeEuler(key.getEuler());
  return matrix;
}

zm_Vector zm_D3DXAnimation::vectorAt(int type, double t) const {
  // The type must be scale or position and have keys; interpolate makes sure of that before
  // calling.
  const std::vector<zm_Vector>& keys = *vectorKeysOf(type);
  const Step step = findStep(*timesOf(type), t);
  const int last = static_cast<int>(keys.size()) - 1;
  if (step.index == last) return keys[step.index];
  // Components 2 and 6 at ratio 0.25 give 2 * 0.75 + 6 * 0.25 = 3.
  return keys[step.index] * (1.0 - step.ratio) + keys[step.index + 1] * step.ratio;
}

zm_Matrix zm_D3DXAnimation::interpolate(double t) {
  const zm_Matrix rotate = rotationAt(t);
  zm_Matrix scaling;
  // Without this test a type without keys would have no vector to read; skipping it leaves the
  // factor the identity.
  if (!scaleKeys.empty()) scaling.makeScale(vectorAt(scale, t));
  zm_Matrix move;
  if (!positionKeys.empty()) move.makeTrans(vectorAt(position, t));
  // Matrix order matters: scaling stands rightmost and so acts first, then the rotation, then the
  // move, which is therefore neither scaled nor turned.
  result = (move * rotate) * scaling;
  return result;
}
