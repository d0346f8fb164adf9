#pragma once
// A caption on one of three faces: normal, hover (the pointer is over it)
// and pressed (the left button is held on it), each painted by its own
// swappable look. The caption stays centred and moves one pixel right and
// down while pressed; a disabled button shows its normal face dimmed. The
// button reacts to the pointer through its own connector, made on its first
// attach; clients connect their own to hear the press or release.
#include <memory>

#include "gui/core/RyEventState.h"
#include "gui/widgets/RyLabels.h"
#include "gui/widgets/RyVisualDesigner.h"

class RyEventConnector;

class RyPushButton : public RyTransParentLabel {
 public:
  RyPushButton(int x, int y, int width, int height, RyString caption);
  ~RyPushButton() override;

  void setCaption(RyString caption);  // and centres it
  // Each takes the painter, repaints its face at the current size, then
  // re-applies the enabled look with the effective enabled state.
  void setNormalPainter(int state, RyPainter painter);
  void setHoverPainter(int state, RyPainter painter);
  void setPressedPainter(int state, RyPainter painter);

  void onAttached() override;
  void onResized(int width, int height) override;
  void onEnabledChanged(bool enabled) override;

  void onEnter(RyEventState event);
  void onLeave(RyEventState event);
  void onPress(RyEventState event);
  void onRelease(RyEventState event);

  const RyImage* getNormalImage() const { return normalImage; }
  const RyImage* getHoverImage() const { return hoverImage; }
  const RyImage* getPressedImage() const { return pressedImage; }

 private:
  void repaintFaces();
  void showFace(RyImage* face);
  void centreCaption(int shift);

  // Freed bottom-up: the connector, then the looks.
  std::unique_ptr<RyVisualDesigner> pressedDesigner;
  std::unique_ptr<RyVisualDesigner> hoverDesigner;
  std::unique_ptr<RyVisualDesigner> normalDesigner;
  std::unique_ptr<RyEventConnector> connector;  // made on the first attach
  // The faces, kept by the widget.
  RyImage* hoverImage;
  RyImage* pressedImage;
  RyImage* normalImage;
};
