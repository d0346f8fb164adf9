// The CLIPBOARD selection: one thread of the layer, with a connection and a
// hidden window of its own, owns the selection for the process and answers
// other programs' requests, and asks other owners for their text. Callers
// hand it jobs and wait a bounded time for the answer.
#include "platform/clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <climits>
#include <list>
#include <string>
#include <condition_variable>
#include <thread>

#include "platform/cp932.h"
#include "platform/testing.h"
#include "platform/time.h"
#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

constexpr size_t kIncrChunk = 64 * 1024;   // larger answers go in increments of this
constexpr size_t kMaxPaste = 1 << 20;       // bytes kept of another owner's text
constexpr uint32_t kIncrIdleMs = 5000;      // a reader that stops taking increments is dropped
constexpr int kJobSlackMs = 2000;           // beyond a job's own time limit

std::atomic<void (*)()> incrementalReadHook{nullptr};

// Code points of UTF-8 (bad bytes are skipped) into Latin-1; others become '?'.
std::string utf8ToLatin1(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) {
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    size_t j = 1;
    for (; j <= size_t(extra) && i + j < utf8.size(); ++j)
      cp = cp << 6 | (static_cast<unsigned char>(utf8[i + j]) & 0x3F);
    i += j;
    out += cp <= 0xFF ? char(cp) : '?';
  }
  return out;
}

