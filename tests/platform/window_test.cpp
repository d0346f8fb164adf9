/*
 * Checks windows from both sides: what the platform layer reports and what the X server holds. A
 * WindowThread owns the windows and runs their message loop, while the test thread calls the
 * platform functions and uses its own Server connection to inspect windows or act as another
 * client. Messages reach a recording procedure whose log the tests read back. Since server notices
 * arrive later than the calls that cause them, tests either poll with waitUntil or post an empty
 * task to the owner to let its loop take a turn.
 */
#include <gtest/gtest.h>  // before Xlib, whose None macro breaks it

#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>

#include "platform/testing.h"
#include "platform/time.h"
#include "platform/window.h"
#include "window_thread_support.h"

using namespace testsupport;

namespace {

// The message log is shared by the whole process, so it is emptied before each test. The thread
// and the connection are members, so a fresh pair exists before SetUp runs; server is destroyed
// first, then thread, whose destructor ends the loop and joins it.
class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    clearRecorded();
    // A zero queue means attaching failed and the loop never started. A fatal failure here makes
    // gtest skip the test body.
    ASSERT_NE(thread.queue(), 0u);
    ASSERT_NE(server.dpy(), nullptr);
  }
  WindowThread thread;
  Server server;
};

TEST_F(Windows, NewWindowIsHiddenWithItsGeometryAndGetsCreateWithUserPointer) {
  int marker = 0;
  plat::WindowId w = thread.create(windowSpec(40, 50, 120, 80), &marker);
  ASSERT_NE(w, 0u);
  int x, y, width, height;
  ASSERT_TRUE(server.geometry(w, x, y, width, height));
  EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{40, 50, 120, 80}));
  EXPECT_FALSE(server.mapped(w));
  auto log = recorded(w);
  ASSERT_EQ(log.size(), 1u) << "a new window reports no move or size";
  EXPECT_EQ(log[0].msg.code, plat::MSG_CREATE);
  // The user pointer given at creation comes back unchanged in lparam of the create message.
  EXPECT_EQ(log[0].msg.lparam, reinterpret_cast<intptr_t>(&marker));
}

TEST_F(Windows, ChildWindowLivesInsideItsParent) {
  plat::WindowId parent = thread.create(windowSpec(10, 10, 200, 200));
  plat::WindowId child = thread.create(windowSpec(5, 6, 50, 40, parent, true));
  ASSERT_NE(child, 0u);
  EXPECT_EQ(server.parentOf(child), plat::testing::xWindowOf(parent));
  // A top-level window hangs directly under the root. It is never shown here, so a window manager
  // has had no mapping to react to by putting it in a frame.
  EXPECT_EQ(server.parentOf(parent), DefaultRootWindow(server.dpy()));
}

TEST_F(Windows, CreationIsRefusedForBadRequests) {
  plat::WindowId parent = thread.create(windowSpec(0, 0, 10, 10));
  // Only the id is kept: the window is gone when run returns, which makes it the dead parent of
  // the cases below.
  thread.run([&] { plat::destroyWindow(parent); });
  struct Case {
    const char* what;
    plat::WindowSpec request;
  } cases[] = {
      {"zero width", windowSpec(0, 0, 0, 10)},
      {"negative height", windowSpec(0, 0, 10, -1)},
      {"too large", windowSpec(0, 0, 40000, 10)},
      {"dead parent", windowSpec(0, 0, 10, 10, parent, true)},
      {"child without parent", windowSpec(0, 0, 10, 10, 0, true)},
  };
  for (const Case& c : cases) EXPECT_EQ(thread.create(c.request), 0u) << c.what;
  plat::WindowSpec unknown = windowSpec(0, 0, 10, 10);
  unknown.className = "NO_SUCH_CLASS";
  EXPECT_EQ(thread.create(unknown), 0u);
  // This call runs on the test's own thread, which never attached a queue, so an otherwise valid
  // request is refused.
  EXPECT_EQ(plat::createWindow(windowSpec(0, 0, 10, 10), nullptr), 0u) << "a thread without a queue";
}

