// The bound on waiting for an input-method server. Xlib waits for the
// server's answer inside the call, without end: a server that is stopped, or
// one killed while a call waits (its end is told by an event that the
// waiting call does not look at), would hold the thread there for good.
// When the server has not answered within the bound, or its window went
// while the call waits, a watcher thread sends the alarm (see ImAlarm) from
// the connection of threads without a queue: Xlib's wait takes it and fails
// to read an answer from it, the call comes out failing, and the thread goes
// on without the input method.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/x11/state.h"

// Where Xlib lets a library convert an event as it is read (included last:
// it defines min and max).
#include <X11/Xlibint.h>
#undef min
#undef max

namespace plat::x11 {
namespace {

using Clock = std::chrono::steady_clock;

struct Wait {
  Display* imDpy = nullptr;
  ImAlarm alarm;
  Clock::time_point deadline;
  bool late = false;
};

// Never destroyed: a thread may still wait while the process exits.
struct Watch {
  std::mutex m;
  std::condition_variable changed;
  std::list<Wait> waits;
  // Input-method connections that read the destruction of a window (their
  // server's: none of their own is watched) since their input method opened.
  std::set<Display*> serverWindowGone;
  bool watcherRunning = false;
};
Watch& watch() {
  static auto* w = new Watch;
  return *w;
}

void sendMessage(Display* dpy, Window window, Atom type, long second) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  ev.xclient.data.l[1] = second;
  XSendEvent(dpy, window, False, NoEventMask, &ev);
}

// Xlib waits for three kinds of answer: a conversion of the server's
// selection as an input method opens, the server's connection message, and
// messages of the protocol; each wait looks for its answer at a window of
// its own. Each top-level window of the input method's connection gets the
// failing answer of each kind.
void sendAlarm(const ImAlarm& alarm) {
  XUse use;
  Display* dpy = appDisplay();
  if (!dpy || connectionLost(dpy)) return;
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    if ((children[i] & ~alarm.idMask) != alarm.idBase) continue;
    XEvent ev{};
    ev.xselection.type = SelectionNotify;
    ev.xselection.requestor = children[i];
    ev.xselection.property = None;
    XSendEvent(dpy, children[i], False, NoEventMask, &ev);
    sendMessage(dpy, children[i], alarm.protocol, long(alarm.nothing));
    sendMessage(dpy, children[i], alarm.connect, 0);
  }
  if (children) XFree(children);
  XFlush(dpy);
}

// Xlib's own conversion of the event, whose connection is an input
// method's: the wait on it, and those that begin before the input method is
// dropped, end at once.
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
std::atomic<WireToEvent> xlibDestroyNotify{nullptr};
Bool noteDestroyNotify(Display* dpy, XEvent* ev, xEvent* wire) {
  Bool kept = xlibDestroyNotify.load()(dpy, ev, wire);
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.m);
  w.serverWindowGone.insert(dpy);
  for (Wait& wait : w.waits)
    if (wait.imDpy == dpy) wait.deadline = Clock::now();
  w.changed.notify_all();
  return kept;
}

// Alarms each wait past its deadline (outside the lock: the connection may
// have to be opened); sleeps until the nearest deadline otherwise.
void watchWaits() {
  Watch& w = watch();
  std::unique_lock<std::mutex> lock(w.m);
  for (;;) {
    std::vector<ImAlarm> due;
    auto nearest = Clock::time_point::max();
    for (Wait& wait : w.waits) {
      if (wait.late) continue;
      if (Clock::now() >= wait.deadline) {
        wait.late = true;
        due.push_back(wait.alarm);
      } else {
        nearest = std::min(nearest, wait.deadline);
      }
    }
    if (!due.empty()) {
      lock.unlock();
      for (const ImAlarm& alarm : due) sendAlarm(alarm);
      lock.lock();
      continue;
    }
    if (nearest == Clock::time_point::max())
      w.changed.wait(lock);
    else
      w.changed.wait_until(lock, nearest);
  }
}

}  // namespace

std::atomic<int> imServerWaitMs{5000};

void watchServerWindow(Display* imDpy) {
  WireToEvent xlib = XESetWireToEvent(imDpy, DestroyNotify, noteDestroyNotify);
  if (xlib != noteDestroyNotify) xlibDestroyNotify = xlib;
}

void forgetServerWindow(Display* imDpy) {
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.m);
  w.serverWindowGone.erase(imDpy);
}

ImServerWait::ImServerWait(Display* dpy, const ImAlarm& alarm) {
  if (!dpy || !alarm.window) return;
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.m);
  auto deadline = Clock::now() + std::chrono::milliseconds(imServerWaitMs.load());
  if (w.serverWindowGone.count(dpy)) deadline = Clock::now();
  w.waits.push_back(Wait{dpy, alarm, deadline});
  entry = &w.waits.back();
  if (!w.watcherRunning) {
    w.watcherRunning = true;
    std::thread(watchWaits).detach();
  }
  w.changed.notify_all();
}

ImServerWait::~ImServerWait() {
  if (!entry) return;
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.m);
  w.waits.remove_if([this](const Wait& wait) { return &wait == entry; });
}

bool ImServerWait::late() const {
  if (!entry) return false;
  std::lock_guard<std::mutex> lock(watch().m);
  return static_cast<const Wait*>(entry)->late;
}

}  // namespace plat::x11

namespace plat::testing {

int setImServerWaitMs(int ms) { return x11::imServerWaitMs.exchange(ms); }

}  // namespace plat::testing
