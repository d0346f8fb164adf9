#pragma once
// Private to platform/*.cpp: the registry of windows and queues, the calling
// thread's own state and the helpers the parts of the layer share. Nothing
// outside platform/ includes this header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/keyboard.h"
#include "platform/queue.h"
#include "platform/window.h"

namespace plat::x11 {

// ---- connections (connection.cpp)

// Calls XInitThreads and installs the non-fatal error handler, once.
void initOnce();
// Sets the character locale for input methods and its modifiers, once per
// process, before the first input method is opened.
void initLocaleOnce();
// A new connection to the default display, with the handler that turns its
// loss into a flag (connectionLost) instead of the end of the process; null
// when there is none.
Display* openDisplay();
// Whether the server has dropped this connection; no Xlib call may be made
// on it any more, XCloseDisplay included.
bool connectionLost(Display* dpy);
// Closes a connection unless it is lost or the process is exiting (the exit
// handlers may be tearing down what XCloseDisplay uses): then it is left open.
void closeDisplay(Display* dpy, XIM im, const std::map<int, XFontSet>& fontSets = {});
// The shared connection of threads that own no windows; null without a display.
Display* appDisplay();
// The calling thread's own connection when it has a queue, else appDisplay().
Display* callerDisplay();

// What a display's server said to a connection's setup (handshake.cpp).
struct DisplayAnswer {
  enum Kind {
    kUnreachable,  // no such display: a name that does not parse or resolve
    kNoServer,     // nothing took the connection (no server there yet, or its queue is full)
    kHungUp,       // the server closed the connection before it answered
    kSilent,       // no answer within the bound
    kRefused,      // the server turned the connection away, for the reason given
    kAccepted,
  };
  Kind kind = kUnreachable;
  std::string reason;
  std::string peer;  // accepted: the server's end of the connection (peerAddress)
  // Accepted: the connection, still open. A server whose last client goes
  // resets, and turns away what connects meanwhile: the caller closes it only
  // once Xlib's own connection is made.
  int held = -1;
};
// Makes the setup of a connection to the named display on a socket of its
// own, with the cookie of the authority file, and closes it again unless
// the server accepted it; gives up at the deadline. Reads the authority
// file through libXau: called inside an XUse, one at a time (libXau's
// buffer).
DisplayAnswer askDisplay(const char* name, std::chrono::steady_clock::time_point deadline);

// ---- an opening held to its deadline (opening.cpp)

// The address of a connected socket's far end (a sockaddr's bytes); empty
// when it has none or an unnamed one.
std::string peerAddress(int fd);
// The descriptors of the connections open now (connection.cpp).
std::set<int> openConnectionNumbers();
// While it lives, shuts the socket Xlib is opening to the server at peer
// down once the deadline (on the monotonic clock) has passed, or at once
// when cutNow is called: Xlib's wait on it then fails. One at a time.
class OpeningWatch {
 public:
  using Clock = std::chrono::steady_clock;
  // held: the layer's own connection to the same server, spared.
  OpeningWatch(Clock::time_point deadline, std::string peer, int held);
  ~OpeningWatch();
  OpeningWatch(const OpeningWatch&) = delete;
  OpeningWatch& operator=(const OpeningWatch&) = delete;
  // Whether the deadline passed (or the exit came) before the opening ended.
  bool gaveUp() const { return gaveUp_; }
  void cutNow();
  // Ends the watch (nothing is cut after it returns); whether it gave up.
  bool finish();

