#include "kernel/formats/x/zm_D3DXFrame.h"

#include "kernel/formats/x/zm_D3DXAnimation.h"
#include "kernel/formats/x/zm_D3DXWeightSet.h"

void zm_D3DXFrame::place(const zm_Matrix& local) {
  offset = weightSet ? weightSet->getMatrix() : zm_Matrix();
  combined = parent ? parent->combined * local : local;
  final = combined * offset;
}

void zm_D3DXFrame::updateMatrices() { place(transform); }

// A frame without animation of its own keeps its transform, but its
// combined matrix still follows the parent, which may have moved.
void zm_D3DXFrame::animate(double t) {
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
