// The text box's keys: Ctrl commands read from the held letter keys,
// editing and caret keys, input-method text, and characters typed through
// the box's own table of a Japanese keyboard layout.
#include <algorithm>
#include <mutex>

#include "gui/core/RyEngine.h"
#include "gui/core/RyStageBase.h"
#include "gui/core/RyThread.h"
#include "gui/widgets/RyTextBox.h"
#include "platform/keyboard.h"

namespace {

constexpr uint8_t kBack = 0x08, kDelete = 0x2E, kLeft = 0x25, kRight = 0x27;

int lengthOf(const RyString& text) { return int(text.toStdString().size()); }

struct KeyChars {
  uint8_t code;
  char plain, shifted;
};

// Punctuation of the Japanese layout, by virtual key.
constexpr KeyChars kPunctuation[] = {
    {0xBA, ':', '*'}, {0xBB, ';', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '='},
    {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '@', '`'}, {0xDB, '[', '{'},
    {0xDC, '\x5C', '|'}, {0xDD, ']', '}'}, {0xDE, '^', '~'}, {0xE2, '\x5C', '_'},
};

constexpr char kShiftedDigits[] = {0, '!', '"', '#', '$', '%', '&', '\'', '(', ')'};

char charOf(uint8_t code, bool shifted) {
  if (code == 0x20) return ' ';
  if (code >= 0x30 && code <= 0x39) return shifted ? kShiftedDigits[code - 0x30] : char(code);
  if (code >= 0x41 && code <= 0x5A) return shifted ? char(code) : char(code + 0x20);
  if (code >= 0x60 && code <= 0x69) return char('0' + code - 0x60);
  switch (code) {
    case 0x6A: return '*';
    case 0x6B: return '+';
    case 0x6D: return '-';
    case 0x6E: return '.';
    case 0x6F: return '/';
    default: break;
  }
  for (const KeyChars& k : kPunctuation)
    if (k.code == code) return shifted ? k.shifted : k.plain;
  return 0;
}

}  // namespace

// The working state of one key: the state before it, the text being edited
// and what the history will call the edit.
struct RyTextBox::KeyEdit {
  int caretBefore, anchorBefore, endBefore;
  RyString before;
  RyString working;
  RyTextEditKind kind;
  bool handled = false;
};

bool RyTextBox::keyHeld(uint8_t code) const {
  RyEngine* engine = getEngine();
  return engine && (engine->systemState().keyState(code) & 0x80) != 0;
}

char RyTextBox::virtualKeyToChar(uint8_t code) const {
  RyEngine* engine = getEngine();
  if (!engine || code < 0x20 || code > 0xE2) return 0;
  bool capsOn = engine->systemState().keyState(plat::VK_CAPITAL) == 1;
  return charOf(code, keyHeld(plat::VK_SHIFT) != capsOn);
}

void RyTextBox::onKeyDown(RyEventState event) {
  KeyEdit edit{caret, anchor, end, text, text, RyTextEditKind(lastEditKind)};
  if (!getEngine()) return;
  if (keyHeld(plat::VK_CONTROL)) {
    if (keyHeld('Z') || keyHeld('Y')) {
      bool back = keyHeld('Z');
      pushUndo(RY_EDIT_HISTORY, edit.caretBefore, edit.anchorBefore, edit.endBefore, edit.before);
      if (back)
        undo();
      else
        redo();
      return;
    }
    edit.handled = ctrlCommand(edit);
  }
  if (!edit.handled) {
    if (!editingKey(edit, event.virtualKey)) return;
    imeResult(edit);
    typedChar(edit, event);
  }
  pushUndo(edit.kind, edit.caretBefore, edit.anchorBefore, edit.endBefore, edit.before);
  if (edit.handled) {
    text = edit.working;
    refresh();
  }
  invalidate(true);
}

