#pragma once

#include <list>
#include <memory>
#include <string>

class zm_Tree;

// One named node of a zm_Tree. Nodes are made and destroyed by their tree
// only; a program reads them and hangs one data pointer on each.
//
// Owned data is released by the node's data deleter when the node dies. The
// plain ownership flag of setData (void*, bool) releases with std::free, so
// such data must come from std::malloc; data whose destructor must run is
// handed over with a typed deleter instead (setData (void*, DataDeleter)).
//
// A node knows its place in its parent's child list, so that taking it out
// or stepping to its neighbours does not search the siblings: a root with
// many thousands of children (the model tree's) stays cheap to change. A
// node's depth is counted up its parent chain when asked for, and its height
// is kept relative to its own depth and brought up to date when read; so a
// move costs the depth of the tree, not the size of the moved subtree.
class zm_TreeNode {
 public:
  using DataDeleter = void (*)(void*);

  zm_TreeNode(zm_Tree* tree, const std::string& name, zm_TreeNode* parent);
  // Virtual so that a derived tree can make nodes of its own type through
  // zm_Tree::makeNode and still have them destroyed whole by the base tree.
  virtual ~zm_TreeNode();

  zm_TreeNode(const zm_TreeNode&) = delete;
  zm_TreeNode& operator=(const zm_TreeNode&) = delete;

  zm_TreeNode* getParent() const { return parent; }
  void* getData() const { return data; }
  std::string getName() const { return name; }
  int getDepth() const;
  int getHeight() const;
  int getChildCount() const { return static_cast<int>(children.size()); }
  bool getOwnsData() const { return deleter != nullptr; }

  // Stores the pointer; the old data is not released.
  void setData(void* newData, bool owns);
  void setData(void* newData, DataDeleter dataDeleter);
  // Takes typed data, which the node deletes as a T when it dies.
  template <class T>
  void setData(std::unique_ptr<T> newData) {
    setData(newData.release(), [](void* block) { delete static_cast<T*>(block); });
  }

  zm_TreeNode* nextChild(const zm_TreeNode* child) const;
  zm_TreeNode* nextSibling() const;
  zm_TreeNode* previousSibling() const;
  int getSiblingIndex() const;

 private:
  friend class zm_Tree;

  using ChildList = std::list<zm_TreeNode*>;

  bool isChild(const zm_TreeNode* child) const;
  void appendChild(zm_TreeNode* child);
  void insertChild(int index, zm_TreeNode* child);
  void removeChild(zm_TreeNode* child);
  void releaseData();
  // How far the deepest descendant lies below this node (0 for a leaf).
  int relativeHeight() const;
  // Marks this node's height and its ancestors' out of date. A node whose
  // height is out of date has every ancestor out of date too, so the walk
  // stops at the first one already marked.
  void heightChanged();

  void* data = nullptr;
  zm_Tree* tree;
  std::string name;
  zm_TreeNode* parent;
  ChildList children;
  ChildList::iterator placeInParent;  // valid while parent is non-null
  mutable int heightBelow = 0;  // relativeHeight, while heightStale is false
  mutable bool heightStale = false;
  DataDeleter deleter = nullptr;  // non-null exactly when the node owns its data
};