TEST_F(Windows, DestroyingAParentDestroysItsChildrenParentFirst) {
  plat::WindowId parent = thread.create(windowSpec(0, 0, 100, 100));
  plat::WindowId child = thread.create(windowSpec(0, 0, 10, 10, parent, true));
  // The call returns after the owner has done the work, so the checks below need no waiting.
  EXPECT_TRUE(plat::destroyWindow(parent));  // from this thread: carried out by the owner
  EXPECT_FALSE(plat::windowExists(parent));
  EXPECT_FALSE(plat::windowExists(child));
  EXPECT_FALSE(plat::destroyWindow(parent));
  // The log holds messages of all windows in the order they were handled, so this list shows the
  // order of destruction as well as its extent.
  std::vector<plat::WindowId> destroyed;
  for (const Recorded& r : recorded())
    if (r.msg.code == plat::MSG_DESTROY) destroyed.push_back(r.msg.window);
  EXPECT_EQ(destroyed, (std::vector<plat::WindowId>{parent, child}));
  XWindowAttributes a;
  // XGetWindowAttributes returns zero for a window the server no longer has, which shows that the
  // child is gone there too and not just from the platform's records.
  EXPECT_FALSE(XGetWindowAttributes(server.dpy(), plat::testing::xWindowOf(child), &a));
}

TEST_F(Windows, ShowAndHideMapAndUnmap) {
  plat::WindowId w = thread.create(windowSpec(0, 0, 30, 30));
  EXPECT_TRUE(plat::showWindow(w, true));
  server.sync();
  EXPECT_TRUE(server.mapped(w));
  EXPECT_TRUE(plat::showWindow(w, false));
  server.sync();
  EXPECT_FALSE(server.mapped(w));
}

// Shows and hides made one after the other before the owner reads the
// server's notices of them: none is taken for a window manager restoring or
// minimising the window (a late "restored" once marked a hidden stage
// visible, and its next show did nothing); an unmap by another client after
// our show still is.
TEST_F(Windows, NoticesOfEarlierOwnShowsAndHidesAreNoActivation) {
  plat::WindowId w = thread.create(windowSpec(0, 0, 30, 30));
  // All five calls sit in one task, so the owner's loop cannot read any notice between them. The
  // notices of the early shows and hides are then read when the window is already in its final,
  // shown state.
  ASSERT_TRUE(thread.run([&] {
    plat::showWindow(w, true);
    plat::showWindow(w, false);
    plat::showWindow(w, true);
    plat::showWindow(w, false);
    plat::showWindow(w, true);
  }));
  ASSERT_TRUE(thread.run([] {}));  // the owner has read every notice
  for (const Recorded& r : recorded(w))
    EXPECT_NE(r.msg.code, uint32_t(plat::MSG_ACTIVATE)) << "wparam " << std::hex << r.msg.wparam;
  server.sync();
  EXPECT_TRUE(server.mapped(w));

  // This request comes from the test's connection, so the owner has no matching hide of its own
  // and must treat the notice as a change from outside.
  XUnmapWindow(server.dpy(), plat::testing::xWindowOf(w));
  server.sync();
  // The expected wparam is 65536: 1 in the high word and 0 in the low word. The notice reaches the
  // owner some time after the sync, hence the polling.
  EXPECT_TRUE(waitUntil([&] {
    for (const Recorded& r : recorded(w))
      if (r.msg.code == plat::MSG_ACTIVATE && r.msg.wparam == intptr_t(1) << 16) return true;
    return false;
  })) << "another client's unmap is a minimise";
}

TEST_F(Windows, OwnMovesReportAtOnceAndTheirEchoIsIgnored) {
  plat::WindowId w = thread.create(windowSpec(0, 0, 30, 30));
  plat::showWindow(w, true);
  // Creation and showing may have logged messages of their own; from here on only the moves below
  // count.
  clearRecorded();
  // Returns the move and size messages logged so far, and checks on the way that the procedure did
  // not run on the calling thread.
  auto geometryMessages = [&] {
    std::vector<plat::Message> out;
    for (const Recorded& r : recorded(w))
      if (r.msg.code == plat::MSG_MOVE || r.msg.code == plat::MSG_SIZE) {
        out.push_back(r.msg);
        EXPECT_NE(r.thread, std::this_thread::get_id()) << "run by the owning thread";
      }
    return out;
  };
  // Only the position differs from (0, 0, 30, 30), so one move message and no size message is due.
  // It is already logged when the call returns.
  ASSERT_TRUE(plat::moveResize(w, 7, 8, 30, 30));
  auto log = geometryMessages();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].code, plat::MSG_MOVE);
  // Now the position stays and the size changes, which must add a size message alone, with width
  // in wparam and height in lparam.
  ASSERT_TRUE(plat::moveResize(w, 7, 8, 60, 50));
  log = geometryMessages();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].code, plat::MSG_SIZE);
  EXPECT_EQ(log[1].wparam, 60);
  EXPECT_EQ(log[1].lparam, 50);
  // The sleep holds the owner while the server's notices arrive. The second, empty task can only
  // run after the loop has come round again, so the count is checked after that turn.
  thread.run([] { plat::sleepMs(50); });
  thread.run([] {});  // the echoes have been read and must have changed nothing
  EXPECT_EQ(geometryMessages().size(), 2u);
  int x, y, width, height;
  ASSERT_TRUE(server.geometry(w, x, y, width, height));
  EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{7, 8, 60, 50}));
}

