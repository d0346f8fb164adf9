// The text box's life, looks and refresh: construction, attaching, the
// character rule, and bringing the caption, the caret widget and the input
// method's composition point in line with the text, caret and selection.
#include "gui/widgets/RyTextBox.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyEventConnector.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStringStyle.h"
#include "gui/core/RyTheme.h"
#include "gui/core/RyThread.h"
#include "gui/widgets/RyStockPainters.h"

namespace {

constexpr int kWidth = 463, kHeight = 18;
constexpr int kCaretWidth = 3, kCaretHeight = 13;
constexpr int kCaptionOffset = 2;

// The process's caret blink time; 530 ms until the box changes it.
std::atomic<unsigned int> caretBlinkTime{530};

// The style used while the box has none, made on first use.
RyStringStyle* defaultStyle() {
  static RyStringStyle* style = new RyStringStyle;  // lives as long as the process
  return style;
}

// Where the character walk from the first byte lands at or after i.
int walkTo(const RyString& text, int i) {
  const char* bytes = text.c_str();
  int len = int(text.toStdString().size());
  int at = 0;
  while (at < i && at < len) at += isLeadByte(static_cast<unsigned char>(bytes[at])) ? 2 : 1;
  return at;
}

int lengthOf(const RyString& text) { return int(text.toStdString().size()); }

}  // namespace