 private:
  void watch();
  const Clock::time_point deadline_;
  const std::string peer_;
  const int held_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false, early_ = false;
  std::atomic<bool> gaveUp_{false};
  std::thread thread_;
};
// The exit's cut: the opening in progress, if any, gives up now.
void cutOpeningInProgress();
// Shuts every connection this process opened down, and the one being
// opened (their descriptors stay open), so that a call waiting on the
// server fails as on a lost connection and comes out.
void cutOpenConnections();

// ---- the exit (exit.cpp)

// Registers the exit's wait for the threads inside Xlib (again: it is in
// place from the start) to run before the handlers registered so far.
void guardXAtExit();
// Whether the process has begun to exit.
bool processExiting();

// Held (re-entrantly) by every part of the layer that calls Xlib. Once the
// process exits, the libraries' own teardown may free what Xlib calls use:
// from then on a thread that would call Xlib stops here for good (the process
// is ending), except the thread that runs the exit.
class XUse {
 public:
  XUse();
  ~XUse();
  XUse(const XUse&) = delete;
  XUse& operator=(const XUse&) = delete;
};

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, netWmName, netWmPid, utf8String, motifWmHints;
  Atom netWmState, netWmStateModal;
};
const Atoms& atoms();

// ---- registry (registry.cpp); every field is guarded by Registry::mutex, a
// leaf lock: no window procedure and no Xlib call runs while it is held.

struct ClassRec {
  WindowProc proc = nullptr;
  Background background;
};

// The place and font height of a composition over the spot.
struct ImeSpot {
  int x = 0, y = 0, height = 0;
  bool given = false;
  bool operator==(const ImeSpot& o) const {
    return given == o.given && x == o.x && y == o.y && height == o.height;
  }
  bool operator!=(const ImeSpot& o) const { return !(*this == o); }
};

struct WindowRec {
  WindowId id = 0;
  Window xid = 0;
  QueueId owner = 0;
  WindowId parent = 0;  // X parent for a child, owner window for a top-level one
  bool child = false;
  WindowProc proc = nullptr;
  int x = 0, y = 0, w = 1, h = 1;
  bool enabled = true;
  bool mapped = false;
  // The serial of our last map or unmap: map and unmap events made before
  // the server took it tell of a state it has since replaced (see onMap).
  unsigned long shownSerial = 0;
  bool destroying = false;        // its owner is destroying it
  Rect invalid;                   // empty when nothing waits for paint
  // Our last move or resize: its serial and the geometry it asked for
  // (client-area position, as the records keep it). See onConfigure.
  unsigned long echoSerial = 0;
  int echoX = 0, echoY = 0, echoW = 0, echoH = 0;
  XIC ic = nullptr;
  bool imeOpen = false;           // the input method took the last key pressed
  // Where the window's procedure last asked the composition to be, and where
  // the input context has it (see setImeComposition).
  ImeSpot spotAsked, spotSet;
};

struct SyncRequest {
  std::function<intptr_t()> work;  // refers to nothing on the caller's stack
  WindowId window = 0;
  bool cancelled = false;  // the caller stopped waiting before it ran
  bool kept = false;       // run even when the caller stopped waiting
  bool finished = false;
  bool ok = false;
  intptr_t result = 0;
};

struct QueueRec {
  std::deque<Message> posted;
  std::deque<std::shared_ptr<SyncRequest>> requests;
  int wakeFd = -1;         // written when something arrives; the owner polls it
  WindowId captured = 0;   // the thread's capture window, or 0
  unsigned buttonsHeld = 0;  // pointer buttons down on the owner's connection (bit per button)
};

// Wakes the queue's owner from its wait (with the registry locked).
void wake(const QueueRec& queue);

struct Registry {
  std::mutex mutex;
  std::condition_variable requestFinished;
  uint64_t nextWindow = 1;
  uint64_t nextQueue = 1;
  std::map<WindowId, WindowRec> windows;
  std::map<Window, WindowId> byXid;
  std::map<QueueId, QueueRec> queues;
  std::map<std::string, ClassRec> classes;
};
Registry& registry();

// With the registry locked:
WindowRec* findWindow(Registry& reg, WindowId id);
WindowId windowOfXid(Registry& reg, Window xid);
bool viewable(Registry& reg, const WindowRec& rec);
bool inputEnabled(Registry& reg, const WindowRec& rec);  // it and every parent enabled
WindowId topLevelOf(Registry& reg, WindowId id);
void uniteRect(Rect& into, const Rect& add);

