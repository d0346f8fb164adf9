// Per-thread queues: attaching and detaching, thread messages, peek, get and
// dispatch, and synchronous requests carried out by a window's owning thread.
#include "platform/queue.h"

#include <X11/XKBlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <bitset>
#include <chrono>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/testing.h"
#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

void detach(ThreadState& ts);

// The calling thread's state. A thread that ends without detaching its queue
// is detached as it ends: its windows go, the threads waiting for it are
// answered and its connection is closed.
struct ThreadStateHolder {
  std::unique_ptr<ThreadState> state;
  ~ThreadStateHolder() {
    if (state) detach(*state);
    state.reset();
  }
};
thread_local ThreadStateHolder threadState;
std::atomic<bool (*)()> blockingCheck{nullptr};

bool mayWait() {
  bool (*check)() = blockingCheck.load();
  return !(check && check());
}

void finishRequest(SyncRequest& req, bool ok, intptr_t result) {
  Registry& reg = registry();
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    req.ok = ok;
    req.result = result;
    req.finished = true;
  }
  reg.requestFinished.notify_all();
}

// Runs the synchronous requests that other threads wait for (or no longer
// wait for: those are dropped).
void runPendingRequests(ThreadState& ts) {
  XUse use;
  Registry& reg = registry();
  std::deque<std::shared_ptr<SyncRequest>> todo;
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto q = reg.queues.find(ts.queue);
    if (q == reg.queues.end()) return;
    todo.swap(q->second.requests);
  }
  for (auto& req : todo) {
    bool exists, cancelled;
    {
      std::lock_guard<std::mutex> lock(reg.mutex);
      exists = findWindow(reg, req->window) != nullptr;
      cancelled = req->cancelled;
    }
    if (cancelled) continue;
    if (!exists) {
      finishRequest(*req, false, 0);
      continue;
    }
    intptr_t result = req->work();
    finishRequest(*req, true, result);
  }
}

// The first window of this thread that is shown and waits for paint.
WindowId windowToPaint(Registry& reg, QueueId queue, Rect* area) {
  for (auto& [id, rec] : reg.windows) {
    if (rec.owner == queue && !rec.invalid.empty() && viewable(reg, rec)) {
      if (area) *area = rec.invalid;
      return id;
    }
  }
  return 0;
}

// Finds the next message: thread and posted window messages, then input, then
// paint. Taking a paint message validates its area.
bool nextMessage(ThreadState& ts, Message* out, bool take) {
  XUse use;
  if (ts.displayLost) return false;
  runPendingRequests(ts);
  pumpEvents(ts);
  Registry& reg = registry();
  std::unique_lock<std::mutex> lock(reg.mutex);
  auto q = reg.queues.find(ts.queue);
  if (q != reg.queues.end() && !q->second.posted.empty()) {
    if (out) *out = q->second.posted.front();
    if (take) q->second.posted.pop_front();
    return true;
  }
  if (!ts.input.empty()) {
    if (out) *out = ts.input.front();
    if (take) ts.input.pop_front();
    return true;
  }
  Rect area;
  WindowId window = windowToPaint(reg, ts.queue, &area);
  if (!window) return false;
  if (take) findWindow(reg, window)->invalid = Rect{};
  if (out) {
    *out = Message{};
    out->window = window;
    out->code = MSG_PAINT;
    out->rect = area;
  }
  return true;
}

// Sleeps until the connection has input, something is posted or requested,
// or ms milliseconds pass.
void waitForActivity(ThreadState& ts, int ms) {
  if (ts.displayLost) {
    poll(nullptr, 0, ms);
    return;
  }
  if (XQLength(ts.dpy) > 0) return;  // events already read from the connection
  if (ts.imDpy && XQLength(ts.imDpy) > 0) return;
  pollfd fds[3] = {{ConnectionNumber(ts.dpy), POLLIN, 0}, {ts.wakeFd, POLLIN, 0},
                   {ts.imDpy ? ConnectionNumber(ts.imDpy) : -1, POLLIN, 0}};
  poll(fds, 3, ms);
  if (fds[1].revents & POLLIN) {
    uint64_t count;
    if (read(ts.wakeFd, &count, sizeof count) < 0) count = 0;  // nonblocking: drained
  }
}

