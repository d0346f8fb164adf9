#include "kernel/solid/zm_CornerFan.h"

namespace {

int signOf(double value) { return (value > 0.0) - (value < 0.0); }

// Whether the direction from `at` to u lies in the lower half of the turn,
// at an angle in [pi, 2 pi) from the x axis. A difference of doubles has
// the exact sign.
bool lowerHalf(const zm_PlanePoint& at, const zm_PlanePoint& u) {
  const int dy = signOf(u.y - at.y);
  return dy < 0 || (dy == 0 && signOf(u.x - at.x) < 0);
}

}  // namespace

// Within one half two directions are less than a half turn apart, so their
// orientation orders them.
int zm_CornerFan::Order::compareDirections(const zm_PlanePoint& u, const zm_PlanePoint& v) const {
  const bool uLower = lowerHalf(at, u), vLower = lowerHalf(at, v);
  if (uLower != vLower) {
    return uLower ? 1 : -1;
  }
  return -zm_Orientation(at, u, v);
}

bool zm_CornerFan::Order::operator()(const Edge& a, const Edge& b) const {
  const int byDirection = compareDirections(a.far, b.far);
  if (byDirection != 0) {
    return byDirection < 0;
  }
  return a.corner != b.corner ? a.corner < b.corner : a.tag < b.tag;
}

void zm_CornerFan::add(int32_t corner, int32_t tag, const zm_PlanePoint& far) {
  if (!(far == at())) {
    edges_.insert(Edge{far, corner, tag});
  }
}

void zm_CornerFan::drop(int32_t corner, int32_t tag, const zm_PlanePoint& far) {
  if (!(far == at())) {
    edges_.erase(Edge{far, corner, tag});
  }
}
