#pragma once
// The tree part of a 2D item: parent and z-ordered children, the scene of a
// root item, the integer geometry with an optional scale and rotation about
// the item's centre, opacity, visibility and enabling down the chain, the
// dirty areas it hands to its scene, and the order in which a subtree draws.
#include <cstdint>
#include <map>
#include <vector>

#include "gui/core/RyGUICoreObject.h"

class Ry2DScene;
class RyEngine;
class RyWidget;

// How the rasterizer combines an item's pixels with the target; any value
// outside 0..8 draws as normal.
enum RyBlendMode {
  RY_BLEND_NORMAL = 0,
  RY_BLEND_INVERT = 1,
  RY_BLEND_MULTIPLY = 2,
  RY_BLEND_SCREEN = 3,
  RY_BLEND_DARKEN = 4,
  RY_BLEND_LIGHTEN = 5,
  RY_BLEND_OVERLAY = 6,
  RY_BLEND_DODGE = 7,
  RY_BLEND_BURN = 8,
};

// The sampling of an item; any other value draws nothing.
enum RyFilter { RY_FILTER_NEAREST = 0, RY_FILTER_BILINEAR = 1 };

// The layout of a scene's target: 1 top-down rows of bytes blue, green, red,
// alpha; 2 bottom-up rows of bytes red, green, blue, alpha; 0 while unbound.
enum RyRowOrder { RY_ROWS_NONE = 0, RY_ROWS_TOP_DOWN = 1, RY_ROWS_BOTTOM_UP = 2 };

// A 2 x 3 affine matrix: (x, y) maps to (m0 x + m1 y + m2, m3 x + m4 y + m5).
struct RyAffine {
  double m0 = 1, m1 = 0, m2 = 0, m3 = 0, m4 = 1, m5 = 0;
};

// The inverse matrix; not finite when the matrix is singular.
RyAffine invertAffine(const RyAffine& m);

struct RyPoint2D {
  double x = 0, y = 0;
};

class Ry2DItemBase : public virtual RyGUICoreObject {
 public:
  explicit Ry2DItemBase(int zKey);
  // Frees the children from it (they are not deleted) and detaches it; no
  // event naming it is raised or left queued.
  ~Ry2DItemBase() override;

  virtual bool invalidateRect(int left, int top, int right, int bottom);
  virtual bool invalidate(bool flag);
  virtual bool setFocus();
  virtual void setEnabled(bool flag);
  // Appends the item hit at (x, y), target pixels, children first and the
  // topmost first, until hits holds maximum entries.
  virtual void hitTest(int x, int y, std::vector<Ry2DItemBase*>& hits, int maximum) = 0;
  virtual void init(int zKey);
  virtual void detach();
  // Draws the item and then its children into a target, inside the clip
  // rectangle (left, top, right, bottom).
  virtual void draw(uint32_t* pixels, int width, int height, int stride, int left, int top,
                    int right, int bottom, int rowOrder);
  virtual void rasterize(uint32_t* pixels, int width, int height, int stride, int left, int top,
                         int right, int bottom, int rowOrder);
  virtual void rasterizeClipped(uint32_t* pixels, int width, int height, int stride, int left,
                                int top, int right, int bottom, int rowOrder);

  // A child that has a parent or a scene, or that is this item or one of
  // its ancestors, is refused silently.
  void addChild(Ry2DItemBase* child, bool show);
  // Only a child of this item changes; another item is returned untouched.
  Ry2DItemBase* removeChild(Ry2DItemBase* child);
  // Realises the widget as a 2D item (z-key 1000) on first use, adds that
  // item as a child, calls the widget's onAttached, then shows or hides it.
  // A widget under another parent leaves it first (its onDetached). False,
  // with both trees as they were, when the widget cannot be realised as a
  // 2D item or its item is a scene's root, this item or an ancestor of it.
  bool addWidget(RyWidget* widget, bool show);
  // The widget's onDetached, then its 2D item leaves this item.
  void removeWidget(RyWidget* widget);
  Ry2DScene* getScene() const;
  RyEngine* getEngine() const;

  int absoluteX() const;
  int absoluteY() const;
  int effectiveOpacity() const;
  bool effectiveVisible() const;
  bool effectiveEnabled() const;
  bool hasClippingAncestor() const;

  // The own matrix from scale and rotation about the centre; call after
  // changing either.
  void updateMatrix();
  // The own matrices of this item and of every descendant: their centres
  // move with this item.
  void updateMatrixTree();
  RyPoint2D screenCentre() const;
  RyAffine ownMatrix() const { return RyAffine{m0, m1, m2, m3, m4, m5}; }
  RyAffine composedMatrix() const;
  RyPoint2D localToScreen(double lx, double ly) const;
  RyPoint2D screenToLocal(double sx, double sy) const;
  // The box through the composed matrix, truncated and grown by 2 pixels.
  void screenBounds(int out[4]) const;

  Ry2DItemBase* parent = nullptr;
  RyWidget* widget = nullptr;
  std::multimap<int, Ry2DItemBase*> children;
  Ry2DScene* scene = nullptr;  // root items only
  int zKey = 0;
  bool visible = false;
  bool enabled = true;
  bool passToParent = false;
  unsigned char hitMode = 0;  // 1: the whole box; else only pixels with alpha
  bool clipChildren = false;
  int x = 0, y = 0;
  int w = 0, h = 0;
  int opacity = 255;
  int blendMode = RY_BLEND_NORMAL;
  int filter = RY_FILTER_NEAREST;
  double scaleX = 1.0, scaleY = 1.0;
  double rotation = 0.0;  // degrees
  double m0 = 1, m1 = 0, m2 = 0, m3 = 0, m4 = 1, m5 = 0;

 protected:
  // Set while the item is being destroyed: its geometry changes then raise
  // no events.
  bool destroying = false;

 private:
  void leaveOldParent(RyWidget* w, Ry2DItemBase* item);
  void boundsOfLocalBox(double left, double top, double right, double bottom, int out[4]) const;
};

// Queues an event of the kind for the item with the engine of the stage that
// shows its scene; nothing when there is none.
void post2DItemEvent(Ry2DItemBase* item, int kind);
// Queues a focus request {the stage that shows the item's scene, the item,
// its widget} with that stage's engine; nothing when there is none.
void request2DItemFocus(Ry2DItemBase* item);
