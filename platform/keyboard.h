#pragma once
// Keyboard and mouse-button state as the calling window thread has seen it.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace plat {

// Virtual-key codes used by the layer itself; the rest follow the same
// numbering (letters and digits are their ASCII capitals).
enum VirtualKey : uint8_t {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04,
  VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_CAPITAL = 0x14,
  VK_F4 = 0x73, VK_F10 = 0x79, VK_NUMLOCK = 0x90,
  VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4, VK_RMENU = 0xA5,
};

// Copies the calling thread's key table: per virtual key, bit 0x80 while the
// key or button is down and bit 0x01 toggled by every press; Caps Lock and
// Num Lock start toggled when they are locked on as the queue is attached.
// The table is kept from the key and button events of the thread's own
// windows as its queue reads them; a thread without a queue gets zeros.
void keyboardState(uint8_t out[256]);

// One change of that table, as the thread's queue read it: the key or
// button, whether it went down, its byte after the change and that of its
// generic modifier (VK_SHIFT for VK_LSHIFT; generic 0 when it has none),
// where the pointer stood on the screen and when it happened (the X event's
// own time on the tick count's clock, however late the thread read it).
// A press and release read between two looks at the table show in it as
// nothing; the changes keep both, in order. A motion change is no key: the
// pointer moved to x, y while a button pressed in a window that takes input
// was held (only moves to another place are kept).
//
// Only input that a window takes is kept as a change: a press or release on
// a disabled window changes the table alone, but a release is kept when its
// press was.
// A release the thread could not see (the button or key went up while its
// window was unmapped or lost the focus, or another client grabbed the
// pointer or the keyboard) is kept when the thread finds it out, as the
// window is unmapped, mapped again, gains or loses the focus or the pointer
// crosses it with a button held, and before the next press or drag motion
// that would read it as held; it is foundLater, and no key message goes with
// it. Every other change of a
// key is followed by its key message (MSG_KEYDOWN, MSG_KEYUP).
struct KeyChange {
  uint8_t virtualKey = 0;
  bool down = false;
  bool motion = false;
  bool foundLater = false;
  uint8_t state = 0;
  uint8_t generic = 0;
  uint8_t genericState = 0;
  int x = 0, y = 0;
  uint32_t time = 0;
};

// Moves the calling thread's changes since its last call into out (appended,
// oldest first); without a queue, none. A thread that never looks keeps at
// most 16384 of them: past that, whole inputs go, oldest first (see
// oldestWholeInput), never one half of a press and its release.
void takeKeyChanges(std::vector<KeyChange>& out);

// The input an entry of a log of changes stands for: a key or button (a key
// message counts apart from the table's changes: give it a key of its own,
// 256 up), or -1 for a motion; and whether it went down.
struct LoggedInput {
  int key = -1;
  bool down = false;
};

// Where a full log of changes makes room, oldest first: its oldest entry
// that is a whole input on its own (a motion, or a press whose release or
// repeat follows in the log: the press, with its release as second), never
// the release of a press no longer there nor a press still held. Only when
// no entry is such, the first. inputOf(entry) tells what an entry stands
// for. second is kNoEntry when the input is one entry.
constexpr size_t kNoEntry = size_t(-1);
template <class Log, class InputOf>
std::pair<size_t, size_t> oldestWholeInput(const Log& log, InputOf inputOf) {
  for (size_t i = 0; i < log.size(); ++i) {
    LoggedInput first = inputOf(log[i]);
    if (first.key < 0) return {i, kNoEntry};
    if (!first.down) continue;
    for (size_t j = i + 1; j < log.size(); ++j) {
      LoggedInput next = inputOf(log[j]);
      if (next.key != first.key) continue;
      return {i, next.down ? kNoEntry : j};  // a repeat stays
    }
  }
  return {0, kNoEntry};
}

}  // namespace plat
