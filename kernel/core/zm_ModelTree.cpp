// The model tree: one process-wide zm_Tree whose root "modelTree" has a
// node "m<id>" for every model that took part in a parent operation. A
// node's data is a heap cell holding its model; a node's parent in the tree
// mirrors its model's parent link.
//
// Models remember their own node, so no operation walks the tree's list of
// nodes: building, re-parenting and deleting N models costs O(N) tree work
// (plus the depth of the parent chains), not O(N^2).

#include <cmath>
#include <memory>

#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/core/zm_Tree.h"
#include "kernel/core/zm_TreeNode.h"

namespace {

// Owns the tree and notes its end: models still alive at exit (statics
// destroyed after it) must not reach into a destroyed tree.
class ModelTreeHolder {
 public:
  ModelTreeHolder() : tree("modelTree") {}
  ~ModelTreeHolder() { ended = true; }
  ModelTreeHolder(const ModelTreeHolder&) = delete;
  ModelTreeHolder& operator=(const ModelTreeHolder&) = delete;

  zm_Tree tree;
  static bool ended;  // constant-initialised: readable after the holder is gone
};

bool ModelTreeHolder::ended = false;

// Removing a scale of exactly 1 rather than 1 plus rounding keeps an
// unscaled model unscaled after a keepWorld move.
double snapToOne(double factor) {
  return std::fabs(factor - 1.0) < zm_MatrixAdmin::unitScaleTolerance ? 1.0 : factor;
}

zm_Vector column(const zm_Matrix& m, int c) { return zm_Vector(m[0][c], m[1][c], m[2][c]); }

}  // namespace

// Function-local, like the error log, so that models built by other static
// constructors can use it; null once it has been destroyed at exit.
zm_Tree* zm_Model::modelTree() {
  if (ModelTreeHolder::ended) return nullptr;
  static ModelTreeHolder holder;
  return &holder.tree;
}

// A placement that some model could take: what a keepWorld move sets.
struct zm_Model::Placement {
  zm_Vector position;
  zm_Vector vec;
  zm_Vector upvec;
  double scale[3];
};

zm_Model* zm_Model::modelOf(const zm_TreeNode* treeNode) {
  void* cell = treeNode ? treeNode->getData() : nullptr;
  return cell ? *static_cast<zm_Model**>(cell) : nullptr;
}

// Only models make and delete the nodes of the tree (it is not handed out),
// so a model in the tree always holds its live node.
zm_TreeNode* zm_Model::findNode() const { return inTree && modelTree() ? node : nullptr; }

bool zm_Model::isAncestorOf(const zm_Model* model) const {
  if (model == this) return true;
  if (!hasChildren()) return false;  // a leaf is no one's ancestor: no walk
  for (const zm_Model* above = model; above; above = above->parent)
    if (above == this) return true;
  return false;
}

bool zm_Model::hasChildren() const {
  const zm_TreeNode* ownNode = findNode();
  return ownNode && ownNode->getChildCount() > 0;
}

// Without recursion, for chains of any depth. A model whose world matrix is
// already dropped has its subtree dropped too, so the walk stops there.
void zm_Model::worldChanged() {
  if (!worldValid) return;
  if (!hasChildren()) {
    worldValid = false;
    return;
  }
  std::vector<const zm_Model*> pending{this};
  while (!pending.empty()) {
    const zm_Model* model = pending.back();
    pending.pop_back();
    model->worldValid = false;
    const zm_TreeNode* ownNode = model->findNode();
    if (!ownNode) continue;
    for (const zm_TreeNode* c = ownNode->nextChild(nullptr); c; c = c->nextSibling()) {
      const zm_Model* child = modelOf(c);
      if (child && child->worldValid) pending.push_back(child);
    }
  }
}

void zm_Model::addToTree() {
  zm_Tree* tree = modelTree();
  if (inTree || !tree) return;
  inTree = true;
  node = tree->addChild(tree->getRoot(), zm_FormatString("m%u", id));
  node->setData(std::make_unique<zm_Model*>(this));
  parent = nullptr;
}

bool zm_Model::setParent(zm_Model* newParent, bool keepWorld) {
  addToTree();
  if (!newParent) return removeParent(keepWorld);
  newParent->addToTree();
  zm_TreeNode* ownNode = findNode();
  zm_TreeNode* parentNode = newParent->findNode();
  // Refused before anything moves: a failed call leaves the model where it was.
  if (!ownNode || !parentNode || isAncestorOf(newParent)) return false;
  Placement placement;
  if (keepWorld && !placementUnder(newParent, placement, "setParent")) return false;
  if (!modelTree()->moveNode(parentNode, ownNode)) return false;
  parent = newParent;
  worldChanged();
  if (keepWorld) applyPlacement(placement);
  return true;
}

