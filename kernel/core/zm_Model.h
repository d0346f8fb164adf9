#pragma once

#include <memory>
#include <vector>

#include "kernel/core/zm_Angle.h"
#include "kernel/core/zm_Color.h"
#include "kernel/core/zm_HVector.h"
#include "kernel/core/zm_Material.h"
#include "kernel/core/zm_MatrixAdmin.h"

class zm_ModelList;
class zm_Shape;
class zm_Tree;
class zm_TreeNode;

// Which primitives of a model's shape are drawn: a bit set.
enum zm_DrawMode : int {
  ZM_DRAW_NONE = 0,         // nothing (textures are drawn by their type regardless)
  ZM_DRAW_POINTS = 1,       // vertices or points
  ZM_DRAW_LINES = 2,        // edges, line segments or curves
  ZM_DRAW_FACES = 4,        // faces
  ZM_DRAW_BACK = 8,         // with faces: back faces instead of front faces
  ZM_DRAW_BOTH_SIDES = 16,  // with faces: both sides, no culling (wins over ZM_DRAW_BACK)
};

// The placed object of a 3D scene: a placement (its zm_MatrixAdmin part,
// which carries the object type ZM_MODEL), the shape it draws (not owned),
// its own material and optional point and line colours. Models hang in one
// process-wide model tree; a model's world placement and the colours it
// leaves unset come from its ancestors. The renderer calls the three hooks
// around drawing the shape; subclasses such as the GUI library's 3D items
// override them.
//
// A model knows the render lists that hold it and leaves them when it is
// deleted, so no list keeps a pointer to a dead model.
class zm_Model : public zm_MatrixAdmin {
 public:
  // Point sizes and line widths must exceed this.
  static constexpr double smallSize = 1e-8;

  explicit zm_Model(zm_Shape* shape = nullptr);
  virtual ~zm_Model();
  // A model is one node of the model tree and one entry in its lists.
  zm_Model(const zm_Model&) = delete;
  zm_Model& operator=(const zm_Model&) = delete;

  // After the model's matrix is on the GL stack, before its shape is drawn.
  virtual void preDraw();
  // After the shape is drawn, before the matrix is popped.
  virtual void postDraw();
  // With the GL texture name just bound for the model's texture shape.
  virtual void textureBound(int glTextureName);

  // ---- shape and drawing attributes
  // A shape of another type than the old one (or the first shape) sets the
  // draw mode from its type; one of the same type, or null, keeps it.
  // A shape that makes the model a light, or ends it being one, moves the
  // model between the model and light lists of the render lists holding it.
  void setShape(zm_Shape* newShape);
  zm_Shape* getShape() const { return shape; }
  void setDrawMode(int mode) { drawMode = mode; }
  int getDrawMode() const { return drawMode; }
  void setMaterialMode(unsigned char mode) { materialMode = mode; }
  unsigned char getMaterialMode() const { return materialMode; }
  void setPickMode(bool on) { pickMode = on; }
  bool getPickMode() const { return pickMode; }
  void setSmoothMode(bool on) { smoothMode = on; }
  bool getSmoothMode() const { return smoothMode; }
  void setReverseDrawMode(bool on) { reverseDrawMode = on; }
  bool getReverseDrawMode() const { return reverseDrawMode; }
  void setTag(int value) { tag = value; }
  int getTag() const { return tag; }
  unsigned int getID() const { return id; }
  zm_Model* getParent() const { return parent; }
  bool isInTree() const { return inTree; }

  // Sizes of smallSize and below, and radii of 0 and below, change nothing.
  void setPointSize(double size);
  double getPointSize() const { return pointSize; }
  void setLineWidth(double width);
  double getLineWidth() const { return lineWidth; }
  void setBoundingRadius(double radius);
  double getBoundingRadius() const { return boundingRadius; }

  // ---- colours and material
  void setMaterial(const zm_Material& values);
  zm_Material* getMaterial() { return &material; }
  const zm_Material* getMaterial() const { return &material; }
  // The values stay; the model inherits its parent's material again.
  void unsetMaterial() { ownMaterial = false; }
  bool hasOwnMaterial() const { return ownMaterial; }
  // The material of the nearest model up the parent chain that set its own,
  // else the topmost ancestor's.
  const zm_Material* findMaterial() const;

