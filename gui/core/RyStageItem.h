#pragma once
// A widget realised as its own child window: a stage that composes the
// widget's background, picture and caption into an off-screen display and
// copies the display's dirty part to its window, at the frame's flush and
// when the window is exposed. The display is touched under globalLock on
// both threads; a window painted while there is no display stays as it is.
// What the widget asks of it is in RyStageItemRealisation.cpp.
#include <memory>

#include "gui/core/RyRealisationOf.h"
#include "gui/core/RyStageBase.h"

class RyDisplay;
class RyImage;
class RyStringStyle;

class RyStageItem : public RyStageBase, public RyRealisationOf<RyStageItem, RY_TARGET_STAGE> {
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

  // Null until the window exists and after it closed.
  std::unique_ptr<RyDisplay> display GUARDED_BY(globalLock);
  RyImage* picture = nullptr;    // not owned
  RyString caption;
  RyStringStyle* captionStyle = nullptr;  // not owned; null: default style
  int pictureX = 0, pictureY = 0;
  int captionX = 0, captionY = 0;

  // The widget's realisation. Geometry, picture and caption are read and
  // written under globalLock: the window thread moves the window and paints
  // from the display. The forwards are in RyRealisationOf.h; those a window
  // answers otherwise are specialised below.
  bool widgetIsLive() const override { return created; }
  bool widgetAddChild(RyWidget* child, bool show) override;
  void widgetRemoveChild(RyWidget* child) override;
  void widgetSetAlpha(int alpha) override;
  void widgetSetImage(RyImage* image) override;
  void widgetSetCaption(RyString text) override;
  void widgetSetStyle(RyStringStyle* style) override;
  void widgetSetCaptionOffset(int x, int y) override;

 private:
  void copyDirtyArea(plat::Surface* surface) REQUIRES(globalLock);
  void dropDisplay();
};

// The forwards a window answers its own way (RyStageItemRealisation.cpp).
using RyStageRealisation = RyRealisationOf<RyStageItem, RY_TARGET_STAGE>;
template <>
RyEngine* RyStageRealisation::widgetEngine() const;
template <>
RyWidgetRect RyStageRealisation::widgetRect(bool absolute) const;
template <>
RyImage* RyStageRealisation::widgetImage() const;
template <>
RyString RyStageRealisation::widgetCaption() const;
template <>
void RyStageRealisation::widgetBlink(double wave);
template <>
void RyStageRealisation::widgetToKeyWindow(int& x, int& y) const;
template <>
void RyStageRealisation::widgetInvalidateInParent();
