#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "kernel/core/zm_TreeNode.h"

// A tree of named nodes, each able to carry one data pointer. Besides the
// parent/child links the tree keeps a flat list of all its nodes (the root
// first, then the others in the order they were made), which decides
// membership, search order and clean-up. Operations on nodes the tree does
// not contain are refused quietly.
class zm_Tree {
 public:
  explicit zm_Tree(const std::string& rootName);
  virtual ~zm_Tree();

  zm_Tree(const zm_Tree&) = delete;
  zm_Tree& operator=(const zm_Tree&) = delete;

  // Node factory: makes a node for this tree without linking or registering
  // it. A derived tree overrides it to make its own node type.
  virtual zm_TreeNode* makeNode(const std::string& name, zm_TreeNode* parent);

  void clear(const std::string& rootName);
  zm_TreeNode* getRoot() const { return root; }
  bool contains(const zm_TreeNode* node) const;

  zm_TreeNode* addChild(zm_TreeNode* parent, const std::string& name);
  zm_TreeNode* addChild(zm_TreeNode* parent, const zm_TreeNode* source);
  zm_TreeNode* copySubtree(zm_TreeNode* parent, const zm_TreeNode* source);
  bool deleteNode(zm_TreeNode* node);
  bool moveNode(zm_TreeNode* newParent, zm_TreeNode* node);
  void moveForward(int steps, zm_TreeNode* node);
  void moveBackward(int steps, zm_TreeNode* node);

  zm_TreeNode* findByName(const std::string& name) const;
  zm_TreeNode* nextNode(const zm_TreeNode* node) const;
  void Print() const;

 private:
  using NodeList = std::list<std::unique_ptr<zm_TreeNode>>;

  zm_TreeNode* registerNode(zm_TreeNode* node);
  void destroyNode(zm_TreeNode* node);
  void destroySubtree(zm_TreeNode* node);
  void destroyAll();
  zm_TreeNode* copyNode(zm_TreeNode* parent, const zm_TreeNode* source);
  static void attach(zm_TreeNode* parent, zm_TreeNode* child);
  static bool isInSubtree(const zm_TreeNode* candidate, const zm_TreeNode* top);
  bool takeOutOfParent(zm_TreeNode* node, int& index);
  void printSubtree(const zm_TreeNode* node, int depth) const;

  NodeList nodes;
  // Where each registered node sits in `nodes`, so that membership can be
  // decided without reading through a pointer that may be stale.
  std::unordered_map<const zm_TreeNode*, NodeList::iterator> places;
  zm_TreeNode* root = nullptr;
};
