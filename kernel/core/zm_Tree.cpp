#include "kernel/core/zm_Tree.h"

#include <algorithm>

#include "kernel/core/zm_ReportError.h"

zm_Tree::zm_Tree(const std::string& rootName) { clear(rootName); }

zm_Tree::~zm_Tree() { destroyAll(); }

// The new node goes straight to registerNode, which owns it.
zm_TreeNode* zm_Tree::makeNode(const std::string& name, zm_TreeNode* parent) {
  return new zm_TreeNode(this, name, parent);
}

void zm_Tree::clear(const std::string& rootName) {
  destroyAll();
  root = registerNode(makeNode(rootName, nullptr));
}

bool zm_Tree::contains(const zm_TreeNode* node) const {
  return node && places.count(node) != 0 && node->tree == this;
}

zm_TreeNode* zm_Tree::addChild(zm_TreeNode* parent, const std::string& name) {
  if (!contains(parent)) return nullptr;
  zm_TreeNode* child = registerNode(makeNode(name, parent));
  attach(parent, child);
  return child;
}

zm_TreeNode* zm_Tree::addChild(zm_TreeNode* parent, const zm_TreeNode* source) {
  if (!source) return nullptr;
  zm_TreeNode* child = addChild(parent, source->name);
  if (child) child->setData(source->data, false);
  return child;
}

zm_TreeNode* zm_Tree::copySubtree(zm_TreeNode* parent, const zm_TreeNode* source) {
  if (!contains(parent) || !source) return nullptr;
  // The copy is built completely before it is attached, so copying a subtree
  // under one of its own nodes does not walk into the copy.
  zm_TreeNode* copy = copyNode(parent, source);
  attach(parent, copy);
  return copy;
}

bool zm_Tree::deleteNode(zm_TreeNode* node) {
  if (!contains(node) || node == root) return false;
  destroySubtree(node);
  return true;
}

bool zm_Tree::moveNode(zm_TreeNode* newParent, zm_TreeNode* node) {
  if (!contains(newParent) || !contains(node)) return false;
  if (isInSubtree(newParent, node)) return false;
  node->parent->removeChild(node);
  node->parent = newParent;
  attach(newParent, node);
  return true;
}

void zm_Tree::moveForward(int steps, zm_TreeNode* node) {
  int index = 0;
  if (steps == 0 || !takeOutOfParent(node, index)) return;
  int target = (steps < 0 || steps > index) ? 0 : index - steps;
  node->parent->insertChild(target, node);
}

void zm_Tree::moveBackward(int steps, zm_TreeNode* node) {
  int index = 0;
  if (steps == 0 || !takeOutOfParent(node, index)) return;
  int remaining = node->parent->getChildCount();
  bool toEnd = steps < 0 || steps > remaining - index;  // written so it cannot overflow
  int target = toEnd ? remaining : index + steps;
  node->parent->insertChild(target, node);
}

zm_TreeNode* zm_Tree::findByName(const std::string& name) const {
  for (const auto& node : nodes)
    if (node->name == name) return node.get();
  return nullptr;
}

zm_TreeNode* zm_Tree::nextNode(const zm_TreeNode* node) const {
  if (!node) return nodes.empty() ? nullptr : nodes.front().get();
  auto place = places.find(node);
  if (place == places.end()) return nullptr;
  auto next = std::next(place->second);
  return next == nodes.end() ? nullptr : next->get();
}

void zm_Tree::Print() const { printSubtree(root, 0); }

// The tree owns every node it registers, whichever makeNode made it.
zm_TreeNode* zm_Tree::registerNode(zm_TreeNode* node) {
  places[node] = nodes.insert(nodes.end(), std::unique_ptr<zm_TreeNode>(node));
  return node;
}

// Unlinks one node from its parent and from the node list and destroys it,
// releasing the data it owns; its children are not touched.
void zm_Tree::destroyNode(zm_TreeNode* node) {
  if (node->parent) node->parent->removeChild(node);
  auto place = places.find(node);
  const NodeList::iterator owner = place->second;
  places.erase(place);
  nodes.erase(owner);
}

void zm_Tree::destroySubtree(zm_TreeNode* node) {
  while (!node->children.empty()) destroySubtree(node->children.back());
  destroyNode(node);
}

void zm_Tree::destroyAll() {
  places.clear();
  nodes.clear();
  root = nullptr;
}

zm_TreeNode* zm_Tree::copyNode(zm_TreeNode* parent, const zm_TreeNode* source) {
  zm_TreeNode* copy = registerNode(makeNode(source->name, parent));
  for (const zm_TreeNode* child : source->children) attach(copy, copyNode(copy, child));
  copy->setData(source->data, false);
  return copy;
}

void zm_Tree::attach(zm_TreeNode* parent, zm_TreeNode* child) { parent->appendChild(child); }


bool zm_Tree::isInSubtree(const zm_TreeNode* candidate, const zm_TreeNode* top) {
  // Below a node without children is nothing: no walk up from the candidate.
  if (top->children.empty()) return candidate == top;
  for (const zm_TreeNode* node = candidate; node; node = node->parent)
    if (node == top) return true;
  return false;
}

// Takes a contained, non-root node out of its parent's children and tells
// where it stood; false (and no change) when that is not possible.
bool zm_Tree::takeOutOfParent(zm_TreeNode* node, int& index) {
  if (!contains(node) || !node->parent) return false;
  index = node->getSiblingIndex();
  node->parent->children.erase(node->placeInParent);
  return true;
}

void zm_Tree::printSubtree(const zm_TreeNode* node, int depth) const {
  std::string line(static_cast<size_t>(depth), '\t');
  line += zm_FormatString("(%s, %d)", node->name.c_str(), depth + node->relativeHeight());
  zm_ReportMessage(line);
  for (const zm_TreeNode* child : node->children) printSubtree(child, depth + 1);
}
