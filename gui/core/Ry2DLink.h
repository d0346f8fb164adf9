#pragma once
// The library's way to its 2D side. The 2D items, scenes and stages live in
// the 2D scene graph (gui/scene2d) and derive from this library's classes,
// so this library never names their members: what its input poll, dispatch
// and frame steps need of a 2D stage, a 2D item and the 2D scenes, and what
// a widget realised as a 2D item forwards to it, goes through this one
// interface. The 2D side installs its implementation when its library is
// linked into the program; without it no widget becomes a 2D item and no 2D
// stage exists.
#include "gui/core/RyString.h"

class Ry2DItem;
class Ry2DItemBase;
class RyEngine;
class RyImage;
class RyStageBase;
class RyStringStyle;
class RyWidget;

class Ry2DLink {
 public:
  // A 2D stage (kind RY_STAGE_2D): the item hit first at a point of its
  // client area, the topmost first; null for none.
  virtual Ry2DItemBase* itemAt(RyStageBase* stage, int x, int y) const = 0;
  // Draws what changed in every 2D scene, once per frame.
  virtual void renderScenes() const = 0;

  // A 2D item, as the poll and the dispatch see it.
  // Its flag ANDed with its parent items'.
  virtual bool itemEnabled(const Ry2DItemBase* item) const = 0;
  // The parent item while the item passes its events on, else null.
  virtual Ry2DItemBase* eventParent(const Ry2DItemBase* item) const = 0;
  virtual RyWidget* widget(const Ry2DItemBase* item) const = 0;
  // A point of the stage's client area in the item's own coordinates.
  virtual void screenToLocal(const Ry2DItemBase* item, double sx, double sy, double* lx,
                             double* ly) const = 0;

  // The 2D item a widget is realised as (z-key 1000): owned by the widget;
  // null when none can be made.
  virtual Ry2DItem* make(RyWidget* widget, int x, int y, int width, int height) const = 0;
  // Through the item's deleting destructor.
  virtual void destroy(Ry2DItem* item) const = 0;
  virtual Ry2DItemBase* base(Ry2DItem* item) const = 0;
  // Whether the item belongs to a scene, directly or through its parents.
  virtual bool isLive(Ry2DItem* item) const = 0;
  // Realises the child as a 2D item, adds it, calls its onAttached, then
  // shows or hides it; false when nothing was added.
  virtual bool addWidget(Ry2DItem* item, RyWidget* child, bool show) const = 0;
  // Calls the child's onDetached, then removes its 2D item.
  virtual void removeWidget(Ry2DItem* item, RyWidget* child) const = 0;

  virtual int invalidate(Ry2DItem* item, bool whole) const = 0;
  virtual void show(Ry2DItem* item) const = 0;  // visible, then invalidated
  virtual void hide(Ry2DItem* item) const = 0;  // invalidated, then invisible
  virtual int moveBy(Ry2DItem* item, int dx, int dy) const = 0;
  virtual int moveTo(Ry2DItem* item, int x, int y) const = 0;
  virtual int setGeometry(Ry2DItem* item, int x, int y, int width, int height) const = 0;
  virtual void setFocus(Ry2DItem* item) const = 0;
  virtual void setEnabled(Ry2DItem* item, bool flag) const = 0;
  virtual RyEngine* engine(Ry2DItem* item) const = 0;
  virtual int x(Ry2DItem* item) const = 0;  // relative to the parent item
  virtual int y(Ry2DItem* item) const = 0;
  virtual int absoluteX(Ry2DItem* item) const = 0;
  virtual int absoluteY(Ry2DItem* item) const = 0;
  virtual int width(Ry2DItem* item) const = 0;
  virtual int height(Ry2DItem* item) const = 0;
  virtual bool effectiveEnabled(Ry2DItem* item) const = 0;
  virtual void setOpacity(Ry2DItem* item, int alpha) const = 0;  // not clamped; invalidates
  virtual void setImage(Ry2DItem* item, RyImage* image) const = 0;
  virtual RyImage* image(Ry2DItem* item) const = 0;
  virtual RyString caption(Ry2DItem* item) const = 0;
  virtual void setCaption(Ry2DItem* item, RyString text) const = 0;
  virtual RyStringStyle* style(Ry2DItem* item) const = 0;
  virtual void setStyle(Ry2DItem* item, RyStringStyle* style) const = 0;
  virtual void setCaptionOffset(Ry2DItem* item, int x, int y) const = 0;
  virtual void setPassToParent(Ry2DItem* item, bool flag) const = 0;

 protected:
  // Installed once and never destroyed.
  ~Ry2DLink() = default;
};

// The installed link; null while no 2D side is linked into the program.
Ry2DLink* the2DLink();
// Called once by the 2D side while the program starts.
void install2DLink(Ry2DLink* link);
// The link where a 2D item or stage exists: only the 2D side makes one.
inline const Ry2DLink& link2D() { return *the2DLink(); }
