#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The half-edges leaving each vertex, joined into sets along the turn around
// the vertex (from a half to the next half of its mate) as a builder links
// rings. Once every ring is closed, the sets at a vertex are its fans: a
// vertex where two parts of a surface touch has more than one. Finding that
// from these sets costs two small arrays by half id instead of a walk around
// every vertex through the store's elements.
class zm_VertexFanSets {
 public:
  // Forgets every half; room is made for ids below the hint.
  void start(std::size_t halfIdHint) {
    parent_.clear();
    vertex_.clear();
    parent_.reserve(halfIdHint);
    vertex_.reserve(halfIdHint);
  }

  // Pre: a half id not added since start, leaving the vertex id (both > 0).
  void add(int32_t half, int32_t vertex) {
    const auto slot = static_cast<std::size_t>(half);
    if (slot > parent_.size()) {
      parent_.resize(slot, -1);
      vertex_.resize(slot, 0);
    }
    if (slot == parent_.size()) {
      // The usual case: ids come in increasing order.
      parent_.push_back(half);
      vertex_.push_back(vertex);
      return;
    }
    parent_[slot] = half;
    vertex_[slot] = vertex;
  }

  // Pre: both halves added, the second the turn's successor of the first.
  void join(int32_t a, int32_t b) {
    a = find(a);
    b = find(b);
    if (a < b) {
      parent_[static_cast<std::size_t>(b)] = a;
    } else if (b < a) {
      parent_[static_cast<std::size_t>(a)] = b;
    }
  }

  // The smallest vertex id whose halves fall into more than one set, or -1
  // when every vertex has at most one fan.
  int32_t firstSplitVertex() const {
    std::vector<unsigned char> sets;
    for (std::size_t h = 0; h < parent_.size(); ++h) {
      if (parent_[h] != static_cast<int32_t>(h)) {
        continue;
      }
      const auto v = static_cast<std::size_t>(vertex_[h]);
      if (v >= sets.size()) {
        sets.resize(v + 1, 0);
      }
      sets[v] = static_cast<unsigned char>(sets[v] < 2 ? sets[v] + 1 : 2);
    }
    for (std::size_t v = 0; v < sets.size(); ++v) {
      if (sets[v] > 1) {
        return static_cast<int32_t>(v);
      }
    }
    return -1;
  }

 private:
  // The set's root, halving the path on the way.
  int32_t find(int32_t h) {
    auto slot = static_cast<std::size_t>(h);
    while (parent_[slot] != static_cast<int32_t>(slot)) {
      const int32_t up = parent_[static_cast<std::size_t>(parent_[slot])];
      parent_[slot] = up;
      slot = static_cast<std::size_t>(up);
    }
    return static_cast<int32_t>(slot);
  }

  std::vector<int32_t> parent_;  // by half id; -1 for ids not added
  std::vector<int32_t> vertex_;  // by half id: the vertex it leaves
};