void finishAll(std::deque<std::shared_ptr<SyncRequest>>& waiting) {
  for (auto& req : waiting) finishRequest(*req, false, 0);
  waiting.clear();
}

void detach(ThreadState& ts) {
  XUse use;
  Registry& reg = registry();
  std::vector<WindowId> tops;
  std::deque<std::shared_ptr<SyncRequest>> waiting;
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto q = reg.queues.find(ts.queue);
    waiting.swap(q->second.requests);
    reg.queues.erase(q);  // from here on posts and new requests fail
    for (auto& [id, rec] : reg.windows)
      if (rec.owner == ts.queue && !rec.child) tops.push_back(id);
  }
  finishAll(waiting);
  for (WindowId id : tops) destroyOwnedWindow(ts, id);
  {
    std::vector<WindowId> left;  // children whose parent belongs to another thread
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (auto& [id, rec] : reg.windows)
      if (rec.owner == ts.queue) left.push_back(id);
    for (WindowId id : left) {
      reg.byXid.erase(reg.windows[id].xid);
      reg.windows.erase(id);
    }
  }
  closeInputMethod(ts);
  closeDisplay(ts.dpy, nullptr);
  close(ts.wakeFd);
}

}  // namespace

std::atomic<int> requestWaitMs{5000};

ThreadState* thisThread() { return threadState.state.get(); }

void wake(const QueueRec& queue) {
  uint64_t one = 1;
  if (queue.wakeFd >= 0 && write(queue.wakeFd, &one, sizeof one) < 0) {
    // the counter is full: the owner has plenty to wake it
  }
}

QueueRec* ownerQueue(Registry& reg, WindowId id) {
  WindowRec* rec = findWindow(reg, id);
  if (!rec) return nullptr;
  auto q = reg.queues.find(rec->owner);
  return q == reg.queues.end() ? nullptr : &q->second;
}

