/*
 * Sorts polygon edges into a uniform grid over the coordinate plane the polygon faces most, so
 * that a query reads only the cells near its segment. Filing or dropping an edge raises the
 * version of its start corner; entries left behind in cells become stale and are removed when a
 * query scans them. Entry counts per block of cells let queries skip empty stretches. The corners
 * are held by reference, so they must outlive the grid and stay unchanged while it is used.
 */
#include "kernel/solid/zm_EdgeGrid.h"

#include <algorithm>
#include <cmath>

namespace {

double component(const zm_Vector& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Diagonals longer than this many cells go on the list of long edges.
constexpr double longEdgeCells = 4.0;

}  // namespace

zm_EdgeGrid::zm_EdgeGrid(const std::vector<zm_Vector>& corners, const zm_Vector& normal)
    : corners_(corners) {
  // The plane of the two axes along which the normal is smallest.
  const double n[3] = {std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
  // A normal of (0.1, -0.9, 0.3) drops y, leaving x as u and z as v. Dropping the largest
  // component keeps the projection from collapsing to a line.
  const int dropped = n[0] >= n[1] && n[0] >= n[2] ? 0 : (n[1] >= n[2] ? 1 : 2);
  axisU_ = dropped == 0 ? 1 : 0;
  axisV_ = dropped == 2 ? 1 : 2;

  double maxU = 0.0, maxV = 0.0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const double u = component(corners[i], axisU_);
    const double v = component(corners[i], axisV_);
    minU_ = i == 0 ? u : std::min(minU_, u);
    minV_ = i == 0 ? v : std::min(minV_, v);
    maxU = i == 0 ? u : std::max(maxU, u);
    maxV = i == 0 ? v : std::max(maxV, v);
  }
  // About one cell per corner, at most 1024 a side.
  const double extent = std::max({maxU - minU_, maxV - minV_, 1e-9});
  // With 100 corners side is 10; an outline 20 by 5 then gets 10 columns and ceil(2.5) = 3 rows.
  const auto side = static_cast<int32_t>(
      std::clamp(std::ceil(std::sqrt(static_cast<double>(corners.size()))), 1.0, 1024.0));
  columns_ = std::clamp(static_cast<int32_t>(std::ceil(side * (maxU - minU_) / extent)), 1, side);
  rows_ = std::clamp(static_cast<int32_t>(std::ceil(side * (maxV - minV_) / extent)), 1, side);
  // The lower bound keeps the cell size above zero for an outline flat along one axis, since
  // column and row divide by it.
  cellU_ = std::max(maxU - minU_, 1e-9) / columns_;
  cellV_ = std::max(maxV - minV_, 1e-9) / rows_;
  cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
  // Rounded up so that a partly filled block counts: 10 columns need 2 blocks.
  blockColumns_ = (columns_ + blockSide - 1) / blockSide;
  const int32_t blockRows = (rows_ + blockSide - 1) / blockSide;
  blockEntries_.assign(static_cast<std::size_t>(blockColumns_) * static_cast<std::size_t>(blockRows),
                       0);
  ends_.assign(corners.size(), -1);
  versions_.assign(corners.size(), 0);
  // Zero stands for not tested yet, as anyNear raises query_ before its first scan.
  seen_.assign(corners.size(), 0);
}

zm_EdgeGrid::Point zm_EdgeGrid::project(const zm_Vector& p) const {
  return {component(p, axisU_), component(p, axisV_)};
}

// A little more than the touch tests' tolerances: their direction test lets
// a point about 3.5e-5 of a segment's length off it count as on it.
double zm_EdgeGrid::margin(const zm_Vector& a, const zm_Vector& b) {
  return 1e-7 + 1e-4 * (a - b).length();
}

int32_t zm_EdgeGrid::column(double u) const {
  const double k = std::floor((u - minU_) / cellU_);
  // Limiting k before the cast keeps a distant position from overflowing the integer. Positions
  // outside the grid fall into its border cells.
  return k >= 0.0 ? static_cast<int32_t>(std::min(k, static_cast<double>(columns_ - 1))) : 0;
}

int32_t zm_EdgeGrid::row(double v) const {
  const double k = std::floor((v - minV_) / cellV_);
  return k >= 0.0 ? static_cast<int32_t>(std::min(k, static_cast<double>(rows_ - 1))) : 0;
}

bool zm_EdgeGrid::isCurrent(const Entry& entry) const {
  const auto start = static_cast<std::size_t>(entry.start);
  return entry.version == versions_[start] && ends_[start] >= 0;
}

void zm_EdgeGrid::file(int32_t start, int32_t end, bool diagonal) {
  const auto index = static_cast<std::size_t>(start);
  // Outdates the entries of an earlier filing without searching the cells for them, so a start
  // corner has at most one current edge.
  ++versions_[index];
  ends_[index] = end;
  const Entry entry{start, versions_[index]};
  const zm_Vector& a = corners_[index];
  const zm_Vector& b = corners_[static_cast<std::size_t>(end)];
  const Point pa = project(a);
  const Point pb = project(b);
  const double du = pb.first - pa.first;
  const double dv = pb.second - pa.second;
  // Length is measured in the grid's plane, against the shorter cell side. Edges filed with
  // diagonal false go into cells however long they are.
  if (diagonal && std::sqrt(du * du + dv * dv) > longEdgeCells * std::min(cellU_, cellV_)) {
    long_.push_back(entry);
    return;
  }
  forCells(pa, pb, 0.0, 1.0, margin(a, b), [&](std::size_t cell) {
    Cell& entries = cells_[cell];
    // forCells can visit a cell repeatedly, but nothing else is filed meanwhile, so looking at the
    // last entry is enough to avoid a duplicate.
    if (entries.empty() || entries.back().start != start ||
        entries.back().version != entry.version) {
      entries.push_back(entry);
      const std::size_t r = cell / static_cast<std::size_t>(columns_);
      const std::size_t c = cell % static_cast<std::size_t>(columns_);
      // With 10 columns, cell 29 is row 2, column 9, which lies in block 1. The count includes
      // stale entries until scan removes them and subtracts them.
      ++blockEntries_[(r / blockSide) * static_cast<std::size_t>(blockColumns_) + c / blockSide];
    }
  });
}

void zm_EdgeGrid::drop(int32_t start) {
  const auto index = static_cast<std::size_t>(start);
  // The entries and block counts stay as they are; the raised version lets the next scan that
  // meets them discard them.
  ++versions_[index];
  ends_[index] = -1;
}

bool zm_EdgeGrid::blocksHoldEntries(Point a, Point b, double f0, double f1,
                                    double margin) const {
  // The box around this part of the segment is tested, not the line itself. That may report a
  // block the segment misses, which only costs time, but passes over none within the margin.
  const double u0 = a.first + f0 * (b.first - a.first);
  const double u1 = a.first + f1 * (b.first - a.first);
  const double v0 = a.second + f0 * (b.second - a.second);
  const double v1 = a.second + f1 * (b.second - a.second);
  const int32_t c0 = column(std::min(u0, u1) - margin) / blockSide;
  const int32_t c1 = column(std::max(u0, u1) + margin) / blockSide;
  const int32_t r0 = row(std::min(v0, v1) - margin) / blockSide;
  const int32_t r1 = row(std::max(v0, v1) + margin) / blockSide;
  for (int32_t r = r0; r <= r1; ++r) {
    for (int32_t c = c0; c <= c1; ++c) {
      if (blockEntries_[static_cast<std::size_t>(r) * static_cast<std::size_t>(blockColumns_) +
                        static_cast<std::size_t>(c)] > 0) {
        return true;
      }
    }
  }
  return false;
}

namespace {

// Whether both points lie on the same side of the line through a and b, each
// farther from it than the margin.
bool beyondLine(std::pair<double, double> a, std::pair<double, double> b,
                std::pair<double, double> p, std::pair<double, double> q, double margin) {
  const double du = b.first - a.first;
  const double dv = b.second - a.second;
  const double length = std::sqrt(du * du + dv * dv);
  // The cross product is the distance from the line times the length of ab, so the margin is
  // multiplied by that length instead of dividing here. For a (0, 0), b (4, 0) and p (1, 2) it is
  // 8, a distance of 2.
  const double sideP = du * (p.second - a.second) - dv * (p.first - a.first);
  const double sideQ = du * (q.second - a.second) - dv * (q.first - a.first);
  const double limit = margin * length;
  // When a and b project to one point, both sides and the limit are 0, and the strict comparisons
  // rule nothing out.
  return (sideP > limit && sideQ > limit) || (sideP < -limit && sideQ < -limit);
}

}  // namespace

bool zm_EdgeGrid::mayTouch(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                           const zm_Vector& d) const {
  // The longer segment sets the slack for both tests. True only means that contact is possible:
  // segments sharing a corner get it, since that corner lies on both lines.
  const double slack = 1e-7 + 1e-4 * std::max((a - b).length(), (c - d).length());
  const Point pa = project(a), pb = project(b), pc = project(c), pd = project(d);
  return !beyondLine(pa, pb, pc, pd, slack) && !beyondLine(pc, pd, pa, pb, slack);
}
