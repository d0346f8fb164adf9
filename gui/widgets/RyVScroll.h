#pragma once
// A vertical scroll bar: an up arrow, a track holding the thumb, and a down
// arrow. It keeps an integer position in 0..range; the owner sets both and
// hears of every change of the position through RY_EVENT_VALUE_CHANGED on
// the bar (the event carries nothing: listeners read the position). The
// arrows step once at once and, while held, repeat after 300 ms every 50 ms;
// a press on the track pages by the thumb's height; the thumb can be dragged.
#include <cstdint>
#include <memory>

#include "gui/core/RyEventState.h"
#include "gui/core/RyWidget.h"

class RyAnimation;
class RyEventConnector;
class RyImage;
class RyPushButton;
class RyVisualDesigner;
struct RyAnimeData;

class RyVScroll : public RyWidget {
 public:
  // At (463, 1), 16 wide: where a list view 480 wide keeps it. Heights
  // below 64 (four arrows' worth) become 64.
  explicit RyVScroll(int height);
  ~RyVScroll() override;

  // Each stores its value first; the thumb moves and the change is
  // announced only while the bar is live.
  void setRange(int range);
  void setPosition(int position);
  void setThumbOffset(int offset);  // the thumb drives the position

  // The height becomes at least four times the width.
  int setGeometry(int x, int y, int width, int height) override;
  void onAttached() override;
  void onShow() override;
  void onHide() override;
  void onResized(int width, int height) override;
  void onEnabledChanged(bool enabled) override;

  void onTrackPress(RyEventState event);
  void onThumbPress(RyEventState event);
  void onThumbDrag(RyEventState event);
  void onThumbRelease(RyEventState event);
  void onUpPress(RyEventState event);
  void onDownPress(RyEventState event);
  void onArrowRelease(RyEventState event);

  int getPosition() const { return position; }
  int getRange() const { return range; }
  int getThumbOffset() const { return thumbOffset; }
  bool isDragging() const { return dragging; }
  RyWidget* getTrack() const { return track.get(); }
  RyPushButton* getUpArrow() const { return upArrow.get(); }
  RyPushButton* getDownArrow() const { return downArrow.get(); }
  RyPushButton* getThumb() const { return thumb.get(); }
  RyAnimation* getRepeatAnimation() const { return repeat.get(); }
  const RyImage* getTrackImage() const { return trackImage; }

 private:
  void placeThumb(int oldPosition);
  void announce(int oldPosition);
  void startRepeat(int direction);
  bool beginRepeat(int direction);
  bool repeatStep(int direction);
  int trackLength() const;

  int position = 0;
  int range = 0;
  int thumbOffset = 0;
  int step = 1;
  bool dragging = false;
  int dragStartY = 0;
  int dragStartThumbY = 0;
  // Freed bottom-up: the repeat and the connectors first (they name the
  // parts' realisations), then the thumb before the track that holds it.
  std::unique_ptr<RyVisualDesigner> trackDesigner;
  std::unique_ptr<RyPushButton> downArrow;
  std::unique_ptr<RyPushButton> upArrow;
  std::unique_ptr<RyWidget> track;
  RyImage* trackImage;  // kept by the track
  std::unique_ptr<RyPushButton> thumb;
  // Made on the first attach.
  std::unique_ptr<RyEventConnector> downConnector;
  std::unique_ptr<RyEventConnector> upConnector;
  std::unique_ptr<RyEventConnector> thumbConnector;
  std::unique_ptr<RyEventConnector> trackConnector;
  std::unique_ptr<RyAnimation> repeat;
};
