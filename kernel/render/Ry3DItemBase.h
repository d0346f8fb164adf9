#pragma once

#include <map>
#include <vector>

#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyString.h"
#include "kernel/core/zm_Material.h"
#include "kernel/core/zm_Model.h"

class RyEngine;
class RyImage;
class RyStringStyle;
class RyWidget;
class zm_ItemScene;

// The part every GUI 3D item shares: a kernel model (object type ZM_NONE,
// which the GUI's dispatch reads as the mark of a GUI item) with a pixel
// rectangle relative to its parent item, a depth, alpha, and visibility and
// enabling inherited down the tree of items, attached to a 3D stage's scene.
class Ry3DItemBase : public zm_Model, public virtual RyGUICoreObject {
 public:
  Ry3DItemBase(int x, int y, int w, int h);  // sizes below 1 become 1
  // Leaves its parent item and its scene.
  ~Ry3DItemBase() override;

  // The item is drawn in normalised device coordinates, untouched by the
  // stage's camera and projection (within a pick, inside the pick box).
  void preDraw() override;
  void postDraw() override;

  // With a true argument the stage that shows the item repaints whole.
  virtual int requestRedraw(int invalidateStage);
  // Queues a focus request for the item with its stage's engine.
  virtual void setFocus();
  // Stores the flag and passes it on to every child item.
  virtual void setEnabled(bool enable);
  // Appends what is hit at (x, y), stage pixels, children before their
  // parent, until hits holds limit entries.
  virtual void hitTest(int x, int y, std::vector<Ry3DItemBase*>& hits, int limit);
  virtual void setTextureScale(double sx, double sy);

  static void addChild(Ry3DItemBase* child, Ry3DItemBase* parent, bool show);
  static void removeChild(Ry3DItemBase* child, Ry3DItemBase* parent);
  static void attachToStage(zm_ItemScene* scene, Ry3DItemBase* item, bool show);
  static void detachFromStage(Ry3DItemBase* item, zm_ItemScene* scene);

  void setAlpha(int value);  // clamped to 0..255
  // The model follows the pixel geometry: its size and position in
  // normalised device coordinates of the stage, its material alpha, and a
  // place out of view while it is not effectively visible.
  void updatePlacement();
  int absoluteX() const;
  int absoluteY() const;
  int effectiveAlpha() const;
  bool effectiveVisible() const;
  bool effectiveEnabled() const;
  // The engine of the stage that shows the item; null when there is none.
  RyEngine* getEngine() const;

  // The stage's size in pixels; 300 x 300 without one.
  int stageWidth() const;
  int stageHeight() const;

  zm_ItemScene* itemScene = nullptr;
  RyWidget* widget = nullptr;
  Ry3DItemBase* parentItem = nullptr;
  zm_Material material;
  std::multimap<int, Ry3DItemBase*> children;  // by depth
  int alpha = 255;
  int x, y, w, h;
  int depth = 0;
  bool visible = false;
  bool enabled = true;
  bool passToParent = false;
  bool noAlphaTest = false;  // hit tests skip the picture's alpha
  RyString caption;
  RyStringStyle* style = nullptr;  // not owned
  RyImage* picture = nullptr;      // not owned

 private:
  static void rekey(Ry3DItemBase* item, int newDepth);
};
