#pragma once
// A widget realised as its own child window: a stage that composes the
// widget's background, picture and caption into an off-screen display and
// copies the display's dirty part to its window, at the frame's flush and
// when the window is exposed. The display is touched under globalLock on
// both threads; a window painted while there is no display stays as it is.
// What the widget asks of it is in RyStageItemRealisation.cpp.
#include "gui/core/RyRealisation.h"
#include "gui/core/RyStageBase.h"

class RyDisplay;
class RyImage;
class RyStringStyle;

class RyStageItem : public RyStageBase, public RyRealisation {
 public:
  RyStageItem(int x, int y, int width, int height);  // sizes below 1 become 1
  ~RyStageItem() override;

  int setGeometry(int x, int y, int width, int height) override;
  void setEnabled(bool flag) override;  // then redraws: the caption greys
  void onCreated() override;
  void onClosing() override;
  void flushDirtyRect() override;
  void paint(plat::Surface* surface) override REQUIRES(globalLock);

  // Makes the display when there is none, then gives it this size.
  void ensureDisplay(int width, int height);
  // Recomposes the display: background, picture, caption (greyed halfway
  // to white while disabled). Nothing without a display.
  void redraw();
  bool pictureCoversStage() const REQUIRES(globalLock);
  void setCaption(RyString text);  // stores, redraws, invalidates

  // The area copied for the dirty rectangle: from 2 pixels before its left
  // and top edges to 4 past its right and bottom edges, clamped to the item.
  // False when nothing is to be copied.
  static bool copyArea(int left, int top, int right, int bottom, int width, int height, int& x,
                       int& y, int& copyWidth, int& copyHeight);

  RyDisplay* display GUARDED_BY(globalLock) = nullptr;  // owned; null until the window exists
  RyImage* picture = nullptr;    // not owned
  RyString caption;
  RyStringStyle* captionStyle = nullptr;  // not owned; null: default style
  int pictureX = 0, pictureY = 0;
  int captionX = 0, captionY = 0;

  // The widget's realisation. Geometry, picture and caption are read and
  // written under globalLock: the window thread moves the window and paints
  // from the display.
  RyTargetKind widgetKind() const override { return RY_TARGET_STAGE; }
  RyStageItem* widgetStage() override { return this; }
  void widgetTarget(RyEventState& event) override { event.stage = this; }
  bool widgetIsLive() const override { return created; }
  bool widgetAddChild(RyWidget* child, bool show) override;
  void widgetRemoveChild(RyWidget* child) override;
  int widgetInvalidate(bool whole) override { return invalidate(whole); }
  int widgetShow() override { return show(); }
  int widgetHide() override { return hide(); }
  RyEngine* widgetEngine() const override { return engine; }
  RyWidgetRect widgetRect(bool absolute) const override;
  int widgetSetGeometry(int x, int y, int width, int height) override {
    return setGeometry(x, y, width, height);
  }
  int widgetMoveBy(int dx, int dy) override { return moveBy(dx, dy); }
  int widgetMoveTo(int x, int y) override { return moveTo(x, y); }
  void widgetSetFocus() override { setFocus(); }
  void widgetSetEnabled(bool flag) override { setEnabled(flag); }
  bool widgetEnabled() const override { return effectiveEnabled(); }
  void widgetSetAlpha(int alpha) override;
  void widgetSetPassToParent(bool flag) override { passToParent = flag; }
  RyImage* widgetImage() const override;
  void widgetSetImage(RyImage* image) override;
  RyString widgetCaption() const override;
  void widgetSetCaption(RyString text) override;
  RyStringStyle* widgetStyle() const override { return captionStyle; }
  void widgetSetStyle(RyStringStyle* style) override;
  void widgetSetCaptionOffset(int x, int y) override;

 private:
  void copyDirtyArea(plat::Surface* surface) REQUIRES(globalLock);
  void dropDisplay();
};