bool isLeadByte(unsigned char byte) { return (byte >= 0x80 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool isDoubleByteCharAt(const RyString& text, int i) {
  if (i < 0 || i >= lengthOf(text)) return false;
  return walkTo(text, i) == i && isLeadByte(static_cast<unsigned char>(text.c_str()[i]));
}

bool isTrailByteAt(const RyString& text, int i) {
  if (i <= 0 || i >= lengthOf(text)) return false;
  return walkTo(text, i) == i + 1;
}

int wholeCharsWithin(const RyString& text, int limit) {
  int len = lengthOf(text);
  if (limit >= len) return len;
  if (limit <= 0) return 0;
  int at = walkTo(text, limit);
  return at == limit ? limit : limit - 1;
}

unsigned int getCaretBlinkTime() { return caretBlinkTime.load(); }
void setCaretBlinkTime(unsigned int ms) { caretBlinkTime.store(ms); }
const unsigned int savedCaretBlinkTime = getCaretBlinkTime();

RyTextBox::RyTextBox(RyString initial) : RyWidget(0, 0, kWidth, kHeight), text(initial) {
  className = "RyTextBox";
  caretWidget = std::make_unique<RyWidget>(0, 0, kCaretWidth, kCaretHeight);
  caretImage = caretWidget->keepImage(std::make_unique<RyImage>(kCaretWidth, kCaretHeight));
  caretWidget->setPassToParent(true);
  uint32_t main0 = getThemeColor("main0"), main1 = getThemeColor("main1");
  highlightR = static_cast<unsigned char>((((main0 >> 16) & 0xFF) + ((main1 >> 16) & 0xFF)) / 2);
  highlightG = static_cast<unsigned char>((((main0 >> 8) & 0xFF) + ((main1 >> 8) & 0xFF)) / 2);
  highlightB = static_cast<unsigned char>(((main0 & 0xFF) + (main1 & 0xFF)) / 2);
  caretImage->fill(highlightR, highlightG, highlightB, 255);
  setCaption(initial);
  normalImage = keepImage(std::make_unique<RyImage>(kWidth, kHeight));
  highlightImage = keepImage(std::make_unique<RyImage>(kWidth, kHeight));
  normalDesigner = std::make_unique<RyVisualDesigner>();
  highlightDesigner = std::make_unique<RyVisualDesigner>();
  normalDesigner->setPainter(0, &paintTextBoxFrame);
  highlightDesigner->setPainter(0, &paintTextBoxFrameHighlight);
}

// The parts go in the order their declarations give.
RyTextBox::~RyTextBox() = default;

void RyTextBox::setText(RyString newText) {
  pushUndo(RY_EDIT_PASTE, caret, anchor, end, text);
  text = newText;
  caret = anchor = end = firstVisible = 0;
  refresh();
}

void RyTextBox::setCaretAndSelection(int caretAt, int anchorAt, int endAt) {
  caret = caretAt;
  anchor = anchorAt;
  end = endAt;
}

void RyTextBox::setNormalPainter(int state, RyPainter painter) {
  normalDesigner->setPainter(state, painter);
  normalDesigner->paint(normalImage, getWidth(), getHeight());
  onEnabledChanged(getRealisation() && isEnabled());
}

void RyTextBox::setHighlightPainter(int state, RyPainter painter) {
  highlightDesigner->setPainter(state, painter);
  highlightDesigner->paint(highlightImage, getWidth(), getHeight());
  onEnabledChanged(getRealisation() && isEnabled());
}

// A client that connects after the first attach is called after these.
void RyTextBox::onAttached() {
  addChild(caretWidget.get(), false);
  if (!boxConnector) {
    boxConnector = std::make_unique<RyEventConnector>(this);
    boxConnector->connect(RY_EVENT_KEY_DOWN, [this](RyEventState e) { onKeyDown(e); });
    boxConnector->connect(RY_EVENT_LEFT_DOWN, [this](RyEventState e) { onLeftDown(e); });
    boxConnector->connect(RY_EVENT_MOUSE_MOVE, [this](RyEventState e) { onMouseMove(e); });
    boxConnector->connect(RY_EVENT_LEFT_UP, [this](RyEventState e) { onLeftUp(e); });
    boxConnector->connect(RY_EVENT_FOCUS_IN, [this](RyEventState e) { onFocusIn(e); });
    boxConnector->connect(RY_EVENT_FOCUS_OUT, [this](RyEventState e) { onFocusOut(e); });
    boxConnector->connect(RY_EVENT_ENTER, [this](RyEventState e) { onMouseEnter(e); });
    boxConnector->connect(RY_EVENT_LEAVE, [this](RyEventState e) { onMouseLeave(e); });
    caretConnector = std::make_unique<RyEventConnector>(caretWidget.get());
    caretConnector->connect(RY_EVENT_FOCUS_IN, [this](RyEventState e) { onCaretFocusIn(e); });
    blinkAnimation = std::make_unique<RyAnimation>();
    blinkAnimation->duration = 1500;
    blinkAnimation->setFrameCallback([this](RyAnimeData d) { return onCaretBlink(d); });
    autoScrollAnimation = std::make_unique<RyAnimation>();
    autoScrollAnimation->duration = 500;
    autoScrollAnimation->setFrameCallback([this](RyAnimeData d) { return onAutoScroll(d); });
  }
  caretWidget->setImage(caretImage);
  setCaptionOffset(kCaptionOffset, kCaptionOffset);
  onEnabledChanged(isEnabled());
  highlightDesigner->paint(highlightImage, getWidth(), getHeight());
}

void RyTextBox::onEnabledChanged(bool enabled) {
  int w = getWidth(), h = getHeight();
  normalDesigner->paint(normalImage, w, h);
  if (!enabled) dimToBackground(normalImage, w, h);
  RyWidget::setImage(normalImage);
  invalidate(true);
}

void RyTextBox::onResized(int, int) {
  onEnabledChanged(isEnabled());
  highlightDesigner->paint(highlightImage, getWidth(), getHeight());
}

int RyTextBox::textWidth(RyString part) const {
  RyStringStyle* style = getStringStyle();
  if (!style) style = defaultStyle();
  return measureText(part.c_str(), style->font.get()).first;
}

int RyTextBox::boxWidth() const { return getWidth(); }

int RyTextBox::styleHeight() const {
  RyStringStyle* style = getStringStyle();
  return (style ? style : defaultStyle())->height;
}

void RyTextBox::refresh() {
  clampToMaxLength();
  int len = lengthOf(text);
  caret = std::clamp(caret, 0, len);
  anchor = std::clamp(anchor, 0, len);
  end = std::clamp(end, 0, len);
  keepPositionsWhole();
  scrollToCaret();
  setCaption(text.substring(firstVisible, len));
  selected = std::abs(anchor - end) >= 1 ? 1 : 0;
  shapeCaret();
  placeCaret();
  redrawText();
}

// A two-byte character that would stick out past the limit goes whole.
void RyTextBox::clampToMaxLength() {
  const int m = maxLength;
  if (lengthOf(text) <= m) return;
  if (isDoubleByteCharAt(text, m - 2))
    text = text.substring(0, m);
  else if (isDoubleByteCharAt(text, m - 1))
    text = text.substring(0, m - 1);
  else
    text = text.substring(0, m);
}

// A position between the two bytes of a character moves to its start, so
// that no edit at the caret or over the selection splits a character.
void RyTextBox::keepPositionsWhole() {
  for (int* p : {&caret, &anchor, &end})
    if (isTrailByteAt(text, *p)) *p -= 1;
}

// The view moves left only to follow the caret and right only as far as
// needed to show it. The first visible byte never passes the caret, so a
// box too narrow for one character shows the caret at its left edge.
// Widths shrink as the first byte moves right: the smallest fitting first
// byte is found by halving.
void RyTextBox::scrollToCaret() {
  if (lengthOf(text) == 0) {
    firstVisible = 0;
    return;
  }
  if (caret < firstVisible) firstVisible = caret;
  const int limit = boxWidth() - 1;
  auto fits = [&](int first) { return first >= caret || textWidth(text.substring(first, caret)) < limit; };
  if (!fits(firstVisible)) {
    int lo = firstVisible + 1, hi = caret;  // fits(hi) holds
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (fits(mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    firstVisible = lo;
  }
  if (isTrailByteAt(text, firstVisible)) firstVisible += 1;
}

void RyTextBox::shapeCaret() {
  const int h = styleHeight();
  if (!selected) {
    if (caretImage->width == kCaretWidth) return;
    caretImage->resize(kCaretWidth, std::max(h, 1));
    caretImage->fill(highlightR, highlightG, highlightB, 255);
    caretWidget->resize(kCaretWidth, h);
    caretWidget->setImage(caretImage);
    return;
  }
  RyString caption = getCaption();
  int s = std::max(0, std::min(anchor, end) - firstVisible);
  int e = std::min(std::max(anchor, end) - firstVisible, lengthOf(caption));
  int x = textWidth(caption.substring(0, s)) + kCaptionOffset;
  int hw = std::min(boxWidth() - x, textWidth(caption.substring(s, e)));
  if (hw == caretImage->width) return;
  caretImage->resize(hw, h);
  caretImage->fill(highlightR, highlightG, highlightB, 255);
  caretWidget->resize(hw, h);
  caretWidget->setImage(caretImage);
}

void RyTextBox::placeCaret() {
  int k = (selected ? std::min(anchor, end) : caret) - firstVisible;
  int x = (k > 0 ? textWidth(getCaption().substring(0, k)) : 0) + kCaptionOffset;
  x = std::min(x, boxWidth() - caretWidget->getWidth());
  caretWidget->moveTo(x, kCaptionOffset);
  setImePoint(x, kCaptionOffset);
}

// In the client coordinates of the window that takes the keys: the box's
// own window when it is one, else the stage that shows its item.
void RyTextBox::setImePoint(int x, int y) {
  RyEngine* engine = getEngine();
  if (!engine) return;
  int px = x, py = y;
  if (!toKeyWindow(px, py)) return;
  RyLockGuard hold(globalLock);
  engine->setImePoint(px, py);
}

void RyTextBox::redrawText() {
  setCaption(getCaption());
  setStringStyle(getStringStyle());
  invalidateInParent();
  invalidate(true);
}

// The smallest count n whose first n + 1 bytes are wider than x; widths
// grow with n, so it is found by halving.
int RyTextBox::byteAtX(double localX) {
  const int x = int(localX);
  RyString caption = getCaption();
  int lo = 0, hi = lengthOf(caption);
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (textWidth(caption.substring(0, mid + 1)) > x)
      hi = mid;
    else
      lo = mid + 1;
  }
  int at = firstVisible + lo;
  if (at > 0 && isDoubleByteCharAt(text, at - 1)) at -= 1;
  return at;
}
