#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "kernel/core/zm_Vector.h"

// The edges of a polygon being cut into triangles, filed in a grid of cells
// over the polygon's plane, so that a candidate diagonal is tested only
// against edges near it instead of against all of them.
//
// An edge is named by the index of its start corner; it ends at the corner
// given when it was filed. An edge is filed in the cells within a margin of
// it (a little more than the tolerances of the touch tests), except a long
// diagonal that became an edge: it goes on a list that every query reads,
// since cutting ears refiles such an edge over and over (a fan of ears around
// one corner keeps one, growing, at a time).
// A query visits the cells within the margin of its segment, skipping blocks
// of cells that hold nothing, so a long diagonal across the empty inside of a
// polygon costs little. The corners must be finite.
class zm_EdgeGrid {
 public:
  // The corners' positions and the polygon's normal, which picks the plane
  // the grid lies in.
  zm_EdgeGrid(const std::vector<zm_Vector>& corners, const zm_Vector& normal);

  // Files (or refiles) the edge from corner start to corner end; a diagonal
  // is an edge made by cutting an ear.
  void file(int32_t start, int32_t end, bool diagonal);
  // Forgets the edge starting at the corner.
  void drop(int32_t start);
  // False when segments ab and cd lie, seen in the grid's plane, on the two
  // sides of a line through one of them by more than the touch tolerances:
  // then they cannot touch, and the exact test can be skipped.
  bool mayTouch(const zm_Vector& a, const zm_Vector& b, const zm_Vector& c,
                const zm_Vector& d) const;
  // Calls test(start, end) for each filed edge near segment ab, each once,
  // until it returns true; returns whether one did.
  template <class Test>
  bool anyNear(const zm_Vector& a, const zm_Vector& b, Test test);

 private:
  using Point = std::pair<double, double>;
  struct Entry {
    int32_t start;
    uint32_t version;
  };
  using Cell = std::vector<Entry>;
  static constexpr int32_t blockSide = 8;  // cells a side of a block

  Point project(const zm_Vector& p) const;
  static double margin(const zm_Vector& a, const zm_Vector& b);
  int32_t column(double u) const;
  int32_t row(double v) const;
  // Calls visit(cell) for the cells within the margin of the part [f0, f1]
  // of segment ab, a cell possibly more than once.
  template <class Visit>
  void forCells(Point a, Point b, double f0, double f1, double margin, Visit visit) const;
  // Whether a block within the margin of the part [f0, f1] holds an entry.
  bool blocksHoldEntries(Point a, Point b, double f0, double f1, double margin) const;
  // Drops the stale entries of a list, then tests the rest.
  template <class Test>
  bool scan(std::vector<Entry>& entries, std::size_t block, Test& test);
  bool isCurrent(const Entry& entry) const;

  const std::vector<zm_Vector>& corners_;
  int axisU_ = 0;
  int axisV_ = 1;
  double minU_ = 0.0, minV_ = 0.0;
  double cellU_ = 1.0, cellV_ = 1.0;
  int32_t columns_ = 1, rows_ = 1;
  int32_t blockColumns_ = 1;
  std::vector<Cell> cells_;
  std::vector<int32_t> blockEntries_;  // entries in the cells of each block
  std::vector<Entry> long_;            // diagonals longer than a few cells
  std::vector<int32_t> ends_;          // of the edge filed at each start; -1 when none
  std::vector<uint32_t> versions_;     // entries of older versions are stale
  std::vector<uint32_t> seen_;         // the query that last tested each edge
  uint32_t query_ = 0;
};

template <class Visit>
void zm_EdgeGrid::forCells(Point a, Point b, double f0, double f1, double margin,
                           Visit visit) const {
  const double du = b.first - a.first;
  const double dv = b.second - a.second;
  const double length = std::sqrt(du * du + dv * dv) * (f1 - f0);
  // Samples at most half a cell apart; each covers the box of half a step
  // plus the margin around it.
  const double step = 0.5 * std::min(cellU_, cellV_);
  const auto samples = static_cast<int64_t>(std::ceil(length / step));
  const double half = 0.5 * length / static_cast<double>(std::max<int64_t>(samples, 1)) + margin;
  for (int64_t i = 0; i <= samples; ++i) {
    const double f = f0 + (samples > 0 ? (f1 - f0) * static_cast<double>(i) /
                                             static_cast<double>(samples)
                                       : 0.0);
    const double u = a.first + f * du;
    const double v = a.second + f * dv;
    for (int32_t r = row(v - half); r <= row(v + half); ++r) {
      for (int32_t c = column(u - half); c <= column(u + half); ++c) {
        visit(static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
              static_cast<std::size_t>(c));
      }
    }
  }
}

template <class Test>
bool zm_EdgeGrid::scan(std::vector<Entry>& entries, std::size_t block, Test& test) {
  bool found = false;
  std::size_t kept = 0;
  for (const Entry& entry : entries) {
    if (!isCurrent(entry)) {
      continue;
    }
    entries[kept++] = entry;
    const auto start = static_cast<std::size_t>(entry.start);
    if (!found && seen_[start] != query_) {
      seen_[start] = query_;
      found = test(entry.start, ends_[start]);
    }
  }
  if (block < blockEntries_.size()) {
    blockEntries_[block] -= static_cast<int32_t>(entries.size() - kept);
  }
  entries.resize(kept);
  return found;
}

template <class Test>
bool zm_EdgeGrid::anyNear(const zm_Vector& a, const zm_Vector& b, Test test) {
  ++query_;
  if (scan(long_, blockEntries_.size(), test)) {
    return true;
  }
  const Point pa = project(a);
  const Point pb = project(b);
  const double slack = margin(a, b);
  const double du = pb.first - pa.first;
  const double dv = pb.second - pa.second;
  const double blockStep = 0.5 * blockSide * std::min(cellU_, cellV_);
  const auto spans =
      std::max<int64_t>(1, static_cast<int64_t>(std::ceil(std::sqrt(du * du + dv * dv) / blockStep)));
  bool found = false;
  for (int64_t i = 0; i < spans && !found; ++i) {
    const double f0 = static_cast<double>(i) / static_cast<double>(spans);
    const double f1 = static_cast<double>(i + 1) / static_cast<double>(spans);
    if (!blocksHoldEntries(pa, pb, f0, f1, slack)) {
      continue;
    }
    forCells(pa, pb, f0, f1, slack, [&](std::size_t cell) {
      if (!found) {
        const std::size_t r = cell / static_cast<std::size_t>(columns_);
        const std::size_t c = cell % static_cast<std::size_t>(columns_);
        const std::size_t block = (r / blockSide) * static_cast<std::size_t>(blockColumns_) +
                                  c / blockSide;
        found = scan(cells_[cell], block, test);
      }
    });
  }
  return found;
}