// Two moves in one turn of the owner: the echo of the first is read only after
// the second was made, and must neither be reported nor undo the record.
TEST_F(Windows, TheEchoOfAnEarlierOwnMoveIsIgnored) {
  plat::WindowId w = thread.create(windowSpec(0, 0, 30, 30));
  plat::showWindow(w, true);
  ASSERT_TRUE(thread.run([&] {
    plat::moveResize(w, 11, 12, 40, 41);
    plat::moveResize(w, 13, 14, 42, 43);
  }));
  clearRecorded();
  ASSERT_TRUE(thread.run([] {}));  // the owner has read both echoes
  for (const Recorded& r : recorded(w))
    EXPECT_TRUE(r.msg.code != plat::MSG_MOVE && r.msg.code != plat::MSG_SIZE)
        << "echo reported as message " << r.msg.code << " (" << r.msg.wparam << ", "
        << r.msg.lparam << ")";
  int x, y, width, height;
  // windowGeometry gives the platform's own record. Had the echo of the first move been believed,
  // the record would have gone back to 11, 12, 40, 41.
  ASSERT_TRUE(plat::windowGeometry(w, x, y, width, height));
  EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{13, 14, 42, 43}));
}

// Another client resizes the window after the server has made the owner's
// own resize and before the owner's next request: its notice carries the
// serial of the owner's request, but it is a change, and it is reported.
Display* otherClient = nullptr;

// Called from inside moveResize, once the owner's request has been sent. It polls until the server
// shows width 60, the owner's new size, so that the foreign resize certainly comes second. XSync
// then makes sure the server has carried it out before moveResize goes on.
void resizeByOtherClientAfterOurs(plat::WindowId w) {
  unsigned long xid = plat::testing::xWindowOf(w);
  waitUntil([&] {
    XWindowAttributes a{};
    return XGetWindowAttributes(otherClient, xid, &a) && a.width == 60;
  });
  XResizeWindow(otherClient, xid, 128, 102);
  XSync(otherClient, False);
}

TEST_F(Windows, AnotherClientsResizeRightAfterOursIsNoEcho) {
  plat::WindowId w = thread.create(windowSpec(0, 0, 30, 30));
  plat::showWindow(w, true);
  // The hook reads this global, so it must be set before the hook is installed.
  otherClient = server.dpy();
  plat::testing::setMoveResizeSentHook(&resizeByOtherClientAfterOurs);
  bool moved = plat::moveResize(w, 5, 6, 60, 50);
  // The hook is removed before any assertion can leave the test, or later moves in this process
  // would be resized as well.
  plat::testing::setMoveResizeSentHook(nullptr);
  ASSERT_TRUE(moved);
  int x, y, width, height;
  ASSERT_TRUE(server.geometry(w, x, y, width, height));
  ASSERT_EQ((std::vector<int>{width, height}), (std::vector<int>{128, 102})) << "the other's last";
  // The server is already at 128 x 102, but the platform's record follows only when the owner
  // reads the notice. The foreign request changed the size alone, so the position remains 5, 6.
  ASSERT_TRUE(waitUntil([&] { return plat::windowGeometry(w, x, y, width, height) && width == 128; }))
      << "the record kept our size " << width << " x " << height;
  EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{5, 6, 128, 102}));
  // The record changes before the procedure hears of it: wait for the
  // second size message rather than read the messages at once.
  std::vector<intptr_t> sizes;
  // Two size messages give four numbers. The log is read from its start on each try, so the list
  // is cleared first; on a timeout the comparison below shows what did arrive.
  waitUntil([&] {
    sizes.clear();
    for (const Recorded& r : recorded(w))
      if (r.msg.code == plat::MSG_SIZE) sizes.insert(sizes.end(), {r.msg.wparam, r.msg.lparam});
    return sizes.size() >= 4;
  });
  EXPECT_EQ(sizes, (std::vector<intptr_t>{60, 50, 128, 102})) << "ours, then the other's";
}