bool zm_Model::addChild(zm_Model* child, bool keepWorld) {
  return child ? child->setParent(this, keepWorld) : true;
}

bool zm_Model::removeParent(bool keepWorld) {
  addToTree();
  if (!parent) return true;
  Placement placement;
  if (keepWorld && !placementUnder(nullptr, placement, "removeParent")) return false;
  zm_Tree* tree = modelTree();
  if (tree) tree->moveNode(tree->getRoot(), findNode());
  parent = nullptr;
  worldChanged();
  if (keepWorld) applyPlacement(placement);
  return true;
}

bool zm_Model::removeChild(zm_Model* child, bool keepWorld) {
  if (!child || child->parent != this || !child->findNode()) return false;
  return child->removeParent(keepWorld);
}

void zm_Model::removeAllChildren(bool keepWorld) {
  zm_TreeNode* ownNode = findNode();
  if (!ownNode) return;
  std::vector<zm_TreeNode*> childNodes;
  for (zm_TreeNode* c = ownNode->nextChild(nullptr); c; c = c->nextSibling()) childNodes.push_back(c);
  for (zm_TreeNode* childNode : childNodes) {
    zm_Model* child = modelOf(childNode);
    if (!child) break;
    child->removeParent(keepWorld);
  }
}

zm_Model* zm_Model::nextChild(const zm_Model* child) const {
  zm_TreeNode* ownNode = findNode();
  if (!ownNode) return nullptr;
  if (!child) return modelOf(ownNode->nextChild(nullptr));
  zm_TreeNode* childNode = child->parent == this ? child->findNode() : nullptr;
  return childNode ? modelOf(ownNode->nextChild(childNode)) : nullptr;
}

void zm_Model::removeFromTree() {
  if (!inTree) return;
  removeAllChildren(false);
  removeParent(false);
  zm_Tree* tree = modelTree();
  if (tree) tree->deleteNode(findNode());
  inTree = false;
  node = nullptr;
  parent = nullptr;
}

void zm_Model::printModelTree() {
  if (zm_Tree* tree = modelTree()) tree->Print();
}

// ---- keeping the world placement

// The local placement that gives this model its present world placement
// under newParent (null: at the root). The matrix to express is
// M = newParent's inverse world matrix x this model's world matrix; its
// columns are the turned and scaled axes. A placement holds a turn and one
// scale factor per axis, so the columns must be at right angles: a parent
// scaled unevenly across a turned model would need a shear.
bool zm_Model::placementUnder(const zm_Model* newParent, Placement& result,
                              const char* method) const {
  // One inverse of the parent's world matrix rather than one per ancestor.
  zm_Matrix m = getWorldMatrix();
  if (newParent) m = newParent->getWorldMatrix().getInverse() * m;
  zm_Vector axes[3];
  for (int c = 0; c < 3; ++c) {
    axes[c] = column(m, c);
    result.scale[c] = axes[c].length();
    if (!(result.scale[c] >= smallTolerance)) {
      zm_ReportError("zm_Model", method, 1, "Zero Scale Error.");
      return false;
    }
    axes[c] /= result.scale[c];
  }
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(axes[a] * axes[(a + 1) % 3]) > smallTolerance) {
      zm_ReportError("zm_Model", method, 2, "Sheared Placement Error.");
      return false;
    }
  }
  // A mirroring matrix keeps a right-handed turn with a negative z scale.
  if ((axes[0] ^ axes[1]) * axes[2] < 0.0) {
    axes[2] = -axes[2];
    result.scale[2] = -result.scale[2];
  }
  result.position = column(m, 3);
  result.vec = -axes[2];
  result.upvec = axes[1];
  return true;
}

// Position, then the viewing and up directions, as the placement's own
// setters take them; an even scale goes to the overall factor.
void zm_Model::applyPlacement(const Placement& placement) {
  glMoveTo(placement.position);
  glVec(placement.vec);
  glUpvec(placement.upvec);
  double sx = snapToOne(placement.scale[0]);
  double sy = snapToOne(placement.scale[1]);
  double sz = snapToOne(placement.scale[2]);
  double tolerance = unitScaleTolerance * std::fabs(sx);
  if (std::fabs(sx - sy) <= tolerance && std::fabs(sx - sz) <= tolerance) {
    setScale(1.0, 1.0, 1.0);
    setScale(sx);
  } else {
    setScale(1.0);
    setScale(sx, sy, sz);
  }
}
