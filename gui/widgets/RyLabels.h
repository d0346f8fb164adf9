#pragma once
// The board (a plain drawing surface that its owner hands pictures), the
// transparent label (a caption and no picture of its own) and the label (a
// caption over a 16-pixel-high background painted by its own look).
#include <memory>

#include "gui/core/RyWidget.h"

class RyImage;
class RyVisualDesigner;

class RyBoard : public RyWidget {
 public:
  RyBoard(int x, int y, int width, int height);
};

class RyTransParentLabel : public RyWidget {
 public:
  RyTransParentLabel(int x, int y, int width, int height, RyString text);
  RyString getCaption() const { return RyWidget::getCaption(); }
  void setCaption(RyString text) { RyWidget::setCaption(text); }
};

class RyLabel : public RyTransParentLabel {
 public:
  // Always 16 pixels high.
  RyLabel(int x, int y, int width, RyString text);
  ~RyLabel() override;

  // Paints the background at the realised size and shows it.
  void onAttached() override;

  const RyImage* getBackgroundImage() const { return backgroundImage; }

 private:
  std::unique_ptr<RyVisualDesigner> backgroundDesigner;
  RyImage* backgroundImage;  // kept by the widget
};
