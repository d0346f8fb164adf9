#pragma once

class zm_D3DXFrame;

// One frame that moves a vertex, with the share of the vertex it moves.
class zm_D3DXInfluence {
 public:
  zm_D3DXInfluence() = default;
  zm_D3DXInfluence(zm_D3DXFrame* frame, double weight) : frame(frame), weight(weight) {}

  void setFrame(zm_D3DXFrame* newFrame) { frame = newFrame; }
  zm_D3DXFrame* getFrame() const { return frame; }
  void setWeight(double newWeight) { weight = newWeight; }
  double getWeight() const { return weight; }

 private:
  zm_D3DXFrame* frame = nullptr;  // not owned
  double weight = -1.0;
};