std::string latin1ToUtf8(const std::string& latin1) {
  std::string out;
  for (char ch : latin1) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += char(0xC0 | c >> 6);
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string upToNul(std::string text) {
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

// A read of another owner's text, on a property of its own of the window
// until the owner is done with it. One the reader gave up on (abandoned; or
// full, its text complete) is drained: each increment that still comes is
// deleted unread, which asks the owner for the next, until the empty one
// that ends the transfer.
struct Incoming {
  Atom property = 0;
  Atom target = 0;
  Time time = 0;
  Window owner = 0;  // the selection's owner as the request went
  enum Stage { Asked, Incremental, Done } stage = Asked;
  bool abandoned = false;
  bool refused = false;  // no text of the target
  std::string data;
  uint32_t lastProgress = 0;  // the request, the answer or the last increment

  // kMaxPaste bytes taken: the rest is drained.
  bool full() const { return data.size() >= kMaxPaste; }
};

// What a request for one target came to.
enum class Reply { Text, Refused, NoAnswer };

// An answer too large for one property, handed out as the reader deletes
// each increment.
struct Outgoing {
  Window requestor = 0;
  Atom property = 0;
  Atom type = 0;
  std::string data;
  size_t offset = 0;
  bool finished = false;  // the closing empty increment is written
  uint32_t lastActivity = 0;
};

class Clipboard {
 public:
  // Started on first use; lives as long as the process. Null without a display.
  static Clipboard* instance();

  // Runs work on the clipboard thread and waits at most ms for it; false
  // when it did not finish in time or the connection is lost.
  bool run(const std::function<void()>& work, int ms);

  bool own(const std::string& utf8);
  std::string read(int waitMs);

 private:
  explicit Clipboard(Display* dpy);
  void loop();
  void runJobs();
  void handle(XEvent& ev);
  void serve(const XSelectionRequestEvent& req);
  bool answer(const XSelectionRequestEvent& req, Atom property);
  void sendIncrement(Outgoing& out);
  void onPropertyNotify(const XPropertyEvent& ev);
  void dropStaleTransfers();
  void dropDeadDrains();
  void dropDrain(std::list<Incoming>::iterator it);
  // Handles events until done() holds or deadline passes.
  bool pumpUntil(const std::function<bool()>& done, uint32_t deadline);
  Time serverTime();
  Reply convert(Atom target, Window owner, int waitMs, std::string& out);
  Reply endRequest(std::list<Incoming>::iterator it, std::string& out);
  void onSelectionNotify(const XSelectionEvent& ev);
  void onLateAnswer(const XSelectionEvent& ev);
  void onIncrement(Incoming& in);
  std::list<Incoming>::iterator requestOf(const XSelectionEvent& ev);
  Incoming* transferOn(Atom prop, Incoming::Stage stage);
  void progress(Incoming& in);
  void finish(Incoming& in);
  Atom freeProperty();
  std::string takeProperty(Atom prop, Atom* type);
  Atom propertyType(Atom prop, unsigned long& bytes);

  Display* dpy;
  Window window = 0;
  Atom clipboard, targets, utf8, text, incr, timestamp;
  int wakeFd = -1;
  std::mutex jobsMutex;
  std::deque<std::function<void()>> jobs;
  // When a read last heard from its owner: a caller waits on while the
  // transfer it waits for goes on.
  std::atomic<uint32_t> progressAt{0};

  // Touched by the clipboard thread only.
  bool owning = false;
  Time ownedSince = 0;
  std::string owned;  // UTF-8
  std::vector<Outgoing> outgoing;
  std::list<Incoming> incoming;  // oldest first
  std::vector<Atom> properties;  // made for reads so far: free unless a transfer of incoming is on it
  // Properties of drained transfers dropped unfinished: their owner may
  // still write there, so no other read uses them.
  std::vector<Atom> retired;
  bool timeSeen = false;
  Time seenTime = 0;
};

Clipboard* Clipboard::instance() {
  static Clipboard* clip = [] () -> Clipboard* {
    Display* dpy = openDisplay();
    if (!dpy) return nullptr;
    auto* c = new Clipboard(dpy);  // the thread uses it until the process ends
    std::thread([c] { c->loop(); }).detach();
    return c;
  }();
  return clip;
}

Clipboard::Clipboard(Display* d) : dpy(d) {
  XUse use;
  window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(dpy, window, PropertyChangeMask);
  clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  targets = XInternAtom(dpy, "TARGETS", False);
  utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  text = XInternAtom(dpy, "TEXT", False);
  incr = XInternAtom(dpy, "INCR", False);
  timestamp = XInternAtom(dpy, "TIMESTAMP", False);
  XFlush(dpy);
  wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

bool Clipboard::run(const std::function<void()>& work, int ms) {
  struct Done {
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
  };
  auto done = std::make_shared<Done>();
  {
    std::lock_guard<std::mutex> hold(jobsMutex);
    jobs.push_back([work, done] {
      work();
      std::lock_guard<std::mutex> lock(done->m);
      done->finished = true;
      done->cv.notify_all();
    });
  }
  uint64_t one = 1;
  if (write(wakeFd, &one, sizeof one) < 0) {
    // the counter is full: the thread has plenty to wake it
  }
  // The wait starts again with each step of a transfer: a large text that
  // keeps coming is not cut off, an owner that stops answering is.
  uint32_t start = tickCount();
  std::unique_lock<std::mutex> lock(done->m);
  while (!done->finished) {
    uint32_t from = progressAt.load();
    if (int32_t(from - start) < 0) from = start;
    int32_t left = int32_t(from + uint32_t(ms) - tickCount());
    if (left <= 0) return false;
    done->cv.wait_for(lock, std::chrono::milliseconds(std::min(left, 100)));
  }
  return true;
}

void Clipboard::loop() {
  for (;;) {
    {
      XUse use;
      if (connectionLost(dpy)) return;  // callers time out
      while (XPending(dpy) > 0 && !connectionLost(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        handle(ev);
      }
      runJobs();
      dropStaleTransfers();
    }
    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    poll(fds, 2, 1000);
    uint64_t count;
    if ((fds[1].revents & POLLIN) && ::read(wakeFd, &count, sizeof count) < 0) count = 0;
  }
}

void Clipboard::runJobs() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> hold(jobsMutex);
      if (jobs.empty()) return;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    job();
  }
}

bool Clipboard::pumpUntil(const std::function<bool()>& done, uint32_t deadline) {
  for (;;) {
    while (XPending(dpy) > 0) {
      if (connectionLost(dpy)) return false;
      XEvent ev;
      XNextEvent(dpy, &ev);
      handle(ev);
      if (done()) return true;
    }
    if (done()) return true;
    int32_t left = int32_t(deadline - tickCount());
    if (left <= 0 || connectionLost(dpy)) return false;
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    poll(&fd, 1, left < 50 ? left : 50);
  }
}

void Clipboard::handle(XEvent& ev) {
  switch (ev.type) {
    case SelectionRequest: serve(ev.xselectionrequest); break;
    case SelectionClear:
      if (ev.xselectionclear.selection == clipboard && ev.xselectionclear.time >= ownedSince) {
        owning = false;
        owned.clear();
      }
      break;
    case SelectionNotify:
      if (ev.xselection.requestor == window) onSelectionNotify(ev.xselection);
      break;
    case PropertyNotify: onPropertyNotify(ev.xproperty); break;
    default: break;
  }
}

// Our own window's properties tell the server's time and bring the
// increments of our reads; a reader's deletions ask for our next increment.
void Clipboard::onPropertyNotify(const XPropertyEvent& ev) {
  if (ev.window == window) {
    timeSeen = true;
    seenTime = ev.time;
    if (ev.state != PropertyNewValue) return;
    if (Incoming* in = transferOn(ev.atom, Incoming::Incremental)) onIncrement(*in);
    return;
  }
  if (ev.state != PropertyDelete) return;
  for (Outgoing& out : outgoing)
    if (out.requestor == ev.window && out.property == ev.atom) sendIncrement(out);
  std::vector<Outgoing> live;
  for (Outgoing& out : outgoing)
    if (!out.finished) live.push_back(std::move(out));
  outgoing.swap(live);
}

void Clipboard::sendIncrement(Outgoing& out) {
  size_t n = std::min(kIncrChunk, out.data.size() - out.offset);
  XChangeProperty(dpy, out.requestor, out.property, out.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(out.data.data() + out.offset), int(n));
  out.offset += n;
  out.finished = n == 0;
  out.lastActivity = tickCount();
  XFlush(dpy);
}

// Answers whose reader stopped taking increments, and drained transfers
// whose owner stopped sending them, are dropped.
void Clipboard::dropStaleTransfers() {
  uint32_t now = tickCount();
  std::vector<Outgoing> live;
  for (Outgoing& out : outgoing)
    if (now - out.lastActivity < kIncrIdleMs) live.push_back(std::move(out));
  outgoing.swap(live);
  for (auto it = incoming.begin(); it != incoming.end();) {
    auto next = std::next(it);
    if (it->abandoned && it->stage == Incoming::Incremental && now - it->lastProgress >= kIncrIdleMs)
      dropDrain(it);
    it = next;
  }
}

void Clipboard::dropDrain(std::list<Incoming>::iterator it) {
  retired.push_back(it->property);
  incoming.erase(it);
}

// A drained transfer whose owner's window is gone will never end.
void Clipboard::dropDeadDrains() {
  for (auto it = incoming.begin(); it != incoming.end();) {
    auto next = std::next(it);
    XWindowAttributes attrs;
    if (it->abandoned && it->stage == Incoming::Incremental &&
        !XGetWindowAttributes(dpy, it->owner, &attrs))
      dropDrain(it);
    it = next;
  }
}

void Clipboard::serve(const XSelectionRequestEvent& req) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = dpy;
  reply.requestor = req.requestor;
  reply.selection = req.selection;
  reply.target = req.target;
  reply.time = req.time;
  reply.property = None;
  Atom prop = req.property != None ? req.property : req.target;  // an old client's request
  bool current = req.time == CurrentTime || req.time >= ownedSince;
  if (req.selection == clipboard && owning && current && answer(req, prop)) reply.property = prop;
  XSendEvent(dpy, req.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy);
}

bool Clipboard::answer(const XSelectionRequestEvent& req, Atom prop) {
  if (req.target == targets) {
    Atom list[] = {targets, timestamp, utf8, XA_STRING, text};
    XChangeProperty(dpy, req.requestor, prop, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(list), 5);
    return true;
  }
  if (req.target == timestamp) {
    long t = long(ownedSince);
    XChangeProperty(dpy, req.requestor, prop, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&t), 1);
    return true;
  }
  if (req.target != utf8 && req.target != text && req.target != XA_STRING) return false;
  Atom type = req.target == XA_STRING ? XA_STRING : utf8;
  std::string data = type == XA_STRING ? utf8ToLatin1(owned) : owned;
  if (data.size() <= kIncrChunk) {
    XChangeProperty(dpy, req.requestor, prop, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    return true;
  }
  // The reader deletes the INCR property to ask for the first increment.
  XSelectInput(dpy, req.requestor, PropertyChangeMask);
  long size = long(data.size());
  XChangeProperty(dpy, req.requestor, prop, incr, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&size), 1);
  Outgoing out;
  out.requestor = req.requestor;
  out.property = prop;
  out.type = type;
  out.data = std::move(data);
  out.lastActivity = tickCount();
  outgoing.push_back(std::move(out));
  return true;
}

