// The text box's undo history: whole-text snapshots taken before edits,
// runs of like edits merged into one, at most 30 kept, and a position that
// undo and redo walk back and forth.
#include "gui/widgets/RyTextBox.h"

// Ctrl+Z and Ctrl+Y push the current state first, so that redo can come
// back to it; caret moves while browsing keep the box browsing.
void RyTextBox::pushUndo(RyTextEditKind kind, int caretBefore, int anchorBefore, int endBefore,
                         RyString textBefore) {
  RyTextUndoRecord record{lastEditKind, caretBefore, anchorBefore, endBefore, firstVisible,
                          textBefore};
  const int last = lastEditKind;
  if (kind == RY_EDIT_HISTORY) {
    if (last == RY_EDIT_HISTORY) return;
  } else if (kind == RY_EDIT_NONE && last == RY_EDIT_HISTORY) {
    return;
  } else if (kind != RY_EDIT_CUT && kind != RY_EDIT_PASTE && kind == last) {
    return;  // the run goes on: one record, taken before its first key
  } else if (last == RY_EDIT_HISTORY) {
    dropRedoRecords();
  }
  undoRecords.push_back(record);
  lastEditKind = kind;
  trimHistory();
}

// A new edit while browsing forgets the states that redo could bring back.
void RyTextBox::dropRedoRecords() {
  int count = int(undoRecords.size());
  int drop = undoPosition >= count ? count : undoPosition;
  if (drop > 0) undoRecords.erase(undoRecords.end() - drop, undoRecords.end());
  undoPosition = 0;
}

void RyTextBox::trimHistory() {
  size_t n = undoRecords.size();
  if (n >= 2 && undoRecords[n - 1].text == undoRecords[n - 2].text) undoRecords.pop_back();
  if (undoRecords.size() > size_t(kMaxUndoRecords)) undoRecords.erase(undoRecords.begin());
}

void RyTextBox::restore(const RyTextUndoRecord& record) {
  text = record.text;
  caret = record.caret;
  anchor = record.anchor;
  end = record.end;
  firstVisible = record.firstVisible;
  refresh();
}

void RyTextBox::undo() {
  if (undoPosition < 0) undoPosition = 0;
  int count = int(undoRecords.size());
  if (undoPosition >= count - 1) return;
  ++undoPosition;
  restore(undoRecords[size_t(count - 1 - undoPosition)]);
}

void RyTextBox::redo() {
  if (undoPosition <= 0) return;
  --undoPosition;
  restore(undoRecords[undoRecords.size() - 1 - size_t(undoPosition)]);
}
