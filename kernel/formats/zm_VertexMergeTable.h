#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kernel/core/zm_Vector.h"

// Gives equal vertex positions one vertex id, so that the faces a reader
// gathers share the corners they have in common.
//
// Positions are ordered lexicographically on x, then y, then z, two
// components closer than 1e-12 counting as tied (zm_Vector's < and >); two
// positions are the same vertex when neither is below the other. Ids are 1,
// 2, 3, ... in the order in which positions were first inserted.
//
// The positions live in a balanced search tree (AVL) whose nodes sit in one
// growing array: a lookup compares along one root-to-leaf path, and an
// insertion adds one node and rebalances that path, so a read of n vertices
// takes O(n log n) whatever their order. No hashing: tolerant equality has no
// hash.
//
// Meshes name a corner again soon after its first use (neighbouring faces
// follow one another), so the last few positions looked up are compared
// before anything else; and most corners come again with the very same bits,
// so a hash table of the exact bits of every position looked up so far
// answers them with one probe, before the tree (whose search misses the cache
// at every level) is searched. All three ways give the same id whenever the
// coordinates of distinct positions differ by more than 2e-12 (or not at
// all), so that no position is within 1e-12 of two others.
class zm_VertexMergeTable {
 public:
  zm_VertexMergeTable() = default;

  // Forgets every position; the next insertion gets id 1 again.
  void clear();
  // -1 when p is below q, 1 when above, 0 when they are the same vertex.
  static int compare(const zm_Vector& p, const zm_Vector& q);
  // The id of the stored position equal to p or, when there is none, the id
  // of p, which is stored: the number of positions after the insertion.
  int insert(const zm_Vector& p);
  int size() const { return static_cast<int>(nodes.size()); }

  // The stored positions and their ids in ascending order of position.
  std::vector<zm_Vector> sortedPoints() const;
  std::vector<int> sortedIds() const;

  // A reader's step for each vertex it reads: with merging on, the id of an
  // equal position read before, or else p is appended to *positions and gets
  // the next id; with merging off p is always appended. Ids are 1-based, so
  // the id of a new position is the size of *positions after appending it.
  int vertexId(const zm_Vector& p, bool merge, std::vector<zm_Vector>* positions);

 private:
  // What a search reads of a node: plain double coordinates and the two
  // children, 32 bytes aligned to 32, so that no node straddles a cache line.
  // The heights, needed only to rebalance, live apart.
  struct alignas(32) Node {
    double xyz[3];
    int32_t left;   // index of the child below, -1 for none
    int32_t right;  // index of the child above, -1 for none
  };

  static int compare(const zm_Vector& p, const double q[3]);
  int insertInTree(const zm_Vector& p);
  int32_t heightOf(int32_t node) const { return node < 0 ? 0 : heights[node]; }
  void updateHeight(int32_t node);
  int32_t rotateLeft(int32_t node);
  int32_t rotateRight(int32_t node);
  int32_t rebalance(int32_t node);
  template <typename Visit>
  void walkInOrder(Visit visit) const;

  // The exact-bits table: open addressing, a power of two of slots, at most
  // half of them used; id 0 marks a free slot.
  struct Exact {
    uint64_t bits[3];
    int32_t id;
  };
  static uint64_t hashOf(const uint64_t bits[3]);
  int findExact(const uint64_t bits[3]) const;
  void addExact(const uint64_t bits[3], int id);
  std::vector<Exact> exact;
  std::size_t exactCount = 0;

  // Node i holds the position with id i + 1.
  std::vector<Node> nodes;
  // The height of the subtree at each node (a leaf has 1); an AVL tree of
  // 2^31 nodes is less than 46 high.
  std::vector<uint8_t> heights;
  int32_t root = -1;
  // The nodes of the last positions looked up, -1 for none.
  static constexpr int recentSize = 8;
  std::array<int32_t, recentSize> recent{{-1, -1, -1, -1, -1, -1, -1, -1}};
  int recentNext = 0;
};
