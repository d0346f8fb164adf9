#pragma once
// The base of every widget: a rectangle with a picture, a caption in a text
// style, an enabled flag, a pass-to-parent flag and child widgets. A widget
// has no presence of its own: on first need it is realised as exactly one of
// its own child window (a stage item), a 2D item or a 3D item, and from then
// on every operation forwards to that realisation (RyRealisation.h).
#include <list>
#include <memory>
#include <vector>

#include "gui/core/RyEventState.h"
#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyRealisation.h"
#include "gui/core/RyString.h"

class RyEngine;
class RyImage;
class RyStringStyle;
class RyStageItem;
class Ry2DItem;
class Ry3DItem;

class RyWidget : public virtual RyGUICoreObject {
 public:
  RyWidget(int x, int y, int width, int height);
  // Deletes the realisation (a stage item closes its window on the way),
  // then the pictures it kept; leaves the parent's child list and lets go of
  // the children, which their owners delete.
  ~RyWidget() override;

  virtual void setFocus();
  // Children first, then the realisation; onEnabledChanged gets the
  // effective state. Unrealised: the flag is stored.
  virtual void setEnabled(bool flag);
  virtual int moveBy(int dx, int dy);
  virtual int moveTo(int x, int y);
  // Realised: the realisation's geometry, onResized, then the whole widget
  // is invalidated. Unrealised: the values are stored.
  virtual int setGeometry(int x, int y, int width, int height);
  virtual int resize(int width, int height);
  virtual void onAttached() {}
  virtual void onDetached() {}
  virtual void onShow() {}
  virtual void onHide() {}
  virtual void onResized(int /*width*/, int /*height*/) {}
  virtual void onEnabledChanged(bool /*enabled*/) {}

  // The realisation of the kind, made when the widget is not yet realised;
  // null when it is realised as another kind. A 2D item is made by the 2D
  // scene graph and a 3D item by the 3D kernel, which define these two: a
  // program that realises a widget as an item links that library (and with
  // it the library's link, Ry2DLink.h, Ry3DLink.h) or fails to link.
  RyStageItem* asStage();
  Ry2DItem* as2DItem();
  Ry3DItem* as3DItem();

  // Puts the child into this widget's realisation, which must be live (a
  // window that exists, a 2D item in a scene, any 3D item); the child is
  // recorded only when that succeeded.
  void addChild(RyWidget* child, bool show);
  void removeChild(RyWidget* child);

  int invalidate(bool whole);
  int show();
  int hide();
  RyEngine* getEngine() const;
  int getX() const;
  int getY() const;
  int getWidth() const;
  int getHeight() const;
  // The realisation's flag ANDed with its parents'.
  bool isEnabled() const;
  // Realised and able to take children: a window that exists, a 2D item in
  // a scene, any 3D item.
  bool isLive() const { return realisationIsLive(); }
  void setAlpha(int alpha);
  void setImage(RyImage* image);
  // The realisation's picture (the stored one while unrealised); null when
  // none has been set.
  RyImage* getImage() const;
  // Keeps the picture for as long as the widget lives and returns it, to be
  // shown with setImage. The widget's realisation goes before the pictures
  // it kept, so a widget with pictures of its own may be destroyed in any
  // state; a widget keeps here every picture its realisation may show.
  RyImage* keepImage(std::unique_ptr<RyImage> picture);
  RyString getCaption() const;
  void setCaption(RyString text);
  RyStringStyle* getStringStyle() const;
  void setStringStyle(RyStringStyle* style);
  void setCaptionOffset(int x, int y);
  void setPassToParent(bool flag);
  // Looks and places that differ between a window and an item (nothing
  // while unrealised; RyRealisation.h). A blink at a moment of its cycle,
  // wave the sine of the cycle's phase.
  void blink(double wave);
  // A point of the widget's own area in the client area of the window that
  // takes its keys; false, and the point unchanged, while unrealised.
  bool toKeyWindow(int& x, int& y) const;
  // Marks dirty the widget's rectangle in its parent's own picture.
  void invalidateInParent();

  RyTargetKind getKind() const {
    return realisation ? realisation->widgetKind() : RY_TARGET_NONE;
  }
  RyWidget* getParent() const { return parent; }
  const std::list<RyWidget*>& getChildren() const { return children; }
  // Null while unrealised.
  RyRealisation* getRealisation() const { return realisation.get(); }
  // The realisation when it is of the kind, else null.
  RyStageItem* stageRealisation() const {
    return realisation ? realisation->widgetStage() : nullptr;
  }
  Ry2DItem* item2DRealisation() const {
    return realisation ? realisation->widget2DItem() : nullptr;
  }
  Ry3DItem* item3DRealisation() const {
    return realisation ? realisation->widget3DItem() : nullptr;
  }

 private:
  void realise(std::unique_ptr<RyRealisation> made);
  void applyStoredValues();
  bool realisationIsLive() const;

  // Read only while unrealised; the realisation's values count afterwards.
  int x, y, width, height;
  RyImage* image = nullptr;  // not owned
  RyString caption;
  RyStringStyle* stringStyle = nullptr;  // not owned; null: default style
  bool enabled = true;
  bool passToParent = false;

  // Declared before the realisation, so that they outlive it even without
  // the destructor's explicit order.
  std::vector<std::unique_ptr<RyImage>> keptImages;
  std::unique_ptr<RyRealisation> realisation;  // set once
  RyWidget* parent = nullptr;
  std::list<RyWidget*> children;  // not owned, in the order added
};

// Queues an event of the kind for the widget with its realisation's engine:
// the widget and its realisation are the target, coordinates and value 0.
// Nothing for an unrealised widget or one whose realisation has no engine.
void postWidgetEvent(RyWidget* widget, int kind);
