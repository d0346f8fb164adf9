#pragma once
// The library's way to its 2D side. The 2D items, scenes and stages live in
// the 2D scene graph (gui/scene2d) and derive from this library's classes,
// so this library never names their members: what its input poll, dispatch
// and frame steps need of a 2D stage, a 2D item and the 2D scenes goes
// through this one interface. The 2D side installs its implementation as it
// makes its first 2D item, scene or stage (the 2D item a widget is realised
// as included): no 2D object exists before that.

class Ry2DItemBase;
class RyStageBase;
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

 protected:
  // Installed once and never destroyed.
  ~Ry2DLink() = default;
};

// The installed link; null while the program has made no 2D object.
Ry2DLink* the2DLink();
// Called by the 2D side whenever it makes a 2D object; any thread.
void install2DLink(Ry2DLink* link);
// The link where a 2D item or stage exists: only the 2D side makes one.
inline const Ry2DLink& link2D() { return *the2DLink(); }
