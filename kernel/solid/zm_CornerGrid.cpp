#include "kernel/solid/zm_CornerGrid.h"

#include <algorithm>
#include <cmath>

#include "kernel/solid/zm_HugePageVector.h"

void zm_CornerGrid::reset(const std::vector<zm_PlanePoint>& corners, std::size_t expected) {
  corners_ = &corners;
  double right = 0.0, top = 0.0;
  left_ = bottom_ = 0.0;
  if (!corners.empty()) {
    left_ = right = corners.front().x;
    bottom_ = top = corners.front().y;
  }
  for (const zm_PlanePoint& p : corners) {
    left_ = std::min(left_, p.x);
    right = std::max(right, p.x);
    bottom_ = std::min(bottom_, p.y);
    top = std::max(top, p.y);
  }
  // Square cells where the box allows, so that a cell holds about one
  // corner wherever they lie along the outline; a box thinner than a cell
  // gets one row or column.
  const double cells = static_cast<double>(std::max<std::size_t>(expected, 1));
  // A box wider than the largest double (corners near its ends) has one cell.
  const bool measurable = std::isfinite(right - left_) && std::isfinite(top - bottom_);
  const double width = measurable ? right - left_ : 0.0, height = measurable ? top - bottom_ : 0.0;
  double columns = 1.0, rows = 1.0;
  if (width > 0.0 && height > 0.0) {
    columns = std::sqrt(cells * (width / height));
    rows = std::sqrt(cells * (height / width));
  } else if (width > 0.0) {
    columns = cells;
  } else if (height > 0.0) {
    rows = cells;
  }
  columns_ = static_cast<int32_t>(std::clamp(std::ceil(columns), 1.0, cells));
  rows_ = static_cast<int32_t>(std::clamp(std::ceil(rows), 1.0, cells));
  perColumn_ = width > 0.0 ? columns_ / width : 0.0;
  perRow_ = height > 0.0 ? rows_ / height : 0.0;
  const std::size_t cellCount = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  zm_ReserveWithHugePages(first_, cellCount);
  zm_ReserveWithHugePages(nextIn_, corners.size());
  zm_ReserveWithHugePages(prevIn_, corners.size());
  zm_ReserveWithHugePages(cellOf_, corners.size());
  first_.assign(cellCount, -1);
  nextIn_.resize(corners.size());
  prevIn_.resize(corners.size());
  cellOf_.assign(corners.size(), -1);
  filed_ = 0;
}

// Both are monotone in their argument, so a corner inside a box lies in a
// cell between those of the box's corners, rounding and clamping included.
int32_t zm_CornerGrid::column(double x) const {
  const double at = (x - left_) * perColumn_;
  return at <= 0.0 ? 0 : at >= columns_ - 1 ? columns_ - 1 : static_cast<int32_t>(at);
}

int32_t zm_CornerGrid::row(double y) const {
  const double at = (y - bottom_) * perRow_;
  return at <= 0.0 ? 0 : at >= rows_ - 1 ? rows_ - 1 : static_cast<int32_t>(at);
}

void zm_CornerGrid::file(int32_t corner) {
  const auto k = static_cast<std::size_t>(corner);
  const zm_PlanePoint& p = (*corners_)[k];
  const int32_t cell = row(p.y) * columns_ + column(p.x);
  int32_t& first = first_[static_cast<std::size_t>(cell)];
  nextIn_[k] = first;
  prevIn_[k] = -1;
  if (first >= 0) {
    prevIn_[static_cast<std::size_t>(first)] = corner;
  }
  first = corner;
  cellOf_[k] = cell;
  ++filed_;
}

void zm_CornerGrid::remove(int32_t corner) {
  const auto k = static_cast<std::size_t>(corner);
  const int32_t before = prevIn_[k], after = nextIn_[k];
  if (before >= 0) {
    nextIn_[static_cast<std::size_t>(before)] = after;
  } else {
    first_[static_cast<std::size_t>(cellOf_[k])] = after;
  }
  if (after >= 0) {
    prevIn_[static_cast<std::size_t>(after)] = before;
  }
  cellOf_[k] = -1;
  --filed_;
}
