#include "kernel/formats/x/zm_D3DXFrame.h"

#include "kernel/formats/x/zm_D3DXAnimation.h"
#include "kernel/formats/x/zm_D3DXNameStore.h"
#include "kernel/formats/x/zm_D3DXWeightSet.h"

std::string zm_D3DXFrame::getName() const { return zm_D3DXNameStore::read(name); }

zm_D3DXFrame::Pose& zm_D3DXFrame::ownPose() {
  if (!pose) pose = std::make_unique<Pose>();
  return *pose;
}

void zm_D3DXFrame::setWeightSet(const zm_D3DXWeightSet* set) {
  if (set || pose) ownPose().weightSet = set;
}

void zm_D3DXFrame::setAnimation(zm_D3DXAnimation* newAnimation) {
  if (newAnimation || pose) ownPose().animation = newAnimation;
}

void zm_D3DXFrame::setTransform(const zm_Matrix& matrix) {
  if (!(matrix == zm_Matrix()) || pose) ownPose().transform = matrix;
}

// A plain parent's combined matrix is its own parent's, so the frame may as
// well hang from that one; a long chain of plain frames is then crossed once,
// not once per pose.
void zm_D3DXFrame::skipPlainParent() {
  if (parent && !parent->pose) parent = parent->parent;
}

// Up the chain to the first frame that keeps matrices: a walk, not a
// recursion, since frames may nest as deep as the file goes.
zm_Matrix zm_D3DXFrame::getCombinedMatrix() const {
  const zm_D3DXFrame* at = this;
  while (at && !at->pose) at = at->parent;
  return at ? at->pose->combined : zm_Matrix();
}

void zm_D3DXFrame::place(const zm_Matrix& local) {
  if (!pose) return;
  const zm_Matrix offset = pose->weightSet ? pose->weightSet->getMatrix() : zm_Matrix();
  pose->combined = parent ? parent->getCombinedMatrix() * local : local;
  pose->final = pose->combined * offset;
}

void zm_D3DXFrame::updateMatrices() {
  if (pose) place(pose->transform);
}

// A frame without animation of its own keeps its transform, but its
// combined matrix still follows the parent, which may have moved.
void zm_D3DXFrame::animate(double t) {
  zm_D3DXAnimation* animation = getAnimation();
  if (!animation) {
    updateMatrices();
    return;
  }
  const double start = animation->getStartTime();
  const double tolerance = zm_D3DXAnimation::timeTolerance;
  if (start < -tolerance || t < start - tolerance) {
    updateMatrices();
    return;
  }
  place(animation->interpolate(t));
}
