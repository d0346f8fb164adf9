/*
 * Keeps one node's links, cached height and data pointer for the tree that drives it. appendChild,
 * insertChild and removeChild change the child list and, when adding, the child's placeInParent;
 * they leave child->parent to the tree, which must keep it in step. Stepping between siblings
 * follows that stored place, and heightChanged marks heights that relativeHeight works out on the
 * next read.
 */
#include "kernel/core/zm_TreeNode.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "kernel/core/zm_Tree.h"

namespace {

void freeRawBlock(void* block) { std::free(block); }

}  // namespace

zm_TreeNode::zm_TreeNode(zm_Tree* ownerTree, const std::string& nodeName,
                         zm_TreeNode* parentNode)
    : tree(ownerTree), name(nodeName), parent(parentNode) {}

zm_TreeNode::~zm_TreeNode() { releaseData(); }

int zm_TreeNode::getDepth() const {
  int depth = 0;
  for (const zm_TreeNode* above = parent; above; above = above->parent) ++depth;
  return depth;
}

int zm_TreeNode::getHeight() const { return getDepth() + relativeHeight(); }

int zm_TreeNode::relativeHeight() const {
  // Each child brings its own height up to date first, so a node marked fresh has only fresh nodes
  // below it. Children of heights 0 and 2 give max(0 + 1, 2 + 1) = 3.
  if (heightStale) {
    heightBelow = 0;
    for (const zm_TreeNode* child : children)
      heightBelow = std::max(heightBelow, child->relativeHeight() + 1);
    heightStale = false;
  }
  return heightBelow;
}

void zm_TreeNode::setData(void* newData, bool owns) {
  setData(newData, owns ? &freeRawBlock : DataDeleter{nullptr});
}

void zm_TreeNode::setData(void* newData, DataDeleter dataDeleter) {
  data = newData;
  deleter = dataDeleter;
}

zm_TreeNode* zm_TreeNode::nextChild(const zm_TreeNode* child) const {
  if (!child) return children.empty() ? nullptr : children.front();
  if (!isChild(child)) return nullptr;
  auto next = std::next(child->placeInParent);
  return next == children.end() ? nullptr : *next;
}

zm_TreeNode* zm_TreeNode::nextSibling() const {
  if (!parent) return nullptr;
  auto next = std::next(placeInParent);
  return next == parent->children.end() ? nullptr : *next;
}

zm_TreeNode* zm_TreeNode::previousSibling() const {
  // The first child has no predecessor, and std::prev on begin() is undefined.
  if (!parent || placeInParent == parent->children.begin()) return nullptr;
  return *std::prev(placeInParent);
}

int zm_TreeNode::getSiblingIndex() const {
  if (!parent) return 0;
  const ChildList& siblings = parent->children;
  return static_cast<int>(std::distance(siblings.begin(), ChildList::const_iterator(placeInParent)));
}

// The candidate is only dereferenced once its own tree vouches for it, so a
// stale pointer is answered with false rather than read.
bool zm_TreeNode::isChild(const zm_TreeNode* child) const {
  return child && tree && tree->contains(child) && child->parent == this;
}

void zm_TreeNode::appendChild(zm_TreeNode* child) {
  child->placeInParent = children.insert(children.end(), child);
  heightChanged();
}

// No height is marked: the tree uses this to put back a child it has just taken out of the same
// list, which leaves the height as it was.
void zm_TreeNode::insertChild(int index, zm_TreeNode* child) {
  auto place = children.begin();
  std::advance(place, std::clamp(index, 0, getChildCount()));
  child->placeInParent = children.insert(place, child);
}

// Only the node's own children are taken out; the caller guarantees that
// child->parent == this.
void zm_TreeNode::removeChild(zm_TreeNode* child) {
  // The stored place is invalid from here on, until appendChild or insertChild sets it again.
  children.erase(child->placeInParent);
  heightChanged();
}

void zm_TreeNode::releaseData() {
  if (deleter && data) deleter(data);
  data = nullptr;
  deleter = nullptr;
}

void zm_TreeNode::heightChanged() {
  for (zm_TreeNode* node = this; node && !node->heightStale; node = node->parent)
    node->heightStale = true;
}
