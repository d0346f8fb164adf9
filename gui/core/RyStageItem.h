#pragma once
// A widget realised as its own child window: a stage that composes the
// widget's background, picture and caption into an off-screen display and
// copies the display's dirty part to its window, at the frame's flush and
// when the window is exposed. The display is touched under globalLock on
// both threads; a window painted while there is no display stays as it is.
#include "gui/core/RyStageBase.h"

class RyDisplay;
class RyImage;
class RyStringStyle;

class RyStageItem : public RyStageBase {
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

 private:
  void copyDirtyArea(plat::Surface* surface) REQUIRES(globalLock);
  void dropDisplay();
};