// Counts every change that can move, show, hide, enable or remove one of the
// process's windows. The pointer keeps what it found under a point for as
// long as the count stays the same (pointer.cpp). Bumped once the change is
// in effect on the server, so a walk that saw the old count never outlives it.
std::atomic<uint64_t>& windowLayoutCount();
inline void windowLayoutChanged() { windowLayoutCount().fetch_add(1, std::memory_order_acq_rel); }

// The queue that owns a window, or null (with the registry locked).
QueueRec* ownerQueue(Registry& reg, WindowId id);

// Appends a window message to its owner's posted messages; false when gone.
bool postWindowMessage(const Message& msg);

// ---- the calling thread's own state (queue.cpp)

struct KeyTable {
  uint8_t vk[256] = {};        // by X keycode
  uint8_t numpadVk[256] = {};  // keypad digits and decimal with Num Lock on
};

// What ends Xlib's wait for an input-method server's answer, sent to each
// top-level window of the input method's connection (the resource ids from
// idBase under idMask; Xlib waits at a window of its own): a message of the
// input-method protocol (a ClientMessage of type _XIM_PROTOCOL) that
// announces the answer in a property that is not there, so that reading it
// fails; a connection message (_XIM_XCONNECT) that names no server window;
// and the failure of a conversion of the server's selection. The window is
// the connection's own, made for it: it is there once the connection is
// ready, and the probe of servers asks from it.
struct ImAlarm {
  Window window = 0;
  Atom protocol = 0;
  Atom nothing = 0;
  Atom connect = 0;
  XID idBase = 0, idMask = 0;
};

// How a thread that waits for an input-method server asks the listed ones
// whether they answer (see awaitInputMethod): the list's property on the
// root window, and the conversion of a server's selection to its locales
// into the property of that name on the alarm's window (servers answer
// only into the property named as the target, as Xlib asks).
struct ImProbe {
  Atom servers = 0;
  Atom locales = 0;
};

struct ThreadState {
  QueueId queue = 0;
  Display* dpy = nullptr;
  // The input method's own connection (see ImServerWait): its server's
  // traffic, and the events the input method puts back (committed text, keys
  // it let through), come there.
  Display* imDpy = nullptr;
  ImAlarm imAlarm;
  ImProbe imProbe;
  XIM im = nullptr;
  XIMStyle imStyle = 0;                  // the input contexts' style; 0 without an input method
  std::map<int, XFontSet> imFontSets;    // by pixel height, for composing in place
  bool imGone = false;      // Xlib has just closed the input method: its server went
  bool imAwaited = false;   // the thread waits for a server that answers
  bool imCame = false;      // a listed server answered since the last event was filtered
  std::deque<Message> input;  // translated X events, oldest first
  uint8_t keys[256] = {};
  std::deque<KeyChange> keyChanges;  // since the owner last took them, oldest first
  std::bitset<256> keptDown;         // keys and buttons whose press is among the changes
  int keptX = -1, keptY = -1;        // where the pointer stood at the last change kept
  // The tick count less the X server's time, as the fastest answer of the
  // server at the start or event read since shows it: an event's time on the
  // tick count's clock (see eventTick).
  uint32_t serverClockOffset = 0;
  bool serverClockKnown = false;
  // A window was unmapped or mapped, gained or lost the focus, or the pointer
  // crossed one with a button held: what is held is read back once the
  // events read so far are translated.
  bool releasesToCheck = false;
  // Such a check is under way: until its answer for the keys is noted, a
  // press or drag motion taken with an answer reads the keys back itself.
  bool checkingReleases = false;
  // The keys go elsewhere (the thread's windows lost the focus, or another
  // client grabbed the keyboard): while a key is held, the keys are read back
  // before each press or drag motion is taken, and so while releasesToCheck
  // waits.
  bool keyboardAway = true;
  unsigned buttonsHeld = 0;  // as last noted for the capture (see noteButtonsHeld)
  KeyTable keyTable;
  WindowId activeTop = 0;
  Cursor cursors[5] = {};
  int wakeFd = -1;      // the queue's wake-up descriptor
  bool displayLost = false;  // the server dropped the connection
};
// Null when the calling thread has no queue.
ThreadState* thisThread();