namespace {

std::atomic<void (*)()> heldInputReadHook{nullptr};

// The keys that the events queued so far change themselves.
struct QueuedChanges {
  const ThreadState* ts;
  std::bitset<256> keys;
};

Bool noteQueuedChange(Display*, XEvent* ev, XPointer arg) {
  auto& q = *reinterpret_cast<QueuedChanges*>(arg);
  if ((ev->type == KeyPress || ev->type == KeyRelease) && ev->xkey.keycode < 256) {
    q.keys.set(q.ts->keyTable.vk[ev->xkey.keycode]);
    q.keys.set(q.ts->keyTable.numpadVk[ev->xkey.keycode]);
  }
  return False;  // looked at, left in the queue
}

// Reads back the keys held before the event just taken is translated. The
// answer tells what is held after the events sent before it, which are queued
// behind that event by then: what they change is left to them.
void readBackKeysNow(ThreadState& ts) {
  HeldInput held = readHeldInput(ts, false);
  if (connectionLost(ts.dpy)) return;
  QueuedChanges queued{&ts, {}};
  XEvent unused;
  XCheckIfEvent(ts.dpy, &unused, noteQueuedChange, reinterpret_cast<XPointer>(&queued));
  held.keys |= queued.keys;
  held.changedByEvents = queued.keys;
  noteMissedReleases(ts, held);
}

// The buttons held just before a pointer event, as the event tells them: one
// the table holds that is up there was released where the thread did not see
// it (its window unmapped meanwhile, or another client's grab took it).
void catchUpOnButtons(ThreadState& ts, unsigned state, int rootX, int rootY) {
  HeldInput held;
  held.keys.set();
  held.buttons = ts.buttonsHeld;
  held.coversButtons = true;
  held.x = rootX;
  held.y = rootY;
  bool missed = false;
  for (unsigned button = Button1; button <= Button3; ++button) {
    unsigned bit = 1u << (button - 1);
    uint8_t vk = virtualKeyOfButton(button);
    if (!(ts.keys[vk] & 0x80) || (state & (Button1Mask << (button - 1)))) continue;
    held.keys.reset(vk);
    held.buttons &= ~bit;
    missed = true;
  }
  if (missed) noteMissedReleases(ts, held);
}

// A pointer event is taken with the keys and buttons as they are: a button
// the event shows up, and a key held while the keys went elsewhere (read
// back first before a press or a drag motion), came up unseen before it.
void catchUpBeforePointerInput(ThreadState& ts, const XEvent& ev) {
  switch (ev.type) {
    case ButtonPress:
    case ButtonRelease:
      catchUpOnButtons(ts, ev.xbutton.state, ev.xbutton.x_root, ev.xbutton.y_root);
      break;
    case MotionNotify:
      catchUpOnButtons(ts, ev.xmotion.state, ev.xmotion.x_root, ev.xmotion.y_root);
      break;
    case EnterNotify:
    case LeaveNotify:
      catchUpOnButtons(ts, ev.xcrossing.state, ev.xcrossing.x_root, ev.xcrossing.y_root);
      return;
    default: return;
  }
  if (ev.type == ButtonRelease) return;
  if ((ts.keyboardAway || ts.releasesToCheck || ts.checkingReleases) && anyHeld(ts, false))
    readBackKeysNow(ts);
}

// The input method's filters belong to its own connection: an event of the
// thread's connection goes through them as one of that connection. A server
// that did not answer took nothing. Xlib closes the input method of a
// server whose window went without a word to it.
bool filterThroughInputMethod(ThreadState& ts, const XEvent& ev) {
  if (!ts.imDpy) return false;
  XEvent copy = ev;
  copy.xany.display = ts.imDpy;
  if (ev.type == DestroyNotify) return XFilterEvent(&copy, None);
  bool filtered = false;
  bool answered = askInputMethod(ts, [&] { filtered = XFilterEvent(&copy, None); });
  return answered && filtered;
}

void handleEvent(ThreadState& ts, XEvent& ev) {
  catchUpBeforePointerInput(ts, ev);
  beforeInputMethod(ts, ev);
  // The input method's own traffic, or a key it took.
  bool filtered = filterThroughInputMethod(ts, ev);
  afterInputMethod(ts, ev);
  if (filtered)
    translateFilteredKey(ts, ev);
  else
    translateEvent(ts, ev);
}

// What the input method put back (committed text, keys it let through)
// and its server's traffic, read before the next event of the thread's
// connection: a key's answer follows the key.
void pumpInputMethodEvents(ThreadState& ts) {
  while (ts.imDpy) {
    bool more = XPending(ts.imDpy) > 0;
    if (!inputMethodConnected(ts) || !more) return;
    XEvent ev;
    XNextEvent(ts.imDpy, &ev);
    handleEvent(ts, ev);
  }
}

// The events that reached the connection so far.
void translateArrived(ThreadState& ts) {
  pumpInputMethodEvents(ts);
  for (int n = XPending(ts.dpy); n > 0; --n) {
    XEvent ev;
    XNextEvent(ts.dpy, &ev);
    handleEvent(ts, ev);
    pumpInputMethodEvents(ts);
  }
}

// An answer of the server tells what is held after the events sent before
// it; those that arrive with it may come from before or after it. A key or
// button that such an event changed is left to the events: only one that no
// event changed and that is no longer held was released unseen.
void checkHeldInput(ThreadState& ts) {
  for (bool buttons : {true, false}) {
    translateArrived(ts);
    uint8_t before[256];
    std::memcpy(before, ts.keys, sizeof before);
    unsigned buttonsBefore = ts.buttonsHeld;
    HeldInput held = readHeldInput(ts, buttons);
    if (void (*hook)() = heldInputReadHook.load()) {
      hook();
      XSync(ts.dpy, False);  // what the hook made arrives with the answer
    }
    translateArrived(ts);
    if (connectionLost(ts.dpy)) return;
    for (int vk = 0; vk < 256; ++vk)
      if ((before[vk] ^ ts.keys[vk]) & 0x80) {
        held.keys.set(size_t(vk));
        held.changedByEvents.set(size_t(vk));
      }
    unsigned changed = buttonsBefore ^ ts.buttonsHeld;
    held.buttons = (held.buttons & ~changed) | (ts.buttonsHeld & changed);
    noteMissedReleases(ts, held);
  }
}

// The check asked for by a focus change, a map or unmap, or a crossing with a
// button held. A press that arrives with one of its answers was made after
// what asked for it, so it is taken with the keys read back (a key released
// during another client's grab is up for it), not with the table as it was.
void checkReleases(ThreadState& ts) {
  ts.releasesToCheck = false;
  ts.checkingReleases = true;
  checkHeldInput(ts);
  ts.checkingReleases = false;
}

}  // namespace

