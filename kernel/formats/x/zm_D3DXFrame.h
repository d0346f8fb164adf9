#pragma once

#include <memory>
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
//
// Most frames of a file only group others: no transform of their own, no
// weights, no animation. Such a plain frame keeps no matrices - its combined
// and final matrices are its parent's combined one - so that a file of
// many frames costs a few words per frame. A frame gets its matrices when it
// gets a transform, weights or an animation.
class zm_D3DXFrame {
 public:
  // The name as zm_D3DXNameStore keeps it; the parent frame may be null.
  zm_D3DXFrame(const char* storedName, const zm_D3DXFrame* parent)
      : name(storedName), parent(parent) {}

  std::string getName() const;
  void setWeightSet(const zm_D3DXWeightSet* set);
  const zm_D3DXWeightSet* getWeightSet() const { return pose ? pose->weightSet : nullptr; }
  void setAnimation(zm_D3DXAnimation* newAnimation);
  zm_D3DXAnimation* getAnimation() const { return pose ? pose->animation : nullptr; }
  void setTransform(const zm_Matrix& matrix);
  zm_Matrix getTransform() const { return pose ? pose->transform : zm_Matrix(); }

  // Hangs the frame from the nearest frame above it that keeps matrices: a
  // plain frame in between places nothing. Call once the parent's own
  // transform, weights and animation are set, parents first.
  void skipPlainParent();
  // The rest pose: the transform under the parent's combined matrix.
  void updateMatrices();
  // The pose at time t: the animation's pose in place of the transform from
  // the animation's start on, the rest pose before it or without keys. A
  // frame without animation keeps its transform and follows its parent's
  // pose. The parent must be posed first.
  void animate(double t);

  zm_Matrix getCombinedMatrix() const;
  zm_Matrix getFinalMatrix() const { return pose ? pose->final : getCombinedMatrix(); }

 private:
  struct Pose {
    const zm_D3DXWeightSet* weightSet = nullptr;  // not owned
    zm_D3DXAnimation* animation = nullptr;        // not owned
    zm_Matrix transform;
    zm_Matrix combined;
    zm_Matrix final;
  };

  Pose& ownPose();
  void place(const zm_Matrix& local);

  const char* name;                     // in the skin's name store
  const zm_D3DXFrame* parent;           // not owned
  std::unique_ptr<Pose> pose;           // null for a plain frame
};