// A zero-length append to our own property brings its time back.
Time Clipboard::serverTime() {
  timeSeen = false;
  XChangeProperty(dpy, window, timestamp, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
  XFlush(dpy);
  pumpUntil([this] { return timeSeen; }, tickCount() + 1000);
  return timeSeen ? seenTime : CurrentTime;
}

bool Clipboard::own(const std::string& utf8Text) {
  Time now = serverTime();
  XSetSelectionOwner(dpy, clipboard, window, now);
  if (XGetSelectionOwner(dpy, clipboard) != window) return false;
  owning = true;
  ownedSince = now;
  owned = utf8Text;
  return true;
}

std::string Clipboard::takeProperty(Atom prop, Atom* type) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(dpy, window, prop, 0, LONG_MAX / 4, True, AnyPropertyType, &actual,
                         &format, &items, &after, &data) == Success && data) {
    out.assign(reinterpret_cast<char*>(data), items * size_t(format == 32 ? sizeof(long) : format / 8));
  }
  if (data) XFree(data);
  if (type) *type = actual;
  return out;
}

// A property's type and length in bytes, none of its data.
Atom Clipboard::propertyType(Atom prop, unsigned long& bytes) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0;
  unsigned char* data = nullptr;
  bytes = 0;
  if (XGetWindowProperty(dpy, window, prop, 0, 0, False, AnyPropertyType, &actual, &format,
                         &items, &bytes, &data) != Success)
    actual = None;
  if (data) XFree(data);
  return actual;
}