TEST_F(Windows, MovesMadeByOthersArriveAsMessages) {
  plat::WindowId w = thread.create(windowSpec(0, 0, 30, 30));
  clearRecorded();
  // One foreign request changes both position and size, and must arrive as two messages, the move
  // before the size. Clearing the log above removed the create message, so the move is entry 0.
  XMoveResizeWindow(server.dpy(), plat::testing::xWindowOf(w), 100, 110, 70, 60);
  server.sync();
  ASSERT_TRUE(waitUntil([&] { return recorded(w).size() >= 2; }));
  auto log = recorded(w);
  EXPECT_EQ(log[0].msg.code, plat::MSG_MOVE);
  EXPECT_EQ(log[0].msg.wparam, 100);
  EXPECT_EQ(log[0].msg.lparam, 110);
  EXPECT_EQ(log[1].msg.code, plat::MSG_SIZE);
  int x, y, width, height;
  ASSERT_TRUE(plat::windowGeometry(w, x, y, width, height));
  EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{100, 110, 70, 60}));
}

TEST_F(Windows, CloseRequestFromTheWindowManagerArrivesAsClose) {
  plat::WindowId w = thread.create(windowSpec(0, 0, 30, 30));
  // Builds the client message by which a window manager asks for a close: the type is
  // WM_PROTOCOLS, and the first of the 32-bit data items names the protocol meant.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = plat::testing::xWindowOf(w);
  ev.xclient.message_type = XInternAtom(server.dpy(), "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = long(XInternAtom(server.dpy(), "WM_DELETE_WINDOW", False));
  // With an empty event mask the X server delivers the event to the client that created the
  // window, here the owner thread's connection.
  XSendEvent(server.dpy(), ev.xclient.window, False, NoEventMask, &ev);
  server.sync();
  ASSERT_TRUE(waitUntil([&] {
    auto c = recordedCodes(w);
    return std::find(c.begin(), c.end(), plat::MSG_CLOSE) != c.end();
  }));
  EXPECT_TRUE(plat::windowExists(w)) << "closing is the procedure's decision";
}

TEST_F(Windows, TopLevelWindowsCarryTheirProperties) {
  plat::WindowSpec s = windowSpec(0, 0, 30, 30);
  s.title = "Quintel \x83\x65\x83\x58\x83\x67";  // "Quintel テスト" in CP932
  plat::WindowId owner = thread.create(windowSpec(0, 0, 10, 10));
  // A parent without the child flag becomes an owner: the window stays top-level and names it in
  // WM_TRANSIENT_FOR, checked at the end.
  s.parent = owner;
  plat::WindowId w = thread.create(s);
  std::string type;
  EXPECT_EQ(server.property(w, "_NET_WM_NAME", &type), "Quintel \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88");
  EXPECT_EQ(type, "UTF8_STRING");
  XTextProperty name{};
  ASSERT_TRUE(XGetWMName(server.dpy(), plat::testing::xWindowOf(w), &name));
  char** list = nullptr;
  int count = 0;
  // WM_NAME may be stored in another text encoding, so Xlib converts it before the comparison.
  // Negative results are errors, while a positive one counts characters that could not be
  // converted, hence the test for at least Success.
  ASSERT_GE(Xutf8TextPropertyToTextList(server.dpy(), &name, &list, &count), Success);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(list[0], "Quintel \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88") << "WM_NAME";
  XFreeStringList(list);
  XFree(name.value);
  // The property holds two strings, each with its terminator: 14 + 8 = 22 bytes. The length is
  // given because the string would otherwise end at the first zero byte.
  EXPECT_EQ(server.property(w, "WM_CLASS"), std::string("test_platform\0Quintel\0", 22));
  std::string pid = server.property(w, "_NET_WM_PID", &type);
  // Xlib hands over 32-bit property items as an array of long, so one item takes sizeof(long)
  // bytes, which is 8 on 64-bit Linux. The same holds for the properties below.
  ASSERT_EQ(pid.size(), sizeof(long));
  EXPECT_EQ(*reinterpret_cast<const long*>(pid.data()), long(getpid()));
  std::string protocols = server.property(w, "WM_PROTOCOLS");
  ASSERT_EQ(protocols.size(), sizeof(long));
  EXPECT_EQ(Atom(*reinterpret_cast<const long*>(protocols.data())),
            XInternAtom(server.dpy(), "WM_DELETE_WINDOW", False));
  std::string motif = server.property(w, "_MOTIF_WM_HINTS");
  ASSERT_EQ(motif.size(), 5 * sizeof(long));
  // Item 0 is the flags word, in which the value 2 marks the decorations field, item 2, as the one
  // to be heeded.
  EXPECT_EQ(reinterpret_cast<const long*>(motif.data())[0], 2) << "decorations given";
  EXPECT_EQ(reinterpret_cast<const long*>(motif.data())[2], 0) << "and none";
  std::string transient = server.property(w, "WM_TRANSIENT_FOR");
  ASSERT_EQ(transient.size(), sizeof(long));
  EXPECT_EQ(Window(*reinterpret_cast<const long*>(transient.data())), plat::testing::xWindowOf(owner));
}

// In a part of the screen that no other test uses: tests run side by side.
TEST_F(Windows, WindowAtFindsTheDeepestShownEnabledWindow) {
  // The top window covers x 600 to 799 and y 400 to 599 on the screen, and the shown child, offset
  // by 20, covers 620 to 669 and 420 to 469. The point (630, 430) is thus in both, and (610, 410)
  // in the top window alone.
  plat::WindowId top = thread.create(windowSpec(600, 400, 200, 200));
  plat::WindowId child = thread.create(windowSpec(20, 20, 50, 50, top, true));
  // Covers (710, 510) but stays hidden, so a lookup there must pass through it to the top window.
  thread.create(windowSpec(100, 100, 50, 50, top, true));  // never shown
  plat::showWindow(top, true);
  plat::showWindow(child, true);
  server.sync();
  struct Case {
    const char* what;
    plat::Point at;
    plat::WindowId expected;
  } cases[] = {
      {"child", {630, 430}, child},
      {"top beside the child", {610, 410}, top},
      {"hidden child skipped", {710, 510}, top},
      {"desktop", {1275, 1015}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::windowAt(c.at), c.expected) << c.what;
  plat::enableWindow(child, false);
  EXPECT_EQ(plat::windowAt({630, 430}), top) << "disabled child gives its parent";
  // The child's origin on screen is (600 + 20, 400 + 20), so (630, 431) becomes (10, 11). Being
  // disabled does not affect the conversion.
  plat::Point p = plat::screenToClient(child, {630, 431});
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 11);
}

TEST_F(Windows, CursorsAreSetByTheOwner) {
  plat::WindowId w = thread.create(windowSpec(0, 0, 30, 30));
  // Only acceptance of each shape is checked; which cursor is displayed is not.
  for (auto kind : {plat::CursorKind::Arrow, plat::CursorKind::SizeNS, plat::CursorKind::SizeWE,
                    plat::CursorKind::SizeNWSE, plat::CursorKind::SizeNESW})
    EXPECT_TRUE(plat::setCursor(w, kind));
}

TEST_F(Windows, OperationsOnAGoneWindowFail) {
  plat::WindowId w = thread.create(windowSpec(0, 0, 30, 30));
  // The window is gone when this returns, so the calls below meet a dead id and must report
  // failure rather than wait for an owner.
  plat::destroyWindow(w);
  EXPECT_FALSE(plat::moveResize(w, 1, 1, 10, 10));
  EXPECT_FALSE(plat::showWindow(w, true));
  EXPECT_FALSE(plat::updateWindow(w));
  EXPECT_FALSE(plat::invalidate(w));
  EXPECT_FALSE(plat::enableWindow(w, false));
  EXPECT_FALSE(plat::setCursor(w, plat::CursorKind::Arrow));
  EXPECT_EQ(plat::send(w, plat::MSG_USER), 0);
}

}  // namespace
