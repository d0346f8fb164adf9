#pragma once
// Per-thread message queues, window messages and synchronous cross-thread
// requests.
//
// A thread that owns windows attaches a queue: it gets its own X connection,
// its keyboard state and an input method. Windows send their events to the
// connection that created them, so every message of a window reaches the
// thread that created it. Other threads reach a window through post (thread
// messages, fire and forget) or send (run by the owning thread while the
// caller waits).
#include <cstdint>
#include <string>

namespace plat {

using WindowId = uint64_t;  // never reused within a process; 0 is no window
using QueueId = uint64_t;   // never reused within a process; 0 is no queue

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // half-open
  bool empty() const { return right <= left || bottom <= top; }
};

// Message codes: the numbers of the system that the library was written for.
// Payloads are given beside each code.
enum MessageCode : uint32_t {
  MSG_CREATE = 0x0001,           // lparam: the user pointer given to createWindow
  MSG_DESTROY = 0x0002,          // the window is going; its id is still valid; wparam: kDestroyedByOthers or 0
  MSG_MOVE = 0x0003,             // wparam, lparam: new x, y of the client area
  MSG_SIZE = 0x0005,             // wparam, lparam: new width, height
  MSG_ACTIVATE = 0x0006,         // wparam: low 16 bits 1 active / 0 inactive, high 16 bits minimised
  MSG_PAINT = 0x000F,            // rect: the area to repaint (already validated)
  MSG_CLOSE = 0x0010,            // the user or the window manager asks to close
  MSG_KEYDOWN = 0x0100,          // wparam: virtual key (modifiers: generic code); repeats send more
  MSG_KEYUP = 0x0101,            // wparam: virtual key; lparam of key messages: kAltHeld
  MSG_SYSKEYDOWN = 0x0104,       // as MSG_KEYDOWN, for keys pressed with Alt held and F10
  MSG_SYSKEYUP = 0x0105,         // as MSG_KEYUP, with Alt held or for Alt itself
  MSG_IME_STARTCOMPOSITION = 0x010D,  // the input method may compose: place it (setImeComposition)
  MSG_IME_COMPOSITION = 0x010F,  // text: the input method's result string, CP932
  MSG_IME_NOTIFY = 0x0282,       // wparam IMN_SETOPENSTATUS: lparam 1 open, 0 closed
  MSG_MOUSEWHEEL = 0x020A,       // wparam: delta, 120 per notch, positive away from the user
  MSG_USER = 0x0400,             // first code free for thread messages
};

// In the wparam of MSG_IME_NOTIFY: the input method opened or closed.
constexpr intptr_t IMN_SETOPENSTATUS = 8;

// The virtual key of a key press that the input method took for itself.
constexpr intptr_t VK_PROCESSKEY = 0xE5;

// In the wparam of MSG_DESTROY: another client destroyed the window (or its
// parent) on the server; the window is already gone there.
constexpr intptr_t kDestroyedByOthers = 1;

// In the lparam of key messages: Alt was held.
constexpr intptr_t kAltHeld = intptr_t(1) << 29;

struct Message {
  WindowId window = 0;  // 0 for a thread message
  uint32_t code = 0;
  intptr_t wparam = 0;
  intptr_t lparam = 0;
  Rect rect;
  std::string text;
};

// Handles one message of a window; called on the window's owning thread.
using WindowProc = intptr_t (*)(const Message&);

// Gives the calling thread its X connection, queue and input method. Calling
// it again returns the same queue. 0 when no X display can be opened.
QueueId attachQueue();

// Ends the calling thread's queue: its windows are destroyed (each gets
// MSG_DESTROY), pending synchronous requests fail and later posts fail.
void detachQueue();

// The calling thread's queue, or 0.
QueueId currentQueue();

// Appends a thread message to a queue. False for an unknown or detached queue.
bool post(QueueId queue, uint32_t code, intptr_t wparam = 0, intptr_t lparam = 0);

// Reads the connection, runs pending synchronous requests and tells whether
// a message waits; when one does and out is given, copies it without
// removing it. Thread messages come first, then input in arrival order, then
// paint.
bool peek(Message* out);

// Takes the next message, waiting for one. False when the calling thread has
// no queue or its connection is lost.
bool get(Message& out);

// Takes the next message if one waits; never waits. A loop that also has
// work of its own (an idle step) takes with this and sleeps in waitForMessage.
bool take(Message& out);

// Sleeps until the calling thread's connection has input, a message is
// posted or a request made of it, or ms milliseconds pass.
void waitForMessage(int ms);

// The calling thread's connection to the display server is lost: its loop
// should end (take and get find nothing more; its windows are gone).
bool connectionLost();
// Some connection of the process was lost (the server went away, or one of
// the process's connections was killed). Reported once on the error stream.
bool displayLost();

// Where the input method of a window shows the text being composed, in the
// window's client pixels, and the pixel height of its font; for
// MSG_IME_STARTCOMPOSITION, on the window's thread. False when the window
// has no input method that composes in place.
bool setImeComposition(WindowId window, int x, int y, int fontHeight);

// Hands a window message to its window's procedure; thread messages and
// messages of windows that are gone are ignored. Returns the procedure's result.
intptr_t dispatch(const Message& msg);

// What a window procedure does with a message it does not handle itself:
// Alt+F4 asks the window's top-level window to close. Returns 0.
intptr_t defaultWindowProc(const Message& msg);

// Calls the procedure of a window on its owning thread and waits for the
// result: directly when the caller owns the window, else the owner runs it
// at its next peek, take or get. ok (when given) is false, and the result 0,
// when the window or its thread is gone (also while waiting), when the owner
// does not answer in time and when the caller may not wait (the owner then
// runs it later).
intptr_t send(WindowId window, uint32_t code, intptr_t wparam = 0, intptr_t lparam = 0,
              bool* ok = nullptr);

// A check run before every call that waits for another thread. When it
// returns true the call does not wait: the owner carries the request out
// later and the call returns what it returns for a gone window. The library
// installs one that tells whether the caller holds a lock the owning threads
// take. Waits are bounded in any case: an owner that does not answer within
// a few seconds fails the call.
void setBlockingCallCheck(bool (*mustNotBlock)());

}  // namespace plat
