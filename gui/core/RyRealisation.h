#pragma once
// What a widget is realised as: its own child window (a stage item), a 2D
// item or a 3D item. The widget owns exactly one realisation and forwards
// every operation to it with one virtual call, so a new operation is one
// method here, one forward in RyRealisationOf.h and an override in the kinds
// of item where it means more. The items have operations of their own with
// other meanings and results, so these all carry the prefix "widget": they
// are what the widget asks of its realisation.
#include "gui/core/RyEventState.h"
#include "gui/core/RyString.h"

class Ry2DItem;
class Ry3DItem;
class RyEngine;
class RyImage;
class RyStageItem;
class RyStringStyle;
class RyWidget;

// A widget's rectangle as its realisation reports it.
struct RyWidgetRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class RyRealisation {
 public:
  // The widget deletes its realisation through this (a GUI object's memory
  // is freed one frame late all the same).
  virtual ~RyRealisation() = default;

  // The kind, and the item itself for the widget's typed accessors: each
  // kind answers its own accessor, the others give null.
  virtual RyTargetKind widgetKind() const = 0;
  virtual RyStageItem* widgetStage() { return nullptr; }
  virtual Ry2DItem* widget2DItem() { return nullptr; }
  virtual Ry3DItem* widget3DItem() { return nullptr; }
  // Names the item in the event's field for its kind (stage, item2D or
  // item3D), as the target of an event raised for the widget.
  virtual void widgetTarget(RyEventState& event) = 0;

  // Able to take children: a window that exists, a 2D item in a scene, any
  // 3D item.
  virtual bool widgetIsLive() const = 0;
  // Realises the child as the same kind, puts it into this item and calls
  // its onAttached; false when nothing was added.
  virtual bool widgetAddChild(RyWidget* child, bool show) = 0;
  // Calls the child's onDetached, then takes its item out of this one.
  virtual void widgetRemoveChild(RyWidget* child) = 0;

  virtual int widgetInvalidate(bool whole) = 0;
  virtual int widgetShow() = 0;
  virtual int widgetHide() = 0;
  virtual RyEngine* widgetEngine() const = 0;
  // With absolute set, the position the widget reports (in the stage's
  // client area for an item); else its own, relative to the parent item.
  // A window's position is the same either way.
  virtual RyWidgetRect widgetRect(bool absolute) const = 0;
  virtual int widgetSetGeometry(int x, int y, int width, int height) = 0;
  virtual int widgetMoveBy(int dx, int dy) = 0;
  virtual int widgetMoveTo(int x, int y) = 0;
  virtual void widgetSetFocus() = 0;
  virtual void widgetSetEnabled(bool flag) = 0;
  // The item's flag ANDed with its parents'.
  virtual bool widgetEnabled() const = 0;
  virtual void widgetSetAlpha(int alpha) = 0;
  virtual void widgetSetPassToParent(bool flag) = 0;

  // The picture and the caption; each setter repaints what it changed.
  virtual RyImage* widgetImage() const = 0;
  virtual void widgetSetImage(RyImage* image) = 0;
  virtual RyString widgetCaption() const = 0;
  virtual void widgetSetCaption(RyString text) = 0;
  virtual RyStringStyle* widgetStyle() const = 0;
  virtual void widgetSetStyle(RyStringStyle* style) = 0;
  virtual void widgetSetCaptionOffset(int x, int y) = 0;

  // What differs between a widget shown as a window and one shown in a
  // stage's scene, for widgets that look or place things by it.
  // One moment of a blinking cycle, wave the sine of its phase (-1..1): a
  // window shows while the wave is above -0.1 and hides otherwise (a little
  // over half of each cycle); an item fades with the wave.
  virtual void widgetBlink(double wave) = 0;
  // A point of the widget's own area, moved into the client area of the
  // window that takes the widget's keys (and so its input method's text).
  virtual void widgetToKeyWindow(int& x, int& y) const = 0;
  // Marks dirty the widget's rectangle in its parent's own picture, for a
  // change the parent must redraw around the widget too.
  virtual void widgetInvalidateInParent() = 0;
};