// A lost connection is noticed by the call that meets it; from then on the
// thread makes no Xlib call on it.
void pumpEvents(ThreadState& ts) {
  if (ts.displayLost) return;
  for (;;) {
    pumpInputMethodEvents(ts);
    bool more = XPending(ts.dpy) > 0;
    if (connectionLost(ts.dpy)) {
      ts.displayLost = true;
      return;
    }
    if (!more && !ts.releasesToCheck) return;
    if (!more) {
      checkReleases(ts);
      continue;
    }
    XEvent ev;
    XNextEvent(ts.dpy, &ev);
    handleEvent(ts, ev);
  }
}

intptr_t callProc(const Message& msg) {
  WindowProc proc = nullptr;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    if (WindowRec* rec = findWindow(reg, msg.window)) proc = rec->proc;
  }
  return proc ? proc(msg) : 0;
}

bool runOnOwner(WindowId window, const std::function<intptr_t()>& work, intptr_t* result,
                bool kept) {
  ThreadState* self = thisThread();
  Registry& reg = registry();
  auto req = std::make_shared<SyncRequest>();
  bool wait = true;
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, window);
    if (!rec) return false;
    if (self && rec->owner == self->queue) {
      req.reset();
    } else {
      auto q = reg.queues.find(rec->owner);
      if (q == reg.queues.end()) return false;
      req->work = work;
      req->window = window;
      req->kept = kept;
      q->second.requests.push_back(req);
      wake(q->second);
      // A caller that holds what the owner may need (the library's lock)
      // would wait for ever: the owner carries the work out later.
      wait = mayWait();
    }
  }
  if (!req) {
    XUse use;
    intptr_t r = work();
    if (result) *result = r;
    return true;
  }
  if (!wait) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(requestWaitMs.load());
  std::unique_lock<std::mutex> lock(reg.mutex);
  while (!req->finished) {
    if (std::chrono::steady_clock::now() >= deadline) {
      req->cancelled = !req->kept;  // a blocked owner: give up; it drops what is not kept
      return false;
    }
    // A waiting window thread still answers requests made of it, so two
    // threads that wait for each other do not deadlock.
    reg.requestFinished.wait_for(lock, std::chrono::milliseconds(1));
    if (self && !req->finished) {
      lock.unlock();
      runPendingRequests(*self);
      lock.lock();
    }
  }
  if (result) *result = req->result;
  return req->ok;
}