// A property no transfer uses: one made earlier whose owner is done with
// it, or a new one.
Atom Clipboard::freeProperty() {
  for (Atom prop : properties)
    if (std::none_of(incoming.begin(), incoming.end(),
                     [&](const Incoming& in) { return in.property == prop; }) &&
        std::find(retired.begin(), retired.end(), prop) == retired.end())
      return prop;
  std::string name = "QUINTEL_CLIPBOARD_" + std::to_string(properties.size());
  properties.push_back(XInternAtom(dpy, name.c_str(), False));
  return properties.back();
}

Incoming* Clipboard::transferOn(Atom prop, Incoming::Stage stage) {
  for (Incoming& in : incoming)
    if (in.property == prop && in.stage == stage) return &in;
  return nullptr;
}

// The request an answer is for: the one on its property, of its time (an
// answer to an earlier request on that property, given up on, is none of
// its business) or, for a refusal (which names none), the oldest of its
// target unanswered, of its time when the owner gave that back.
std::list<Incoming>::iterator Clipboard::requestOf(const XSelectionEvent& ev) {
  auto asked = [&](const Incoming& in) {
    return in.stage == Incoming::Asked && in.target == ev.target &&
           (ev.property == None ||
            (in.property == ev.property && (ev.time == in.time || ev.time == CurrentTime)));
  };
  auto first = incoming.end();
  for (auto it = incoming.begin(); it != incoming.end(); ++it) {
    if (!asked(*it)) continue;
    if (ev.property != None || it->time == ev.time) return it;
    if (first == incoming.end()) first = it;
  }
  return first;
}

