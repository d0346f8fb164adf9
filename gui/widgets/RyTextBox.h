#pragma once
// A single-line text entry: at most 1024 bytes of CP932 text, shown from a
// first visible byte onwards as the widget's caption, with a blinking caret
// or a selection highlight drawn by a small widget of its own, selection by
// mouse drag (scrolling on its own past either edge), editing keys, the
// clipboard, input-method text and an undo history of whole-text snapshots.
// Positions and lengths count bytes; the box keeps the caret and the
// selection ends on character boundaries.
#include <memory>
#include <vector>

#include "gui/core/RyAnimation.h"
#include "gui/core/RyEventState.h"
#include "gui/core/RyWidget.h"
#include "gui/widgets/RyVisualDesigner.h"

class RyEventConnector;

// What a key did, as the history sees it: runs of like edits merge.
enum RyTextEditKind {
  RY_EDIT_INSERT = 0,   // a typed character or input-method text
  RY_EDIT_DELETE = 1,   // Backspace, Delete
  RY_EDIT_NONE = 2,     // caret moves, select all, copy, keys that change nothing
  RY_EDIT_CUT = 3,
  RY_EDIT_PASTE = 4,    // Ctrl+V and setText
  RY_EDIT_HISTORY = 5,  // Ctrl+Z, Ctrl+Y: browsing the history
};

// One snapshot of the history: the state before an edit.
struct RyTextUndoRecord {
  int kind = RY_EDIT_NONE;  // the box's last edit kind when it was made
  int caret = 0;
  int anchor = 0;
  int end = 0;
  int firstVisible = 0;
  RyString text;
};

// The lead-byte rule of the box: 0x80 to 0x9F and 0xE0 to 0xFC.
bool isLeadByte(unsigned char byte);
// A two-byte character starts at i (walking from the first byte); false
// for i below 0 or at or past the end.
bool isDoubleByteCharAt(const RyString& text, int i);
// i is the second byte of a two-byte character.
bool isTrailByteAt(const RyString& text, int i);
// The longest prefix of text of at most limit bytes that ends on a character
// boundary.
int wholeCharsWithin(const RyString& text, int limit);

// The caret blink time the box sets while it has the focus (750 ms) and
// gives back on focus-out: the value found at start-up.
unsigned int getCaretBlinkTime();
void setCaretBlinkTime(unsigned int ms);
extern const unsigned int savedCaretBlinkTime;

class RyTextBox : public RyWidget {
 public:
  static constexpr int kMaxLength = 1024;
  static constexpr int kMaxUndoRecords = 30;

  explicit RyTextBox(RyString text);
  ~RyTextBox() override;

  RyString getText() const { return text; }
  // Records the old state (a paste), then the text with caret, selection and
  // view at 0.
  void setText(RyString newText);
  void setNormalPainter(int state, RyPainter painter);
  void setHighlightPainter(int state, RyPainter painter);

  void pushUndo(RyTextEditKind kind, int caret, int anchor, int end, RyString text);
  void undo();
  void redo();
  // Brings the caption, the caret widget and the input method's composition
  // point in line with the text, caret and selection.
  void refresh();
  int textWidth(RyString part) const;
  char virtualKeyToChar(uint8_t code) const;

  void onAttached() override;
  void onResized(int width, int height) override;
  void onEnabledChanged(bool enabled) override;

  void onKeyDown(RyEventState event);
  void onLeftDown(RyEventState event);
  void onMouseMove(RyEventState event);
  void onLeftUp(RyEventState event);
  void onFocusIn(RyEventState event);
  void onFocusOut(RyEventState event);
  void onMouseEnter(RyEventState event);
  void onMouseLeave(RyEventState event);
  void onCaretFocusIn(RyEventState event);
  bool onCaretBlink(RyAnimeData data);
  bool onAutoScroll(RyAnimeData data);

  // Read by tests and by the list view.
  int getCaret() const { return caret; }
  int getAnchor() const { return anchor; }
  int getEnd() const { return end; }
  int getFirstVisible() const { return firstVisible; }
  bool hasSelection() const { return selected != 0; }
  int getAutoScrollSpeed() const { return autoScrollSpeed; }
  int getLastEditKind() const { return lastEditKind; }
  int getUndoPosition() const { return undoPosition; }
  const std::vector<RyTextUndoRecord>& getUndoRecords() const { return undoRecords; }
  RyWidget* getCaretWidget() const { return caretWidget.get(); }
  const RyImage* getCaretImage() const { return caretImage; }
  const RyImage* getNormalImage() const { return normalImage; }
  const RyImage* getHighlightImage() const { return highlightImage; }
  RyAnimation* getBlinkAnimation() const { return blinkAnimation.get(); }
  RyAnimation* getAutoScrollAnimation() const { return autoScrollAnimation.get(); }
  // Sets the positions as the keys would leave them; refresh() clamps them.
  void setCaretAndSelection(int caretAt, int anchorAt, int endAt);

 private:
  struct KeyEdit;

  void clampToMaxLength();
  void scrollToCaret();
  void shapeCaret();
  void placeCaret();
  void redrawText();
  void setImePoint(int x, int y);
  int byteAtX(double localX);
  int boxWidth() const;
  int styleHeight() const;
  void keepPositionsWhole();
  void restore(const RyTextUndoRecord& record);
  void trimHistory();
  void dropRedoRecords();

  bool ctrlCommand(KeyEdit& edit);
  bool editingKey(KeyEdit& edit, uint8_t code);
  void imeResult(KeyEdit& edit);
  void typedChar(KeyEdit& edit, const RyEventState& event);
  void replaceSelection(KeyEdit& edit, const RyString& inserted);
  bool keyHeld(uint8_t code) const;

  RyString text;
  int caret = 0;
  int firstVisible = 0;
  int maxLength = kMaxLength;
  int selected = 0;
  bool dragging = false;
  int lastEditKind = RY_EDIT_NONE;
  std::vector<RyTextUndoRecord> undoRecords;
  int undoPosition = 0;
  unsigned char highlightR, highlightG, highlightB;
  int autoScrollSpeed = 0;
  int anchor = 0;
  int end = 0;
  // Freed bottom-up, before the history and the text: the animations and
  // the box's connector, then the caret's connector, the caret widget (with
  // its picture) and the looks. The box's faces go with the box's widget
  // part, which keeps them.
  std::unique_ptr<RyVisualDesigner> highlightDesigner;
  std::unique_ptr<RyVisualDesigner> normalDesigner;
  std::unique_ptr<RyWidget> caretWidget;
  RyImage* caretImage;  // kept by the caret widget
  std::unique_ptr<RyEventConnector> caretConnector;  // made on the first attach
  RyImage* highlightImage;  // kept by the box
  RyImage* normalImage;     // kept by the box
  // Made on the first attach.
  std::unique_ptr<RyEventConnector> boxConnector;
  std::unique_ptr<RyAnimation> autoScrollAnimation;
  std::unique_ptr<RyAnimation> blinkAnimation;
};

// The clipboard's text as CP932, "" when it holds none or its owner does
// not answer in time.
RyString getClipboardText();
// Makes the program the clipboard's owner with the text; false when the
// clipboard could not be taken.
bool setClipboardText(RyString text);