// How long a caller waits for another thread to carry out its request
// (5 s; tests shorten it).
extern std::atomic<int> requestWaitMs;

// Runs work on the window's owning thread and waits (directly when the caller
// owns it). False when the window or its thread is gone, when the owner does
// not answer within requestWaitMs, and when the caller may not wait (see
// setBlockingCallCheck): then the owner runs work later. So work must refer
// to nothing on the caller's stack. Work the caller stopped waiting for is
// dropped, unless kept: then the owner still runs it when it gets to it.
bool runOnOwner(WindowId window, const std::function<intptr_t()>& work, intptr_t* result = nullptr,
                bool kept = false);

// The same without waiting: the owner runs work at its next peek or get (at
// once when the caller owns the window). False when the window or its thread
// is gone.
bool runOnOwnerLater(WindowId window, const std::function<intptr_t()>& work);

// Calls a window's procedure on the calling (owning) thread.
intptr_t callProc(const Message& msg);

// Reads every event waiting on the thread's connection into its input.
void pumpEvents(ThreadState& ts);

// ---- windows (window.cpp)

// Destroys a window owned by the calling thread, and its children; with
// alreadyGone (another client destroyed it on the server) only the records
// go and the procedures hear of it.
bool destroyOwnedWindow(ThreadState& ts, WindowId id, bool alreadyGone = false);

// Class, title, protocols, process id, owner (with the modal state when the
// request asks for it) and requested place of a new top-level window
// (properties.cpp).
void setTopLevelProperties(Display* dpy, Window xid, const WindowSpec& request, Window ownerXid);

// The size hints and Motif functions of a top-level window (properties.cpp).
void setWindowManagerLimits(Display* dpy, Window xid, const SizeLimits& limits);

// ---- the input method (ime.cpp)

// Opens the thread's input method as its thread starts, or once its server
// answers; see afterInputMethod.
void startInputMethod(ThreadState& ts);
// Once an event has been through the input method (XFilterEvent): drops the
// input method whose server went, and takes up one that answers.
void afterInputMethod(ThreadState& ts, const XEvent& ev);
// Closes the input method and its connection, as the thread ends.
void closeInputMethod(ThreadState& ts);
// Runs a call into the input method within the bound on waiting for its
// server; false when the server did not answer in time (or went): then the
// thread goes on without the input method.
bool askInputMethod(ThreadState& ts, const std::function<void()>& call);
// Whether the thread has an input method's connection that is not lost; a
// lost one is dropped as for a server that does not answer.
bool inputMethodConnected(ThreadState& ts);
// Destroys a window's input context.
void destroyInputContext(ThreadState& ts, XIC ic);

// Held around every call into a thread's input method (imewait.cpp): when
// the server has not answered within imServerWaitMs, a watcher thread sends
// the alarm, which ends Xlib's wait for the server's answer, and the call
// comes out failing.
class ImServerWait {
 public:
  ImServerWait(Display* imDpy, const ImAlarm& alarm);
  ~ImServerWait();
  ImServerWait(const ImServerWait&) = delete;
  ImServerWait& operator=(const ImServerWait&) = delete;
  // The server did not answer in time: the alarm was sent.
  bool late() const;

 private:
  void* entry = nullptr;
};
extern std::atomic<int> imServerWaitMs;
// From now on the destruction of a window read on the input method's
// connection (its server's: the connection watches no window of its own)
// ends the call into the input method that waits, and every later one at
// once, until forgetServerWindow: a dead server never answers.
void watchServerWindow(Display* imDpy);
// The connection's input method opens anew, or the connection is dropped.
void forgetServerWindow(Display* imDpy);

