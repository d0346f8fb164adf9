#pragma once

#include <string>

#include "kernel/core/zm_Matrix.h"

class zm_D3DXAnimation;
class zm_D3DXWeightSet;

// One "Frame" block of a .x file as a bone of the skeleton: its transform
// relative to its parent frame, the weights of the vertices it moves, the
// animation that moves it, and the matrices that place it:
//   combined = parent's combined · transform (or the animation's pose)
//   final    = combined · offset (the weight set's matrix)
// A vertex bound to the frame moves by the final matrix.
class zm_D3DXFrame {
 public:
  explicit zm_D3DXFrame(std::string name) : name(std::move(name)) {}

  std::string getName() const { return name; }
  void setWeightSet(const zm_D3DXWeightSet* set) { weightSet = set; }
  const zm_D3DXWeightSet* getWeightSet() const { return weightSet; }
  void setAnimation(zm_D3DXAnimation* newAnimation) { animation = newAnimation; }
  zm_D3DXAnimation* getAnimation() const { return animation; }
  // The frame this one hangs from; null leaves the parent unchanged.
  void setParent(const zm_D3DXFrame* frame) {
    if (frame) parent = frame;
  }
  void setTransform(const zm_Matrix& matrix) { transform = matrix; }

  // The rest pose: the transform under the parent's combined matrix.
  void updateMatrices();
  // The pose at time t: the animation's pose in place of the transform from
  // the animation's start on, the rest pose before it or without keys. A
  // frame without animation keeps its transform and follows its parent's
  // pose. The parent must be posed first.
  void animate(double t);

  zm_Matrix getCombinedMatrix() const { return combined; }
  zm_Matrix getFinalMatrix() const { return final; }

 private:
  void place(const zm_Matrix& local);

  std::string name;
  const zm_D3DXWeightSet* weightSet = nullptr;  // not owned
  zm_D3DXAnimation* animation = nullptr;        // not owned
  const zm_D3DXFrame* parent = nullptr;         // not owned
  zm_Matrix transform;
  zm_Matrix offset;
  zm_Matrix combined;
  zm_Matrix final;
};
