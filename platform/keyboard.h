#pragma once
// Keyboard and mouse-button state as the calling window thread has seen it.
#include <cstdint>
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
// where the pointer stood on the screen and the tick count when it was read.
// A press and release read between two looks at the table show in it as
// nothing; the changes keep both, in order.
struct KeyChange {
  uint8_t virtualKey = 0;
  bool down = false;
  uint8_t state = 0;
  uint8_t generic = 0;
  uint8_t genericState = 0;
  int x = 0, y = 0;
  uint32_t time = 0;
};

// Moves the calling thread's changes since its last call into out (appended,
// oldest first). A thread keeps the last 1024 of them; without a queue, none.
void takeKeyChanges(std::vector<KeyChange>& out);

}  // namespace plat