void Clipboard::progress(Incoming& in) {
  in.lastProgress = tickCount();
  progressAt = in.lastProgress;
}

// A transfer nobody waits for ends here, and its property is free again;
// the reader ends its own (endRequest).
void Clipboard::finish(Incoming& in) {
  in.stage = Incoming::Done;
  if (!in.abandoned) return;
  for (auto it = incoming.begin(); it != incoming.end(); ++it)
    if (&*it == &in) {
      incoming.erase(it);
      return;
    }
}

// An answer to a request given up on: deleted unread, and an incremental
// transfer it begins is drained. Left alone when a request waits on that
// property: the late answer wrote over it, and the current answer, when it
// comes, writes again.
void Clipboard::onLateAnswer(const XSelectionEvent& ev) {
  if (ev.property == None || transferOn(ev.property, Incoming::Asked)) return;
  unsigned long bytes = 0;
  if (propertyType(ev.property, bytes) == incr) {
    Incoming drain;
    drain.property = ev.property;
    drain.target = ev.target;
    drain.time = ev.time;
    drain.owner = XGetSelectionOwner(dpy, clipboard);
    drain.stage = Incoming::Incremental;
    drain.abandoned = true;
    progress(drain);
    incoming.push_back(drain);
  }
  XDeleteProperty(dpy, window, ev.property);
  XFlush(dpy);
}

// An owner's answer: the text, a refusal, or the start of an incremental
// transfer, whose first increment the deletion of the property asks for.
void Clipboard::onSelectionNotify(const XSelectionEvent& ev) {
  auto it = requestOf(ev);
  if (it == incoming.end()) return onLateAnswer(ev);
  Incoming& in = *it;
  progress(in);
  if (ev.property == None) {
    in.refused = true;
    return finish(in);
  }
  unsigned long bytes = 0;
  if (propertyType(in.property, bytes) == incr) {
    if (!in.abandoned)
      if (void (*hook)() = incrementalReadHook.load()) hook();
    in.stage = Incoming::Incremental;
    XDeleteProperty(dpy, window, in.property);
    XFlush(dpy);
    return;
  }
  Atom type = None;
  if (in.abandoned)
    XDeleteProperty(dpy, window, in.property);
  else
    in.data = takeProperty(in.property, &type);
  in.refused = type == None;
  finish(in);
}

// Each increment is taken by deleting it; an empty one ends the text. Past
// kMaxPaste bytes, or once the reader gave up, the increments are deleted
// unread.
void Clipboard::onIncrement(Incoming& in) {
  progress(in);
  unsigned long bytes = 0;
  if (in.abandoned || in.full()) {
    propertyType(in.property, bytes);
    XDeleteProperty(dpy, window, in.property);
    XFlush(dpy);
    if (bytes == 0) finish(in);
    return;
  }
  std::string part = takeProperty(in.property, nullptr);
  XFlush(dpy);
  if (part.empty()) return finish(in);
  in.data += part.substr(0, kMaxPaste - in.data.size());
}

