/*
 * Shows one of three pre-painted images as the button's face and moves the caption with the press.
 * Each image has its own designer, which repaints it on attach, on resize and when its painter is
 * replaced. Pointer events only choose among the finished images, while a change of the enabled
 * state repaints the normal one. Painting goes through onEnabledChanged, which also puts the
 * normal face on show, so a repaint during a hover drops the hover face until the next pointer
 * event.
 */
#include "gui/widgets/RyPushButton.h"

#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/widgets/RyStockPainters.h"

// The images are handed to the widget through keepImage and stay blank of any look here; the first
// attach paints them.
RyPushButton::RyPushButton(int x, int y, int width, int height, RyString caption)
    : RyTransParentLabel(x, y, width, height, caption) {
  className = "RyPushButton";
  normalImage = keepImage(std::make_unique<RyImage>(width, height));
  pressedImage = keepImage(std::make_unique<RyImage>(width, height));
  hoverImage = keepImage(std::make_unique<RyImage>(width, height));
  normalDesigner = std::make_unique<RyVisualDesigner>();
  hoverDesigner = std::make_unique<RyVisualDesigner>();
  pressedDesigner = std::make_unique<RyVisualDesigner>();
  normalDesigner->setPainter(0, &paintButtonNormal);
  hoverDesigner->setPainter(0, &paintButtonHover);
  pressedDesigner->setPainter(0, &paintButtonPressed);
}

// Out of line: the header names the parts' classes only.
RyPushButton::~RyPushButton() = default;

void RyPushButton::setCaption(RyString caption) {
  RyTransParentLabel::setCaption(caption);
  // A new text has a new extent, so the old offset would leave it off centre.
  centreCaption(0);
}

void RyPushButton::setNormalPainter(int state, RyPainter painter) {
  normalDesigner->setPainter(state, painter);
  normalDesigner->paint(normalImage, getWidth(), getHeight());
  // Paints the normal face again and dims it if the button is disabled, which the plain paint
  // above does not do.
  onEnabledChanged(isEnabled());
}

void RyPushButton::setHoverPainter(int state, RyPainter painter) {
  hoverDesigner->setPainter(state, painter);
  hoverDesigner->paint(hoverImage, getWidth(), getHeight());
  onEnabledChanged(isEnabled());
}

void RyPushButton::setPressedPainter(int state, RyPainter painter) {
  pressedDesigner->setPainter(state, painter);
  pressedDesigner->paint(pressedImage, getWidth(), getHeight());
  onEnabledChanged(isEnabled());
}

// A client that connects after the first attach is called after these.
void RyPushButton::onAttached() {
  if (!connector) {
    connector = std::make_unique<RyEventConnector>(this);
    connector->connect(RY_EVENT_ENTER, [this](RyEventState e) { onEnter(e); });
    connector->connect(RY_EVENT_LEAVE, [this](RyEventState e) { onLeave(e); });
    connector->connect(RY_EVENT_LEFT_DOWN, [this](RyEventState e) { onPress(e); });
    connector->connect(RY_EVENT_LEFT_UP, [this](RyEventState e) { onRelease(e); });
  }
  repaintFaces();
}

void RyPushButton::onResized(int, int) { repaintFaces(); }

void RyPushButton::repaintFaces() {
  onEnabledChanged(isEnabled());
  pressedDesigner->paint(pressedImage, getWidth(), getHeight());
  hoverDesigner->paint(hoverImage, getWidth(), getHeight());
  RyWidget::setImage(normalImage);
  centreCaption(0);
}

void RyPushButton::onEnabledChanged(bool enabled) {
  int width = getWidth(), height = getHeight();
  // Repainted from scratch before dimming, since the dimming works on the image in place: a second
  // disable would otherwise darken or fade it further, and enabling could not bring the full
  // colours back.
  normalDesigner->paint(normalImage, width, height);
  if (!enabled) dimToBackground(normalImage, width, height);
  showFace(normalImage);
}

void RyPushButton::showFace(RyImage* face) {
  RyWidget::setImage(face);
  invalidate(true);
}

void RyPushButton::centreCaption(int shift) {
  int x, y;
  getCenteredTextOffset(getStringStyle(), getWidth(), getHeight(), getCaption(), x, y);
  // The offset is worked out afresh on each call, so shifts never add up: a centred (20, 8)
  // becomes (21, 9) on press and (20, 8) again on release.
  setCaptionOffset(x + shift, y + shift);
}

void RyPushButton::onEnter(RyEventState) { showFace(hoverImage); }

void RyPushButton::onLeave(RyEventState) { showFace(normalImage); }

void RyPushButton::onPress(RyEventState) {
  showFace(pressedImage);
  centreCaption(1);
}

void RyPushButton::onRelease(RyEventState event) {
  // A release can arrive with the pointer elsewhere, so both the target and the position are
  // checked. The bounds are half open: on a button 80 wide, 79 is inside and 80 is not.
  bool over = event.widget == this && event.localX >= 0 && event.localX < getWidth() &&
              event.localY >= 0 && event.localY < getHeight();
  showFace(over ? hoverImage : normalImage);
  centreCaption(0);
}
