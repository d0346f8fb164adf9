#include "kernel/formats/zm_VertexMergeTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// An AVL tree of 2^31 nodes is less than 46 levels deep.
constexpr int maxDepth = 64;

}  // namespace

void zm_VertexMergeTable::clear() {
  exact.clear();
  exactCount = 0;
  nodes.clear();
  heights.clear();
  root = -1;
  recent.fill(-1);
  recentNext = 0;
}

// One pass over the components, as zm_Vector's < and > order them: the first
// component that differs by 1e-12 or more decides.
int zm_VertexMergeTable::compare(const zm_Vector& p, const zm_Vector& q) {
  const double stored[3] = {q.x, q.y, q.z};
  return compare(p, stored);
}

int zm_VertexMergeTable::compare(const zm_Vector& p, const double q[3]) {
  const double xyz[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(xyz[i] - q[i]) < zm_Vector::tieTolerance) continue;
    return xyz[i] > q[i] ? 1 : -1;
  }
  return 0;
}

// Descends from the root as a bisection would, remembering the path; an equal
// position on the way answers at once. Otherwise the new node hangs below the
// last node of the path, and the path is rebalanced from the bottom up.
int zm_VertexMergeTable::insert(const zm_Vector& p) {
  for (const int32_t node : recent) {
    if (node >= 0 && compare(p, nodes[node].xyz) == 0) return node + 1;
  }
  uint64_t bits[3];
  std::memcpy(&bits[0], &p.x, 8);
  std::memcpy(&bits[1], &p.y, 8);
  std::memcpy(&bits[2], &p.z, 8);
  int id = findExact(bits);
  if (id == 0) {
    id = insertInTree(p);
    addExact(bits, id);
  }
  recent[recentNext] = id - 1;
  recentNext = (recentNext + 1) % recentSize;
  return id;
}

int zm_VertexMergeTable::insertInTree(const zm_Vector& p) {
  std::array<int32_t, maxDepth> path;
  std::array<int, maxDepth> side;  // -1: went below, 1: went above
  int depth = 0;
  for (int32_t node = root; node >= 0;) {
    const int order = compare(p, nodes[node].xyz);
    if (order == 0) return node + 1;
    path[depth] = node;
    side[depth] = order;
    ++depth;
    node = order < 0 ? nodes[node].left : nodes[node].right;
  }
  const int32_t added = static_cast<int32_t>(nodes.size());
  nodes.push_back(Node{{p.x, p.y, p.z}, -1, -1});
  heights.push_back(1);
  // Link the new node in and rebalance upwards; once a subtree keeps its root
  // and its height, nothing above it changes.
  int32_t child = added;
  for (int level = depth - 1; level >= 0; --level) {
    const int32_t parent = path[level];
    (side[level] < 0 ? nodes[parent].left : nodes[parent].right) = child;
    const int32_t oldHeight = heights[parent];
    child = rebalance(parent);
    if (child == parent && heights[parent] == oldHeight) return added + 1;
  }
  root = child;
  return added + 1;
}

uint64_t zm_VertexMergeTable::hashOf(const uint64_t bits[3]) {
  uint64_t h = bits[0] * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29) ^ bits[1]) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 31) ^ bits[2]) * 0x94D049BB133111EBull;
  return h ^ (h >> 32);
}

int zm_VertexMergeTable::findExact(const uint64_t bits[3]) const {
  if (exact.empty()) return 0;
  const std::size_t mask = exact.size() - 1;
  for (std::size_t slot = hashOf(bits) & mask;; slot = (slot + 1) & mask) {
    const Exact& entry = exact[slot];
    if (entry.id == 0) return 0;
    if (entry.bits[0] == bits[0] && entry.bits[1] == bits[1] && entry.bits[2] == bits[2]) {
      return entry.id;
    }
  }
}

void zm_VertexMergeTable::addExact(const uint64_t bits[3], int id) {
  if (2 * (exactCount + 1) > exact.size()) {
    std::vector<Exact> old(std::max<std::size_t>(1024, 2 * exact.size()), Exact{{0, 0, 0}, 0});
    old.swap(exact);
    exactCount = 0;
    for (const Exact& entry : old) {
      if (entry.id != 0) addExact(entry.bits, entry.id);
    }
  }
  const std::size_t mask = exact.size() - 1;
  std::size_t slot = hashOf(bits) & mask;
  while (exact[slot].id != 0) slot = (slot + 1) & mask;
  exact[slot] = Exact{{bits[0], bits[1], bits[2]}, id};
  ++exactCount;
}

std::vector<zm_Vector> zm_VertexMergeTable::sortedPoints() const {
  std::vector<zm_Vector> points;
  points.reserve(nodes.size());
  walkInOrder([&](int32_t node) {
    const double* xyz = nodes[node].xyz;
    points.push_back(zm_Vector(xyz[0], xyz[1], xyz[2]));
  });
  return points;
}

std::vector<int> zm_VertexMergeTable::sortedIds() const {
  std::vector<int> ids;
  ids.reserve(nodes.size());
  walkInOrder([&](int32_t node) { ids.push_back(node + 1); });
  return ids;
}

int zm_VertexMergeTable::vertexId(const zm_Vector& p, bool merge,
                                  std::vector<zm_Vector>* positions) {
  if (merge) {
    const int id = insert(p);
    if (id <= static_cast<int>(positions->size())) return id;
  }
  positions->push_back(p);
  return static_cast<int>(positions->size());
}

void zm_VertexMergeTable::updateHeight(int32_t node) {
  heights[node] = static_cast<uint8_t>(
      1 + std::max(heightOf(nodes[node].left), heightOf(nodes[node].right)));
}

int32_t zm_VertexMergeTable::rotateLeft(int32_t node) {
  const int32_t top = nodes[node].right;
  nodes[node].right = nodes[top].left;
  nodes[top].left = node;
  updateHeight(node);
  updateHeight(top);
  return top;
}

int32_t zm_VertexMergeTable::rotateRight(int32_t node) {
  const int32_t top = nodes[node].left;
  nodes[node].left = nodes[top].right;
  nodes[top].right = node;
  updateHeight(node);
  updateHeight(top);
  return top;
}

// Restores the height balance of the subtree at node after one of its sides
// grew by one level; returns the subtree's new root.
int32_t zm_VertexMergeTable::rebalance(int32_t node) {
  updateHeight(node);
  const int32_t left = nodes[node].left;
  const int32_t right = nodes[node].right;
  const int32_t balance = heightOf(left) - heightOf(right);
  if (balance > 1) {
    if (heightOf(nodes[left].left) < heightOf(nodes[left].right)) {
      nodes[node].left = rotateLeft(left);
    }
    return rotateRight(node);
  }
  if (balance < -1) {
    if (heightOf(nodes[right].right) < heightOf(nodes[right].left)) {
      nodes[node].right = rotateRight(right);
    }
    return rotateLeft(node);
  }
  return node;
}

// Ascending order without recursion, so a deep walk needs no deep stack.
template <typename Visit>
void zm_VertexMergeTable::walkInOrder(Visit visit) const {
  std::vector<int32_t> stack;
  int32_t node = root;
  while (node >= 0 || !stack.empty()) {
    while (node >= 0) {
      stack.push_back(node);
      node = nodes[node].left;
    }
    node = stack.back();
    stack.pop_back();
    visit(node);
    node = nodes[node].right;
  }
}
