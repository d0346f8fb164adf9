#pragma once
// The library's way to its 3D side. The GUI 3D items and the 3D stage live
// with the 3D kernel (kernel/render) and derive from this library's classes,
// so this library never names their members: what its input poll, dispatch
// and focus need of a 3D stage and a 3D item goes through this one
// interface. The 3D side installs its implementation as it makes its first
// 3D item or 3D stage (the 3D item a widget is realised as included): no 3D
// item or stage exists before that.

class Ry3DItemBase;
class RyEngine;
class RyStageBase;
class RyWidget;

class Ry3DLink {
 public:
  // A 3D stage (kind RY_STAGE_3D), at a point of its client area.
  // Whether the stage shows a scene of GUI items.
  virtual bool showsItems(RyStageBase* stage) const = 0;
  // The GUI item hit first at the point; null for none.
  virtual Ry3DItemBase* itemAt(RyStageBase* stage, int x, int y) const = 0;
  // Whether the stage's renderer picks a kernel model at the point.
  virtual bool modelAt(RyStageBase* stage, int x, int y) const = 0;

  // A 3D item, a GUI item or a kernel model picked in a 3D stage.
  // A GUI item, not a kernel model: only those are enabled or disabled and
  // pass events on.
  virtual bool isGUIItem(const Ry3DItemBase* item) const = 0;
  // Its flag ANDed with its parent items'.
  virtual bool effectiveEnabled(const Ry3DItemBase* item) const = 0;
  // The parent item while the item passes its events on, else null.
  virtual Ry3DItemBase* eventParent(const Ry3DItemBase* item) const = 0;
  virtual RyWidget* widget(const Ry3DItemBase* item) const = 0;
  // In the stage's client pixels.
  virtual int absoluteX(const Ry3DItemBase* item) const = 0;
  virtual int absoluteY(const Ry3DItemBase* item) const = 0;
  // The stage that shows the item, and its engine; null when none.
  virtual RyStageBase* stage(const Ry3DItemBase* item) const = 0;
  virtual RyEngine* engine(const Ry3DItemBase* item) const = 0;

 protected:
  // Installed once and never destroyed.
  ~Ry3DLink() = default;
};

// The installed link; null while the program has made no 3D item or stage.
Ry3DLink* the3DLink();
// Called by the 3D side whenever it makes a 3D item or stage; any thread.
void install3DLink(Ry3DLink* link);
// The link where a 3D item exists: only the 3D side makes one.
inline const Ry3DLink& link3D() { return *the3DLink(); }
