// The text box under the pointer and the focus: placing the caret, selecting
// by drag with scrolling past either edge, the looks on enter and leave, and
// the blinking caret while the box has the focus.
#include <cmath>
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyStringStyle.h"
#include "gui/core/RyThread.h"
#include "gui/widgets/RyTextBox.h"

namespace {

constexpr unsigned int kFocusedBlinkMs = 750;
constexpr double kTwoPi = 6.283184;  // twice 3.141592, as the blink was tuned with

void startLooping(RyAnimation* animation) {
  if (!animation) return;
  animation->looping = true;
  animation->start();
}

void stopRunning(RyAnimation* animation) {
  if (animation && animation->running) animation->stop();
}

}  // namespace

void RyTextBox::onLeftDown(RyEventState event) {
  if (event.widget == caretWidget.get()) return;
  caret = byteAtX(event.localX);
  anchor = end = caret;
  dragging = true;
  refresh();
}

// Past either edge the caret moves on its own, at least 2 bytes per frame
// pass, faster the further the pointer is.
void RyTextBox::onMouseMove(RyEventState event) {
  if (!dragging || event.widget == caretWidget.get()) return;
  const double x = event.localX;
  const int w = getWidth();
  if (x >= w) {
    autoScrollSpeed = (int(x) - w) / 10 + 2;
    startLooping(autoScrollAnimation.get());
  } else if (x < 0) {
    autoScrollSpeed = int(x) / 10 - 2;
    startLooping(autoScrollAnimation.get());
  } else {
    if (autoScrollSpeed != 0) {
      autoScrollSpeed = 0;
      if (autoScrollAnimation) autoScrollAnimation->stop();
    }
    caret = byteAtX(x);
    end = caret;
    refresh();
  }
}

bool RyTextBox::onAutoScroll(RyAnimeData) {
  caret += autoScrollSpeed;
  end = caret;
  refresh();
  return false;
}

void RyTextBox::onLeftUp(RyEventState event) {
  if (!dragging || event.widget == caretWidget.get()) return;
  autoScrollSpeed = 0;
  stopRunning(autoScrollAnimation.get());
  caret = byteAtX(event.localX);
  end = caret;
  refresh();
  dragging = false;
}

// The input method composes in the box's font, and a result left over from
// another window is dropped.
void RyTextBox::onFocusIn(RyEventState event) {
  RyEngine* engine = getEngine();
  if (event.widget == caretWidget.get() || !engine) return;
  RyStringStyle* style = getStringStyle();
  RyStringStyle fallback;
  if (!style) style = &fallback;
  {
    RyLockGuard hold(globalLock);
    engine->setImeFont(style->getFaceName(), style->height);
    engine->clearImeResultText();
  }
  RyWidget::setImage(highlightImage);
  caretWidget->show();
  startLooping(blinkAnimation.get());
  setCaretBlinkTime(kFocusedBlinkMs);
  invalidate(true);
}

void RyTextBox::onFocusOut(RyEventState) {
  stopRunning(blinkAnimation.get());
  stopRunning(autoScrollAnimation.get());
  caretWidget->hide();
  anchor = end = caret;
  setCaretBlinkTime(savedCaretBlinkTime);
  selected = 0;
  RyWidget::setImage(normalImage);
  invalidate(true);
}

void RyTextBox::onMouseEnter(RyEventState) { RyWidget::setImage(highlightImage); }

// A focused box keeps its highlight.
void RyTextBox::onMouseLeave(RyEventState) {
  RyEngine* engine = getEngine();
  if (!engine) return;
  RyWidget* focus;
  {
    RyLockGuard hold(globalLock);
    focus = engine->currentInput().focusWidget;
  }
  if (focus != this) RyWidget::setImage(normalImage);
}

// A press on the caret or the selection highlight gave it the focus: the
// selection collapses and the box takes the focus back.
void RyTextBox::onCaretFocusIn(RyEventState) {
  selected = 0;
  anchor = end = caret;
  refresh();
  setFocus();
}

// A window blinks by showing and hiding (visible a little over half of each
// cycle); an item fades smoothly. The caret is realised as the box is.
bool RyTextBox::onCaretBlink(RyAnimeData data) {
  if (getRealisation()) caretWidget->blink(std::sin(data.progress * kTwoPi));
  return false;
}