// The first held letter of A, X, C and V decides (Z and Y are taken
// before). False when it does nothing: the key is then an ordinary one.
bool RyTextBox::ctrlCommand(KeyEdit& edit) {
  const int len = lengthOf(edit.working);
  const int lo = std::min(anchor, end), hi = std::max(anchor, end);
  if (keyHeld('A')) {
    anchor = 0;
    end = len;
    edit.kind = RY_EDIT_NONE;
    return true;
  }
  if (keyHeld('X')) {
    if (!selected) return false;
    // The selection goes only once the clipboard holds it.
    if (setClipboardText(edit.working.substring(lo, hi))) {
      edit.working = edit.working.substring(0, lo) + edit.working.substring(hi, len);
      caret = anchor = end = lo;
      edit.kind = RY_EDIT_CUT;
    } else {
      edit.kind = RY_EDIT_NONE;
    }
    return true;
  }
  if (keyHeld('C')) {
    if (!selected) return false;
    setClipboardText(edit.working.substring(lo, hi));
    edit.kind = RY_EDIT_NONE;
    return true;
  }
  if (keyHeld('V')) {
    RyString pasted = getClipboardText();
    if (!pasted.isNotEmpty()) return false;
    replaceSelection(edit, pasted);
    edit.kind = RY_EDIT_PASTE;
    return true;
  }
  return false;
}

// Inserts at the caret or over the selection. What does not fit within the
// maximum length is cut from the inserted text, at a character boundary, so
// that the text after the caret stays.
void RyTextBox::replaceSelection(KeyEdit& edit, const RyString& inserted) {
  const int len = lengthOf(edit.working);
  int lo = caret, hi = caret;
  if (selected) {
    lo = std::min(anchor, end);
    hi = std::max(anchor, end);
  }
  lo = std::clamp(lo, 0, len);
  hi = std::clamp(hi, lo, len);
  int room = std::max(0, maxLength - (len - (hi - lo)));
  int kept = wholeCharsWithin(inserted, room);
  edit.working = edit.working.substring(0, lo) + inserted.substring(0, kept) +
                 edit.working.substring(hi, len);
  caret = anchor = end = lo + kept;
}

// False when the key leaves everything alone and records nothing.
bool RyTextBox::editingKey(KeyEdit& edit, uint8_t code) {
  const int len = lengthOf(edit.working);
  const int lo = std::min(anchor, end), hi = std::max(anchor, end);
  switch (code) {
    case kBack:
    case kDelete:
      if (len == 0) return false;
      if (selected) {
        edit.working = edit.working.substring(0, lo) + edit.working.substring(hi, len);
        caret = anchor = end = lo;
      } else if (code == kBack) {
        if (caret == 0) return false;
        int n = isDoubleByteCharAt(edit.working, caret - 2) ? 2 : 1;
        edit.working = edit.working.substring(0, caret - n) + edit.working.substring(caret, len);
        caret -= n;
        anchor = end = caret;
      } else {
        int n = isDoubleByteCharAt(edit.working, caret) ? 2 : 1;
        edit.working = edit.working.substring(0, caret) + edit.working.substring(caret + n, len);
      }
      edit.kind = RY_EDIT_DELETE;
      edit.handled = true;
      return true;
    case kLeft:
    case kRight:
      if (code == kLeft)
        caret -= isDoubleByteCharAt(edit.working, caret - 2) ? 2 : 1;
      else
        caret += isDoubleByteCharAt(edit.working, caret) ? 2 : 1;
      end = caret;
      if (!keyHeld(plat::VK_SHIFT)) anchor = caret;
      edit.kind = RY_EDIT_NONE;
      edit.handled = true;
      return true;
    default: return true;
  }
}

// The result is taken once: a key and the result may raise two events in
// one frame, both seeing the flag.
void RyTextBox::imeResult(KeyEdit& edit) {
  RyEngine* engine = getEngine();
  RyString result;
  {
    RyLockGuard hold(globalLock);
    if (!engine->currentInput().imeText) return;
    result = engine->takeImeResultText();
  }
  if (!result.isNotEmpty()) return;
  replaceSelection(edit, result);
  edit.handled = true;
  edit.kind = RY_EDIT_INSERT;
}

// While the input method is open the keys compose; their text comes as the
// result.
void RyTextBox::typedChar(KeyEdit& edit, const RyEventState& event) {
  if (edit.handled) return;
  bool imeOpen = false;
  if (event.stage) {
    RyLockGuard hold(globalLock);
    imeOpen = event.stage->imeOpen;
  }
  if (imeOpen) return;
  char ch = virtualKeyToChar(event.virtualKey);
  if (!ch) return;
  replaceSelection(edit, RyString(std::string(1, ch)));
  edit.handled = true;
  edit.kind = RY_EDIT_INSERT;
}
