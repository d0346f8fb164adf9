// Reading another owner's clipboard in increments: a read that runs out of
// time in the middle of one leaves nothing to the reads after it, and the
// owner is not left stuck in it. The clipboard is the display's, so these
// run on a display of their own, with the tests that type.
#include <gtest/gtest.h>  // before Xlib, whose None macro breaks it

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/clipboard.h"
#include "platform/testing.h"
#include "platform/time.h"
#include "support/wait.h"

using namespace testsupport;

namespace {

constexpr size_t kIncrement = 64 * 1024;
constexpr size_t kPasteCut = 1 << 20;

// Owns the clipboard on a connection of its own and answers every request
// for UTF-8 text in increments of 64 KiB, each filled with the next letter
// from A and sent delayMs after the reader asked for it. Transfers to the
// same window and property all go on at once, each on its own.
class SlowIncrementOwner {
 public:
  SlowIncrementOwner(int increments, unsigned delayMs) : count(increments), delay(delayMs) {
    dpy = XOpenDisplay(nullptr);
    window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    incr = XInternAtom(dpy, "INCR", False);
    XSetSelectionOwner(dpy, clipboard, window, CurrentTime);
    XSync(dpy, False);
    owning = XGetSelectionOwner(dpy, clipboard) == window;
    thread = std::thread([this] { serve(); });
  }
  ~SlowIncrementOwner() {
    stop = true;
    thread.join();
    XCloseDisplay(dpy);
  }
  // The text of one whole transfer.
  std::string text() const {
    std::string out;
    for (int i = 0; i < count; ++i) out += std::string(kIncrement, char('A' + i));
    return out;
  }
  bool owning = false;
  std::atomic<int> started{0}, finished{0}, begunDuringAnother{0};

 private:
  struct Transfer {
    Window requestor;
    Atom property;
    int sent = 0;
    uint32_t due = 0;  // when the next increment goes; 0 while the reader has not asked
  };
  void serve() {
    while (!stop) {
      while (XPending(dpy) > 0) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == SelectionRequest) answer(ev.xselectionrequest);
        if (ev.type == PropertyNotify && ev.xproperty.state == PropertyDelete) asked(ev.xproperty);
      }
      sendDue();
      pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
      poll(&fd, 1, 5);
    }
  }
  void answer(const XSelectionRequestEvent& req) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = req.requestor;
    reply.selection = req.selection;
    reply.target = req.target;
    reply.time = req.time;
    reply.property = None;
    if (req.target == utf8) {
      XSelectInput(dpy, req.requestor, PropertyChangeMask);
      long size = long(kIncrement) * count;
      XChangeProperty(dpy, req.requestor, req.property, incr, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&size), 1);
      transfers.push_back({req.requestor, req.property});
      reply.property = req.property;
      if (started > finished) ++begunDuringAnother;
      ++started;
    }
    XSendEvent(dpy, req.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(dpy);
  }
  // A deletion asks every transfer on that property that waits for it.
  void asked(const XPropertyEvent& ev) {
    for (Transfer& t : transfers)
      if (t.requestor == ev.window && t.property == ev.atom && t.due == 0 && t.sent <= count)
        t.due = plat::tickCount() + delay;
  }
  void sendDue() {
    uint32_t now = plat::tickCount();
    for (Transfer& t : transfers) {
      if (t.due == 0 || int32_t(now - t.due) < 0 || t.sent > count) continue;
      std::string part = t.sent < count ? std::string(kIncrement, char('A' + t.sent)) : "";
      XChangeProperty(dpy, t.requestor, t.property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(part.data()), int(part.size()));
      XFlush(dpy);
      t.due = 0;
      if (++t.sent > count) ++finished;
    }
  }

  const int count;
  const unsigned delay;
  Display* dpy;
  Window window;
  Atom clipboard, utf8, incr;
  std::vector<Transfer> transfers;
  std::atomic<bool> stop{false};
  std::thread thread;
};

// The second read gives up waiting for the owner to end the first transfer
// (which takes five increments of 800 ms) after its own 3 s, and asks while
// that one goes on: both transfers then run at once.
TEST(Clipboard, AReadAfterOneThatRanOutOfTimeInIncrementsGetsOnlyItsOwnText) {
  SlowIncrementOwner owner(4, 800);
  ASSERT_TRUE(owner.owning);
  EXPECT_EQ(plat::getClipboardText(300), "") << "no increment within the wait";
  ASSERT_EQ(owner.started, 1);
  std::string second = plat::getClipboardText(3000);
  EXPECT_EQ(owner.begunDuringAnother, 1) << "the transfers did not overlap";
  EXPECT_EQ(second.size(), owner.text().size());
  EXPECT_TRUE(second == owner.text()) << "starts with " << second.substr(0, 8);
  EXPECT_TRUE(waitUntil([&] { return owner.finished == 2; }))
      << "the owner ended " << owner.finished << " of its two transfers";
}

// Stops a process when the clipboard's thread is told an incremental
// transfer begins, before it asks for the first increment.
std::atomic<pid_t> stopAtIncrements{0};
void stopTheOwner() {
  if (pid_t pid = stopAtIncrements.exchange(0)) kill(pid, SIGSTOP);
}

