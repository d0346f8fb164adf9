#include "kernel/core/zm_TreeNode.h"

#include <algorithm>
#include <cstdlib>

namespace {

void freeRawBlock(void* block) { std::free(block); }

}  // namespace

zm_TreeNode::zm_TreeNode(zm_Tree* ownerTree, const std::string& nodeName,
                         zm_TreeNode* parentNode)
    : tree(ownerTree), name(nodeName), parent(parentNode),
      depth(parentNode ? parentNode->depth + 1 : 0), height(depth) {}

zm_TreeNode::~zm_TreeNode() { releaseData(); }

void zm_TreeNode::setData(void* newData, bool owns) {
  setData(newData, owns ? &freeRawBlock : DataDeleter{nullptr});
}

void zm_TreeNode::setData(void* newData, DataDeleter dataDeleter) {
  data = newData;
  deleter = dataDeleter;
}

zm_TreeNode* zm_TreeNode::nextChild(const zm_TreeNode* child) const {
  if (!child) return children.empty() ? nullptr : children.front();
  int index = indexOfChild(child);
  if (index < 0 || index + 1 >= getChildCount()) return nullptr;
  return children[index + 1];
}

zm_TreeNode* zm_TreeNode::nextSibling() const {
  int index = getSiblingIndex();
  if (!parent || index < 0 || index + 1 >= parent->getChildCount()) return nullptr;
  return parent->children[index + 1];
}

zm_TreeNode* zm_TreeNode::previousSibling() const {
  int index = getSiblingIndex();
  if (!parent || index <= 0) return nullptr;
  return parent->children[index - 1];
}

int zm_TreeNode::getSiblingIndex() const {
  return parent ? parent->indexOfChild(this) : 0;
}

int zm_TreeNode::indexOfChild(const zm_TreeNode* child) const {
  auto found = std::find(children.begin(), children.end(), child);
  return found == children.end() ? -1 : static_cast<int>(found - children.begin());
}

void zm_TreeNode::removeChild(const zm_TreeNode* child) {
  auto found = std::find(children.begin(), children.end(), child);
  if (found != children.end()) children.erase(found);
}

void zm_TreeNode::releaseData() {
  if (deleter && data) deleter(data);
  data = nullptr;
  deleter = nullptr;
}

void zm_TreeNode::refreshHeight() {
  height = depth;
  for (const zm_TreeNode* child : children) height = std::max(height, child->height);
}