  // Colours of point and line drawing: made on first use, taken as
  // (r, g, b, 1); a null colour pointer changes nothing. Deleting one makes
  // the model inherit again.
  void setPointColor(float r, float g, float b);
  void setPointColor(const zm_Color* color);
  const zm_Color* getPointColor() const { return pointColor.get(); }
  void deletePointColor() { pointColor.reset(); }
  void setLineColor(float r, float g, float b);
  void setLineColor(const zm_Color* color);
  const zm_Color* getLineColor() const { return lineColor.get(); }
  void deleteLineColor() { lineColor.reset(); }
  // The first colour set up the parent chain; null when none is.
  const zm_Color* findPointColor() const;
  const zm_Color* findLineColor() const;

  // ---- the model tree (zm_ModelTree.cpp)
  // A keepWorld move rewrites the placement, scale included, so that the
  // world placement stays; when no placement can express it (a parent
  // scaled unevenly across a turned child) the move is refused with a
  // report and the model stays where it was.
  void addToTree();
  bool setParent(zm_Model* newParent, bool keepWorld);
  bool addChild(zm_Model* child, bool keepWorld);
  bool removeParent(bool keepWorld);
  bool removeChild(zm_Model* child, bool keepWorld);
  void removeAllChildren(bool keepWorld);
  // Null gives the first child; null after the last one.
  zm_Model* nextChild(const zm_Model* child) const;
  void removeFromTree();
  static void printModelTree();

  // ---- world placement
  // The world matrix is kept until the placement of the model or of an
  // ancestor changes, or the model moves in the tree; the others go through
  // the parent chain at every call.
  zm_Matrix getWorldMatrix() const;
  zm_Matrix getInverseWorldMatrix() const;
  zm_OrthoMatrix getWorldRigidMatrix() const;
  zm_OrthoMatrix getInverseWorldRigidMatrix() const;
  zm_Vector getWorldPosition() const;
  zm_Vector getWorldVec() const;
  zm_Vector getWorldUpvec() const;
  zm_Angle getWorldAngle() const;

  // ---- snapshot and collision
  void takeSnapshot();
  bool hasSnapshot() const { return snapshotTaken; }
  // Back to the snapshot; false when none was taken.
  bool restoreSnapshot();
  // The placement at t between the snapshot (t near 0) and now (t = 1);
  // false without a snapshot or for t outside [1e-8, 1.00000001].
  bool restoreSnapshot(double t);
  bool spheresOverlap(const zm_Model* other) const;
  bool sweptSpheresCollide(const zm_Model* other) const;
  double timeOfContact(const zm_Model* other) const;

 private:
  friend class zm_ModelList;
  friend void zm_PlacementChanged(zm_MatrixAdmin& placement);
  struct Placement;

  static int drawModeFor(int shapeType);
  static bool isLightShape(const zm_Shape* shape);
  static zm_Tree* modelTree();
  static zm_Model* modelOf(const zm_TreeNode* node);
  zm_TreeNode* findNode() const;
  bool isAncestorOf(const zm_Model* model) const;
  bool hasChildren() const;
  // Drops the kept world matrix of this model and of everything below it.
  void worldChanged();
  bool placementUnder(const zm_Model* newParent, Placement& result, const char* method) const;
  void applyPlacement(const Placement& placement);
  void leaveAllLists();

  zm_Material material;
  std::unique_ptr<zm_Color> pointColor;
  std::unique_ptr<zm_Color> lineColor;
  zm_Shape* shape = nullptr;  // not owned; null draws nothing
  zm_Model* parent = nullptr;
  bool ownMaterial = false;
  int drawMode = ZM_DRAW_NONE;
  unsigned char materialMode = 1;
  double pointSize = 1.0;
  double lineWidth = 1.0;
  bool pickMode = false;
  bool smoothMode = false;
  bool reverseDrawMode = false;
  bool inTree = false;
  unsigned int id;
  int tag = 0;
  zm_HVector snapshotPosition{0.0, 0.0, 0.0, 1.0};
  zm_HVector snapshotWorldPosition{0.0, 0.0, 0.0, 1.0};
  zm_Angle snapshotAngle;
  bool snapshotTaken = false;
  double boundingRadius = 0.0;
  // The model's node in the model tree, kept by the model instead of looked
  // up by a walk over every node; valid exactly while inTree is set.
  zm_TreeNode* node = nullptr;
  // The world matrix while worldValid is set. A model whose world matrix is
  // not valid has none valid below it, so dropping them stops early.
  mutable zm_Matrix world;
  mutable bool worldValid = false;
  // The render lists' model lists that hold this model.
  std::vector<zm_ModelList*> lists;
};
