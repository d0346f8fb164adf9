// Buttons and keys released where the program could not see them (its
// window unmapped meanwhile, another client's grab, the focus elsewhere) are
// up for it: moves stamp nothing without the button, and a click is white
// without the key.
#include "program_support.h"  // gtest before Xlib

#include <X11/keysym.h>

#include <memory>
#include <string>

#include "support/foreign_window.h"

using namespace program_test;

namespace {

enum Widget { BlackButton = 4, Board = 5 };

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

class HeldInput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program.start()) << "the program's window did not appear"; }
  void TearDown() override {
    XUngrabPointer(dpy(), CurrentTime);
    XUngrabKeyboard(dpy(), CurrentTime);
    program.key(XK_a, false);
  }

  Display* dpy() { return program.dpy(); }
  // Below the board's visible rows, off the window.
  void moveOff() { program.pointerTo(50, 950); }
  void blackenBoard() {
    program.clickWidget(BlackButton, 25, 8);
    moveOff();
    ASSERT_TRUE(program.boardTurnsBlack());
  }
  ScreenRect board() { return program.screenRect(program.widgets[Board]); }
  bool litIn(uint32_t rgb) {
    for (const Lit& cell : program.litCells())
      if (cell.rgb == rgb) return true;
    return false;
  }
  bool comesLitIn(uint32_t rgb) {
    return waitFor([&] { return litIn(rgb); }, kComesWithinMs);
  }

  RunningProgram program;
};

// Where the release of a button held across a minimise and restore goes.
enum class ButtonReleased { OutsideTheWindow, DuringAnotherClientsPointerGrab };

class AButtonReleasedUnseen : public HeldInput,
                              public ::testing::WithParamInterface<ButtonReleased> {};

TEST_P(AButtonReleasedUnseen, IsUpAfterTheWindowIsRestored) {
  blackenBoard();
  ScreenRect b = board();
  // The press, with S held, stamps a green glider; the button stays down.
  program.pointerTo(b.x + 60, b.y + 400);
  program.key(XK_s, true);
  program.button(true);
  program.key(XK_s, false);
  ASSERT_TRUE(comesLitIn(kGreen)) << "the press is seen";
  // As a window manager minimises the window and restores it: the pointer's
  // grab for the button ends with the unmap.
  XUnmapWindow(dpy(), program.frame);
  program.server.sync();
  XMapWindow(dpy(), program.frame);
  program.server.sync();
  ASSERT_TRUE(waitFor([&] { return program.server.viewable(program.frame); }, kComesWithinMs));
  if (GetParam() == ButtonReleased::OutsideTheWindow) {
    moveOff();
    program.button(false);
  } else {
    ASSERT_EQ(XGrabPointer(dpy(), program.server.root(), False, ButtonPressMask | ButtonReleaseMask,
                           GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    program.button(false);
    XUngrabPointer(dpy(), CurrentTime);
    program.server.sync();
  }
  for (int x = 250; x <= 450; x += 50) program.pointerTo(b.x + x, b.y + 100);
  program.clickWidget(Board, 300, 250, {XK_d});
  EXPECT_TRUE(comesLitIn(kBlue)) << "the click after the moves is a press of its own";
  EXPECT_FALSE(litIn(kWhite)) << "the moves without the button stamped gliders";
}

std::string buttonCaseName(const ::testing::TestParamInfo<ButtonReleased>& info) {
  return info.param == ButtonReleased::OutsideTheWindow ? "OutsideTheWindow"
                                                        : "DuringAnotherClientsPointerGrab";
}

INSTANTIATE_TEST_SUITE_P(Where, AButtonReleasedUnseen,
                         ::testing::Values(ButtonReleased::OutsideTheWindow,
                                           ButtonReleased::DuringAnotherClientsPointerGrab),
                         buttonCaseName);

// Where the release of a key held in the program's window goes.
enum class KeyReleased {
  DuringAnotherClientsKeyboardGrab,
  InAnotherClientsFocusedWindow,
  InAnotherClientsWindowGoneSince,
};

class AKeyReleasedUnseen : public HeldInput, public ::testing::WithParamInterface<KeyReleased> {};

TEST_P(AKeyReleasedUnseen, IsUpForTheNextClick) {
  blackenBoard();
  program.key(XK_a, true);
  program.clickWidget(Board, 100, 60);
  ASSERT_TRUE(comesLitIn(kRed)) << "A is held";
  blackenBoard();
  std::unique_ptr<testsupport::ForeignWindow> other;
  if (GetParam() == KeyReleased::DuringAnotherClientsKeyboardGrab) {
    ASSERT_EQ(XGrabKeyboard(dpy(), program.server.root(), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    program.key(XK_a, false);
    XUngrabKeyboard(dpy(), CurrentTime);
    program.server.sync();
  } else {
    other = std::make_unique<testsupport::ForeignWindow>(dpy(), 20, 20);
    XSetInputFocus(dpy(), other->xid(), RevertToParent, CurrentTime);
    program.key(XK_a, false);
    if (GetParam() == KeyReleased::InAnotherClientsWindowGoneSince) other.reset();
  }
  program.clickWidget(Board, 300, 60);
  ASSERT_TRUE(waitFor([&] { return !program.litCells().empty(); }, kComesWithinMs));
  for (const Lit& cell : program.litCells())
    EXPECT_EQ(cell.rgb, kWhite) << std::hex << cell.rgb << std::dec << " at " << cell.x << ","
                                << cell.y << " (the click was at 300,60)";
}

std::string keyCaseName(const ::testing::TestParamInfo<KeyReleased>& info) {
  const char* names[] = {"DuringAnotherClientsKeyboardGrab", "InAnotherClientsFocusedWindow",
                         "InAnotherClientsWindowGoneSince"};
  return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Where, AKeyReleasedUnseen,
                         ::testing::Values(KeyReleased::DuringAnotherClientsKeyboardGrab,
                                           KeyReleased::InAnotherClientsFocusedWindow,
                                           KeyReleased::InAnotherClientsWindowGoneSince),
                         keyCaseName);

}  // namespace
