#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/solid/exact/zm_PlaneOrientation.h"

// Corners of a polygon being cut into triangles, filed in a uniform grid
// over the polygon's box in its plane: the reflex corners, the only ones an
// ear test must look for (a simple polygon's vertex inside a triangle at a
// convex corner brings a reflex one with it). The grid has about as many
// cells as corners filed at the start, shaped like the box, so a cell holds
// a few of them wherever they gather; a query visits the cells of a box and
// the corners filed there, and costs nothing while no corner is filed, as
// for a convex outline or one whose only bends are straight runs.
// Filing and removing a corner cost a constant: each cell is a list linked
// through the corners. Corners outside the box are filed in its border cells.
class zm_CornerGrid {
 public:
  // Starts over for the given corners (finite), sized for about `expected`
  // of them to be filed; none is filed yet. Keeps the memory it holds.
  void reset(const std::vector<zm_PlanePoint>& corners, std::size_t expected);

  // Pre: the corner is not filed.
  void file(int32_t corner);
  // Pre: the corner is filed.
  void remove(int32_t corner);
  bool isFiled(int32_t corner) const { return cellOf_[static_cast<std::size_t>(corner)] >= 0; }
  bool empty() const { return filed_ == 0; }

  // Calls test(corner) for each filed corner in the cells that meet the box
  // from low to high, until it returns true; returns whether one did.
  template <class Test>
  bool anyIn(const zm_PlanePoint& low, const zm_PlanePoint& high, Test test) const;

 private:
  int32_t column(double x) const;
  int32_t row(double y) const;

  const std::vector<zm_PlanePoint>* corners_ = nullptr;
  double left_ = 0.0, bottom_ = 0.0;
  double perColumn_ = 0.0, perRow_ = 0.0;  // cells per unit of length
  int32_t columns_ = 1, rows_ = 1;
  std::vector<int32_t> first_;   // of each cell; -1 when empty
  std::vector<int32_t> nextIn_;  // of each filed corner, in its cell; -1 at the end
  std::vector<int32_t> prevIn_;  // likewise; -1 at the start
  std::vector<int32_t> cellOf_;  // of each corner; -1 when not filed
  std::size_t filed_ = 0;
};

template <class Test>
bool zm_CornerGrid::anyIn(const zm_PlanePoint& low, const zm_PlanePoint& high, Test test) const {
  if (filed_ == 0) {
    return false;
  }
  const int32_t c0 = column(low.x), c1 = column(high.x);
  const int32_t r0 = row(low.y), r1 = row(high.y);
  for (int32_t r = r0; r <= r1; ++r) {
    for (int32_t c = c0; c <= c1; ++c) {
      for (int32_t k = first_[static_cast<std::size_t>(r) * columns_ + c]; k >= 0;
           k = nextIn_[static_cast<std::size_t>(k)]) {
        if (test(k)) {
          return true;
        }
      }
    }
  }
  return false;
}
