#include "gui/widgets/RyVScroll.h"

#include <algorithm>

#include "gui/core/RyAnimation.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/widgets/RyPushButton.h"
#include "gui/widgets/RyStockPainters.h"
#include "gui/widgets/RyVisualDesigner.h"

namespace {

constexpr int kWidth = 16;
constexpr int kMinimumThumb = 10;
constexpr unsigned kRepeatDelayMs = 300;
constexpr unsigned kRepeatPeriodMs = 50;

// Values far outside the int range are pinned rather than wrapped.
int clampToInt(int64_t v) {
  return int(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

}  // namespace

// The parts are made for at least four arrows' height, so that the track
// between the arrows always has room for the shortest thumb.
RyVScroll::RyVScroll(int height) : RyWidget(463, 1, kWidth, std::max(height, 4 * kWidth)) {
  className = "RyVScroll";
  const int H = std::max(height, 4 * kWidth);
  track = std::make_unique<RyWidget>(0, kWidth, kWidth, H - 2 * kWidth);
  trackImage = track->keepImage(std::make_unique<RyImage>(kWidth, H));
  upArrow = std::make_unique<RyPushButton>(0, 0, kWidth, kWidth, RyString(""));
  downArrow = std::make_unique<RyPushButton>(0, H - kWidth, kWidth, kWidth, RyString(""));
  thumb = std::make_unique<RyPushButton>(0, 0, kWidth, H - 2 * kWidth, RyString(""));
  for (RyWidget* part : {track.get(), static_cast<RyWidget*>(upArrow.get()),
                         static_cast<RyWidget*>(downArrow.get()),
                         static_cast<RyWidget*>(thumb.get())})
    part->setPassToParent(true);
  trackDesigner = std::make_unique<RyVisualDesigner>();
  trackDesigner->setPainter(0, &paintVScrollPart);
  upArrow->setNormalPainter(0, &paintVScrollUpNormal);
  upArrow->setHoverPainter(0, &paintVScrollUpHover);
  upArrow->setPressedPainter(0, &paintVScrollUpPressed);
  downArrow->setNormalPainter(0, &paintVScrollDownNormal);
  downArrow->setHoverPainter(0, &paintVScrollDownHover);
  downArrow->setPressedPainter(0, &paintVScrollDownPressed);
}

// The parts go after this body, in the order their declarations give.
RyVScroll::~RyVScroll() { dragging = false; }

int RyVScroll::trackLength() const {
  return getHeight() - upArrow->getHeight() - downArrow->getHeight();
}

void RyVScroll::setRange(int r) {
  int old = position;
  range = std::max(r, 0);
  position = std::min(position, range);
  if (!isLive()) return;
  // A bar too short for its arrows, or no range at all, must not divide by
  // zero; the product of two lengths may pass the int range.
  int64_t L = std::max(trackLength(), 0);
  int64_t length = range + L > 0 ? L * L / (range + L) : L;
  thumb->resize(getWidth(), std::max<int>(int(length), kMinimumThumb));
  placeThumb(old);
}

void RyVScroll::setPosition(int p) {
  int old = position;
  position = std::max(0, std::min(p, range));
  if (!isLive()) return;
  placeThumb(old);
}

void RyVScroll::placeThumb(int oldPosition) {
  int64_t travel = track->getHeight() - thumb->getHeight();
  thumbOffset = range > 0 ? clampToInt(std::max<int64_t>(travel, 0) * position / range) : 0;
  thumb->moveTo(0, thumbOffset);
  announce(oldPosition);
}

void RyVScroll::announce(int oldPosition) {
  if (position != oldPosition && getEngine()) postWidgetEvent(this, RY_EVENT_VALUE_CHANGED);
  track->invalidate(true);
  thumb->invalidate(true);
}

void RyVScroll::setThumbOffset(int o) {
  int old = position;
  thumbOffset = o;
  if (!isLive()) return;
  int travel = track->getHeight() - thumb->getHeight();
  if (o <= 0) {
    thumbOffset = 0;
    position = 0;
  } else if (o >= travel) {
    thumbOffset = std::max(travel, 0);
    position = range;
  } else {
    position = clampToInt(int64_t(range) * o / travel);
  }
  thumb->moveTo(0, thumbOffset);
  announce(old);
}

int RyVScroll::setGeometry(int x, int y, int width, int height) {
  return RyWidget::setGeometry(x, y, width, std::max(height, 4 * width));
}

void RyVScroll::onResized(int w, int h) {
  track->setGeometry(0, w, w, h - 2 * w);
  onEnabledChanged(isEnabled());
  upArrow->setGeometry(0, 0, w, w);
  downArrow->setGeometry(0, h - w, w, w);
  setRange(range);
  setPosition(position);
}

void RyVScroll::onEnabledChanged(bool enabled) {
  int w = getWidth(), h = getHeight();
  trackDesigner->paint(trackImage, w, h);
  if (!enabled) dimToBackground(trackImage, w, h);
  track->setImage(trackImage);
  upArrow->setEnabled(enabled);
  downArrow->setEnabled(enabled);
  thumb->setEnabled(enabled);
  invalidate(true);
}

void RyVScroll::onShow() {
  track->show();
  upArrow->show();
  downArrow->show();
  thumb->show();
}

void RyVScroll::onHide() {
  track->hide();
  upArrow->hide();
  downArrow->hide();
  thumb->hide();
}

// The parts' own connectors are made when they are attached, so their
// handlers run before the bar's.
void RyVScroll::onAttached() {
  addChild(track.get(), true);
  addChild(upArrow.get(), true);
  addChild(downArrow.get(), true);
  track->addChild(thumb.get(), true);
  if (!trackConnector) {
    trackConnector = std::make_unique<RyEventConnector>(track.get());
    trackConnector->connect(RY_EVENT_LEFT_DOWN, [this](RyEventState e) { onTrackPress(e); });
  }
  if (!thumbConnector) {
    thumbConnector = std::make_unique<RyEventConnector>(thumb.get());
    thumbConnector->connect(RY_EVENT_LEFT_DOWN, [this](RyEventState e) { onThumbPress(e); });
    thumbConnector->connect(RY_EVENT_MOUSE_MOVE, [this](RyEventState e) { onThumbDrag(e); });
    thumbConnector->connect(RY_EVENT_LEFT_UP, [this](RyEventState e) { onThumbRelease(e); });
  }
  if (!upConnector) {
    upConnector = std::make_unique<RyEventConnector>(upArrow.get());
    upConnector->connect(RY_EVENT_LEFT_DOWN, [this](RyEventState e) { onUpPress(e); });
    upConnector->connect(RY_EVENT_LEFT_UP, [this](RyEventState e) { onArrowRelease(e); });
  }
  if (!downConnector) {
    downConnector = std::make_unique<RyEventConnector>(downArrow.get());
    downConnector->connect(RY_EVENT_LEFT_DOWN, [this](RyEventState e) { onDownPress(e); });
    downConnector->connect(RY_EVENT_LEFT_UP, [this](RyEventState e) { onArrowRelease(e); });
  }
  if (!repeat) repeat = std::make_unique<RyAnimation>();
  onEnabledChanged(isEnabled());
  setRange(range);
  setPosition(position);
}

// A press on the thumb reaches the track's connector too, with the thumb as
// the event's widget: only a press on the bare track pages.
void RyVScroll::onTrackPress(RyEventState event) {
  if (event.widget != track.get()) return;
  int height = thumb->getHeight();
  if (thumbOffset < int(event.localY))
    setThumbOffset(thumbOffset + height);
  else
    setThumbOffset(thumbOffset - height);
}

// The drag starts from the thumb's offset inside the track: the thumb's getY
// is that only for a window; a bar realised as a 2D item reports the
// position summed over all its parent items.
void RyVScroll::onThumbPress(RyEventState event) {
  dragging = true;
  dragStartY = int(event.screenY);
  dragStartThumbY = thumbOffset;
}

void RyVScroll::onThumbDrag(RyEventState event) {
  if (!dragging) return;
  setThumbOffset(clampToInt(int64_t(dragStartThumbY) + int(event.screenY) - dragStartY));
}

void RyVScroll::onThumbRelease(RyEventState) {
  dragging = false;
  invalidate(true);
  thumb->invalidate(true);
}

void RyVScroll::onUpPress(RyEventState) {
  setPosition(clampToInt(int64_t(position) - step));
  startRepeat(-1);
}

void RyVScroll::onDownPress(RyEventState) {
  setPosition(clampToInt(int64_t(position) + step));
  startRepeat(+1);
}

void RyVScroll::onArrowRelease(RyEventState) {
  if (repeat) repeat->stop();
}

// The first repeated step comes one period after the delay: the animation
// step restarts a looping animation when it ends.
void RyVScroll::startRepeat(int direction) {
  if (!repeat) return;
  repeat->duration = kRepeatDelayMs;
  repeat->setEndCallback([this, direction](RyAnimeData) { return beginRepeat(direction); });
  repeat->start();
}

bool RyVScroll::beginRepeat(int direction) {
  repeat->setEndCallback([this, direction](RyAnimeData) { return repeatStep(direction); });
  repeat->duration = kRepeatPeriodMs;
  repeat->looping = true;
  return false;
}

bool RyVScroll::repeatStep(int direction) {
  setPosition(clampToInt(int64_t(position) + direction * step));
  return false;
}