// A common command-line owner of the text, in a file of the test's; it ends
// once it no longer owns the clipboard (see XclipOwner::end).
class XclipOwner {
 public:
  XclipOwner(const std::string& name, const std::string& text)
      : path(::testing::TempDir() + name), dpy(XOpenDisplay(nullptr)) {
    clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    Window before = XGetSelectionOwner(dpy, clipboard);
    const char* argv[] = {"xclip", "-quiet", "-i", "-selection", "clipboard", path.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, "xclip", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    owning = pid && waitUntil([&] {
      Window now = XGetSelectionOwner(dpy, clipboard);
      return now != None && now != before;
    });
  }
  ~XclipOwner() {
    end();
    XCloseDisplay(dpy);
    unlink(path.c_str());
  }
  // Takes the clipboard away: xclip lets go and ends.
  void end() {
    if (!pid) return;
    XSetSelectionOwner(dpy, clipboard, None, CurrentTime);
    XSync(dpy, False);
    int status = 0;
    if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
      ADD_FAILURE() << "xclip did not end";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    pid = 0;
  }
  std::string path;
  Display* dpy;
  Atom clipboard;
  pid_t pid = 0;
  bool owning = false;
};

// A common command-line owner holding tens of megabytes, stopped while the
// first read waits for its first increment and let go on afterwards.
TEST(Clipboard, AReadAfterOneThatRanOutOfTimeWithALargeOwnerGetsItsCutText) {
  std::string big;
  big.reserve(20u << 20);
  for (int i = 0; big.size() < (20u << 20); ++i) big += "line " + std::to_string(i) + "\n";
  XclipOwner xclip("clipboard_large.txt", big);
  ASSERT_TRUE(xclip.owning);
  pid_t owner = xclip.pid;

  stopAtIncrements = owner;
  plat::testing::setIncrementalReadHook(stopTheOwner);
  EXPECT_EQ(plat::getClipboardText(500), "") << "the owner stood still";
  plat::testing::setIncrementalReadHook(nullptr);
  EXPECT_EQ(stopAtIncrements, 0) << "no incremental transfer began";
  kill(owner, SIGCONT);
  std::string second = plat::getClipboardText(10000);
  EXPECT_EQ(second.size(), kPasteCut);
  EXPECT_TRUE(second == big.substr(0, kPasteCut)) << "starts with " << second.substr(0, 16);

  // The owner is not left in either transfer: another program's read gets
  // all of it (once the rest of the second is drained: this owner drops
  // requests that come during a transfer).
  // An xclip whose request was dropped waits for ever: the timeout ends it
  // for the next try. It is on the wall clock, since the wait spends no
  // processor time; twenty seconds for an answer of a fraction of one.
  size_t got = 0;
  EXPECT_TRUE(waitUntil([&] {
    FILE* p = popen("timeout 20 xclip -o -selection clipboard | wc -c", "r");
    char count[32] = {};
    if (p && fgets(count, sizeof count, p)) got = std::stoul(count);
    if (p) pclose(p);
    return got == big.size();
  }, 120000)) << got;

}

// The first read gives up while the owner has begun an incremental transfer
// and not sent its first increment; the owner then goes away. The transfer
// being drained will never end: the next read, of another owner, does not
// wait for it. Its wait of 20 s bounds the wait for drained transfers too:
// 10 s is far beyond a read of a few bytes, even on a loaded machine, and
// short of the whole wait.
TEST(Clipboard, AReadAfterAnIncrementalOwnerWentTakesNoWait) {
  {
    SlowIncrementOwner gone(4, 600000);
    ASSERT_TRUE(gone.owning);
    EXPECT_EQ(plat::getClipboardText(300), "") << "no increment within the wait";
    ASSERT_EQ(gone.started, 1);
  }
  XclipOwner next("clipboard_next.txt", "after");
  ASSERT_TRUE(next.owning);
  uint32_t start = plat::tickCount();
  EXPECT_EQ(plat::getClipboardText(20000), "after");
  EXPECT_LT(plat::tickCount() - start, 10000u) << "the read waited for the dead transfer";
}

// An owner that never answers: each read gives up after its wait, and the
// property it asked on serves the next. A thousand reads make a handful of
// names, not a thousand.
TEST(Clipboard, UnansweredReadsLeaveNoNamesBehind) {
  Display* dpy = XOpenDisplay(nullptr);
  Window silent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  XSetSelectionOwner(dpy, clipboard, silent, CurrentTime);
  XSync(dpy, False);
  ASSERT_EQ(XGetSelectionOwner(dpy, clipboard), silent);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(plat::getClipboardText(0), "") << i;
  EXPECT_EQ(XInternAtom(dpy, "QUINTEL_CLIPBOARD_20", True), Atom(None))
      << "a name per unanswered read";
  XSetSelectionOwner(dpy, clipboard, None, CurrentTime);
  XCloseDisplay(dpy);  // the requests it never read go with it
}

// Text of three-byte characters longer than the cut: 1 MiB falls inside a
// character, which is left out whole rather than read as a broken one.
TEST(Clipboard, ATextCutAtTheLimitEndsWithAWholeCharacter) {
  std::string text;
  for (size_t i = 0; i < 400000; ++i) text += "\xE3\x81\x82";  // あ
  ASSERT_NE(kPasteCut % 3, 0u);
  XclipOwner owner("clipboard_kana.txt", text);
  ASSERT_TRUE(owner.owning);
  std::string cp932 = plat::getClipboardText(10000);
  EXPECT_EQ(cp932.size(), kPasteCut / 3 * 2) << "two bytes a character in CP932";
  EXPECT_EQ(cp932.substr(cp932.size() - 2), "\x82\xA0") << "the last character is whole";
}

}  // namespace
