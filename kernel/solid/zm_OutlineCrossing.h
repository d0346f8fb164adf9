#pragma once

#include <cstdint>
#include <vector>

#include "kernel/solid/exact/zm_PlaneOrientation.h"

// Whether the closed outline through the points (corner k to corner k + 1,
// the last back to the first; no two in a row at one place) crosses itself,
// decided exactly. Two edges crossing inside both count, and so does the
// outline passing through one place twice so that the two passes cross
// there: at a corner given twice, or at a corner lying on another edge.
// Passes that only touch (a corner on another edge or on another corner,
// an edge run along twice as a bridge to a hole) do not count. Two passes
// with a direction in common at a shared place (edges running on together,
// whose order is not known there) count as touching there.
//
// One sweep over the outline's chains, each a run of edges that moves on
// one way in the order of x, then y: O(n log n) for n corners, however
// many edges meet at one place (each place is visited once, with the edges
// through it), and about linear for an outline of few long chains.
//
// Most outlines are settled first by a quick look over a grid of the edges,
// linear in the corners, which finds that no two edges meet at all (the
// outline is simple) or that two cross; the sweep is left for outlines that
// touch themselves.
bool zm_OutlineCrossesItself(const std::vector<zm_PlanePoint>& points);

// The quick look's memory, for a caller that keeps it from outline to
// outline. Every array is written before it is read.
struct zm_CrossingScratch {
  std::vector<uint32_t> bucketStart;
  std::vector<uint32_t> bucketFill;
  std::vector<uint64_t> entryCell;
  std::vector<uint32_t> entryEdge;
};
bool zm_OutlineCrossesItself(const std::vector<zm_PlanePoint>& points, zm_CrossingScratch& scratch);
