// The bound on waiting for an input-method server. Xlib waits for the
// server's answer inside the call, without end: a server that is stopped, or
// one killed while a call waits (its end is told by an event that the
// waiting call does not look at), would hold the thread there for good.
// When the server has not answered within the bound, a watcher thread sends
// the alarm (see ImAlarm) from the connection of threads without a queue:
// Xlib's wait takes it and fails to read an answer from it, the call comes
// out failing, and the thread goes on without the input method, as it does
// when the server goes.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

using Clock = std::chrono::steady_clock;

struct Wait {
  ImAlarm alarm;
  Clock::time_point deadline;
  bool late = false;
};

// Never destroyed: a thread may still wait while the process exits.
struct Watch {
  std::mutex m;
  std::condition_variable changed;
  std::list<Wait> waits;
  bool watcherRunning = false;
};
Watch& watch() {
  static auto* w = new Watch;
  return *w;
}

void sendAlarm(const ImAlarm& alarm) {
  XUse use;
  Display* dpy = appDisplay();
  if (!dpy || connectionLost(dpy)) return;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = alarm.window;
  ev.xclient.message_type = alarm.protocol;
  ev.xclient.format = 32;
  ev.xclient.data.l[1] = long(alarm.nothing);
  XSendEvent(dpy, alarm.window, False, NoEventMask, &ev);
  XFlush(dpy);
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

ImServerWait::ImServerWait(Display* dpy, const ImAlarm& alarm) {
  if (!dpy || !alarm.window) return;
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.m);
  auto deadline = Clock::now() + std::chrono::milliseconds(imServerWaitMs.load());
  w.waits.push_back(Wait{alarm, deadline});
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