bool runOnOwnerLater(WindowId window, const std::function<intptr_t()>& work) {
  ThreadState* self = thisThread();
  Registry& reg = registry();
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, window);
    if (!rec) return false;
    if (!self || rec->owner != self->queue) {
      auto q = reg.queues.find(rec->owner);
      if (q == reg.queues.end()) return false;
      auto req = std::make_shared<SyncRequest>();
      req->work = work;
      req->window = window;
      q->second.requests.push_back(req);  // nobody waits for it
      wake(q->second);
      return true;
    }
  }
  XUse use;
  work();
  return true;
}

}  // namespace plat::x11

namespace plat {

using namespace plat::x11;

QueueId attachQueue() {
  XUse use;
  if (ThreadState* ts = thisThread()) return ts->queue;
  Display* dpy = openDisplay();
  if (!dpy) return 0;
  auto ts = std::make_unique<ThreadState>();
  ts->dpy = dpy;
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(dpy, True, &detectable);  // repeats come as presses only
  buildKeyTable(dpy, ts->keyTable);
  readLockToggles(dpy, ts->keys);
  learnServerClock(*ts);
  startInputMethod(*ts);
  ts->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  Registry& reg = registry();
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    ts->queue = reg.nextQueue++;
    reg.queues[ts->queue].wakeFd = ts->wakeFd;
  }
  threadState.state = std::move(ts);
  return threadState.state->queue;
}

void detachQueue() {
  ThreadState* ts = thisThread();
  if (!ts) return;
  detach(*ts);
  threadState.state.reset();
}

QueueId currentQueue() {
  ThreadState* ts = thisThread();
  return ts ? ts->queue : 0;
}

bool post(QueueId queue, uint32_t code, intptr_t wparam, intptr_t lparam) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto q = reg.queues.find(queue);
  if (q == reg.queues.end()) return false;
  Message msg;
  msg.code = code;
  msg.wparam = wparam;
  msg.lparam = lparam;
  q->second.posted.push_back(msg);
  wake(q->second);
  return true;
}

bool peek(Message* out) {
  ThreadState* ts = thisThread();
  return ts && nextMessage(*ts, out, false);
}

bool take(Message& out) {
  ThreadState* ts = thisThread();
  return ts && nextMessage(*ts, &out, true);
}

bool get(Message& out) {
  ThreadState* ts = thisThread();
  if (!ts) return false;
  while (!nextMessage(*ts, &out, true)) {
    if (ts->displayLost) return false;
    waitForActivity(*ts, 1);
  }
  return true;
}

void waitForMessage(int ms) {
  ThreadState* ts = thisThread();
  if (ts)
    waitForActivity(*ts, ms);
  else
    poll(nullptr, 0, ms);
}

intptr_t dispatch(const Message& msg) {
  if (msg.window == 0) return 0;
  return callProc(msg);
}

intptr_t defaultWindowProc(const Message& msg) {
  if (msg.code == MSG_SYSKEYDOWN && msg.wparam == VK_F4 && (msg.lparam & kAltHeld)) {
    Message close;
    {
      Registry& reg = registry();
      std::lock_guard<std::mutex> lock(reg.mutex);
      close.window = topLevelOf(reg, msg.window);
    }
    close.code = MSG_CLOSE;
    if (close.window) postWindowMessage(close);
  }
  return 0;
}

intptr_t send(WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam, bool* ok) {
  Message msg;
  msg.window = window;
  msg.code = code;
  msg.wparam = wparam;
  msg.lparam = lparam;
  intptr_t result = 0;
  bool done = runOnOwner(window, [msg] { return callProc(msg); }, &result);
  if (ok) *ok = done;
  return done ? result : 0;
}

void setBlockingCallCheck(bool (*mustNotBlock)()) { blockingCheck.store(mustNotBlock); }

}  // namespace plat

namespace plat::testing {

int setRequestWaitMs(int ms) { return x11::requestWaitMs.exchange(ms); }

void setHeldInputReadHook(void (*hook)()) { x11::heldInputReadHook = hook; }

}  // namespace plat::testing