// An input context for a new window in the thread's style, null without an
// input method; selects the events it needs besides eventMask.
XIC createInputContext(ThreadState& ts, Window xid, long eventMask);
// The input context's focus follows the window's.
void focusInputContext(WindowId window, bool focused);
// Tells the window's procedure (MSG_IME_NOTIFY) when the input method of a
// window starts or stops taking its keys.
void noteImeOpen(ThreadState& ts, WindowId window, bool open);

// ---- events and keys (events.cpp, keyboard.cpp)

void translateEvent(ThreadState& ts, XEvent& ev);
// A key event that the input method filtered: the key table keeps it, and a
// press comes as VK_PROCESSKEY, as a key the input method took.
void translateFilteredKey(ThreadState& ts, XEvent& ev);
// Before a key press reaches the input method: asks the window's procedure
// to place the composition (MSG_IME_STARTCOMPOSITION).
void beforeInputMethod(ThreadState& ts, XEvent& ev);
void buildKeyTable(Display* dpy, KeyTable& table);
// Sets the toggle bit of Caps Lock and Num Lock when they are locked on.
void readLockToggles(Display* dpy, uint8_t keys[256]);
// Virtual key of a key event (0 when unknown).
uint8_t virtualKeyOf(const ThreadState& ts, const XKeyEvent& ev);
// When an X event happened, on the tick count's clock.
uint32_t eventTick(ThreadState& ts, Time serverTime);
// Asks the server for its time, to time the first events a thread reads
// (see eventTick) before any event has shown how the clocks stand.
void learnServerClock(ThreadState& ts);
// Keeps a key's or button's change in the table and, as takeKeyChanges tells,
// among the changes when its window takes input (takesInput), and a release
// anyway when its press was kept. at: the pointer's place on the screen;
// tick: when it happened; foundLater: a release, or a modifier's press, read
// back from the server, with no event (see KeyChange). True when the change was kept.
bool noteKey(ThreadState& ts, uint8_t vk, bool down, int rootX, int rootY, uint32_t tick,
             bool takesInput, bool foundLater = false);
// Keeps a move of the pointer among the changes while a button whose press
// was kept is held, when the pointer stands elsewhere than at the last change.
void noteMotion(ThreadState& ts, int rootX, int rootY, uint32_t tick);
// What the server says is held: keys by virtual key, pointer buttons as
// Button1Mask .. Button5Mask (shifted down to bits 0-4) when the answer
// covers them, and the pointer.
struct HeldInput {
  std::bitset<256> keys;
  // Keys that events read with the answer change themselves: the answer
  // tells nothing of them (they count as held).
  std::bitset<256> changedByEvents;
  unsigned buttons = 0;
  bool coversButtons = false;
  bool coversKeys = false;
  int x = 0, y = 0;
};
// Asks the server for the pointer buttons held (buttons) or the keys held.
HeldInput readHeldInput(ThreadState& ts, bool buttons);
// The pointer buttons held, for the capture (events.cpp).
void noteButtonsHeld(ThreadState& ts, unsigned held);
// Keeps the releases the thread did not see (its windows unmapped or without
// the focus meanwhile) of what is not held, the presses of the modifiers
// held meanwhile (no other key's press: that would be typing), and the
// buttons held for the capture.
void noteMissedReleases(ThreadState& ts, const HeldInput& held);
// Whether the table holds a pointer button (buttons) or a key down.
bool anyHeld(const ThreadState& ts, bool buttons);
// The generic code of a sided modifier (VK_SHIFT for VK_LSHIFT), else 0.
uint8_t genericOf(uint8_t vk);
uint8_t virtualKeyOfButton(unsigned button);  // 0 for wheel and unknown buttons

}  // namespace plat::x11