// Asks the owner for one target on a property of the request's own, and
// waits while the answer and its increments keep coming, each within waitMs
// of the one before.
Reply Clipboard::convert(Atom target, Window owner, int waitMs, std::string& out) {
  Incoming request;
  request.property = freeProperty();
  request.target = target;
  request.owner = owner;
  request.time = serverTime();
  incoming.push_back(request);
  auto it = std::prev(incoming.end());
  XConvertSelection(dpy, clipboard, target, it->property, window, it->time);
  XFlush(dpy);
  progress(*it);
  auto done = [&] { return it->stage == Incoming::Done || it->full(); };
  while (!done()) {
    uint32_t since = it->lastProgress;
    auto stepped = [&] { return done() || it->lastProgress != since; };
    if (!pumpUntil(stepped, since + uint32_t(waitMs))) break;
  }
  return endRequest(it, out);
}

// A UTF-8 text of kMaxPaste bytes or more ends at the last whole character
// of its first kMaxPaste bytes.
void cutAtCharacter(std::string& text) {
  if (text.size() < kMaxPaste) return;
  text.resize(kMaxPaste);
  size_t lead = text.size();
  while (lead > 0 && text.size() - lead < 3 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
    --lead;
  if (lead == 0) return;
  --lead;
  unsigned char c = static_cast<unsigned char>(text[lead]);
  size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (text.size() - lead < length) text.resize(lead);
}

// The reader is done with its request: what came is its text, and what
// still comes of it is drained. A request that had no answer is dropped at
// once: its property is free for the next (a late answer to it is told
// apart by its time), so unanswered requests leave no names behind.
Reply Clipboard::endRequest(std::list<Incoming>::iterator it, std::string& out) {
  Reply reply = it->full() || (it->stage == Incoming::Done && !it->refused) ? Reply::Text
                : it->stage == Incoming::Done                               ? Reply::Refused
                                                                            : Reply::NoAnswer;
  out = std::move(it->data);
  if (reply == Reply::Text && it->target == utf8) cutAtCharacter(out);
  it->data.clear();
  it->abandoned = true;
  if (it->stage == Incoming::Done || it->stage == Incoming::Asked) incoming.erase(it);
  return reply;
}

std::string Clipboard::read(int waitMs) {
  Window owner = XGetSelectionOwner(dpy, clipboard);
  if (owner == None) return "";
  if (owner == window) return owning ? owned : "";
  // An owner may serve one transfer at a time and drop the requests that
  // come meanwhile: the transfers given up on end first, for as long as the
  // read would wait for its own.
  auto draining = [this] {
    for (const Incoming& in : incoming)
      if (in.abandoned && in.stage == Incoming::Incremental) return true;
    return false;
  };
  dropDeadDrains();
  pumpUntil([&] { return !draining(); }, tickCount() + uint32_t(waitMs));
  std::string bytes;
  Reply reply = convert(utf8, owner, waitMs, bytes);
  if (reply == Reply::Text) return upToNul(bytes);
  if (reply == Reply::Refused && convert(XA_STRING, owner, waitMs, bytes) == Reply::Text)
    return latin1ToUtf8(upToNul(bytes));
  return "";
}

}  // namespace
}  // namespace plat::x11

namespace plat {

using x11::Clipboard;

bool setClipboardText(const std::string& cp932) {
  Clipboard* clip = Clipboard::instance();
  if (!clip) return false;
  auto utf8 = std::make_shared<std::string>(cp932ToUtf8(x11::upToNul(cp932)));
  auto ok = std::make_shared<bool>(false);
  bool finished = clip->run([clip, utf8, ok] { *ok = clip->own(*utf8); }, 1000 + x11::kJobSlackMs);
  return finished && *ok;
}

std::string getClipboardText(int waitMs) {
  Clipboard* clip = Clipboard::instance();
  if (!clip) return "";
  if (waitMs < 0) waitMs = 0;
  auto result = std::make_shared<std::string>();
  bool finished = clip->run([clip, result, waitMs] { *result = clip->read(waitMs); },
                            waitMs + x11::kJobSlackMs);
  return finished ? utf8ToCp932(*result) : "";
}

namespace testing {

void setIncrementalReadHook(void (*hook)()) { x11::incrementalReadHook = hook; }

}  // namespace testing
}  // namespace plat
